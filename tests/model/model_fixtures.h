/*
 * Builds one channel record from an id, its place and name and an optional role, sotNot by
 * default; any other field keeps the value TDVBVChannel gives it, and the caller owns the result.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/channel.h"

namespace zentrano::testing {

inline std::unique_ptr<TDVBVChannel> MakeChannel(std::int64_t id, std::string root,
                                                 std::string category, std::string name,
                                                 TSourceOrTarget role = sotNot) {
  auto ch = std::make_unique<TDVBVChannel>();
  ch->rEPGChannelID.ID = id;
  ch->Root = std::move(root);
  ch->Category = std::move(category);
  ch->Name = std::move(name);
  ch->SourceOrTarget = role;
  return ch;
}

}  // namespace zentrano::testing
