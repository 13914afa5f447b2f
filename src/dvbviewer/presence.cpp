/*
 * Finds out whether DVBViewer runs by walking the display names in the running-object table and
 * comparing the class id in braces. The overloads without a table open the platform's own.
 * EnsureDVBViewerRunning turns to the launch prompt when the check says no.
 */
#include "dvbviewer/presence.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "dvbviewer/automation.h"
#include "dvbviewer/running_objects.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

// For "!{AB}" the braces are at 1 and 4, and substr(1, 4) gives "{AB}". In "xy{AB}z" they are at 2
// and 5, so the cut is "{AB}z" and does not match.
bool NameCarriesClassId(std::u16string_view name, std::u16string_view classId) {
  const std::size_t open = name.find(u'{');
  const std::size_t close = name.find(u'}');
  if (open == name.npos || close == name.npos) return false;
  // The length is the 1-based position of "}" less one, i.e. its 0-based offset; for
  // "!{...}" that is exactly the braced part. Cut at the end like a substring copy.
  return name.substr(open, close) == classId;
}

}  // namespace

bool IsRunningObject(TRunningObjectTable& table, std::string_view ClassIdText) {
  const std::u16string classId = utf8::ToUtf16(ClassIdText);
  const auto monikers = table.EnumRunning();
  if (!monikers) return false;
  while (const auto name = monikers->Next())
    if (NameCarriesClassId(*name, classId)) return true;
  return false;
}

bool IsRunningObject(std::string_view ClassIdText) {
  const auto table = OpenRunningObjectTable();
  return IsRunningObject(*table, ClassIdText);
}

bool IsDVBViewerRunning(TRunningObjectTable& table) {
  return IsRunningObject(table, DVBViewerClassIdText);
}

bool IsDVBViewerRunning() {
  return IsRunningObject(DVBViewerClassIdText);
}

bool EnsureDVBViewerRunning(const std::function<bool()>& IsRunning,
                            const std::function<bool()>& AskToLaunchDVBViewer) {
  if (IsRunning()) return true;
  // The prompt's answer is passed on as it is; presence is not checked a second time.
  return AskToLaunchDVBViewer();
}

bool EnsureDVBViewerRunning(const std::function<bool()>& AskToLaunchDVBViewer) {
  return EnsureDVBViewerRunning([] { return IsDVBViewerRunning(); }, AskToLaunchDVBViewer);
}

}  // namespace zentrano
