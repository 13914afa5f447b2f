// Reads a file the program wrote back with the program's own readers and checks that it
// holds what the program writes:  zentrano_file_check channels|pairing|settings|matching PATH
// Exit code 0 when it does, 1 (with the reason) when not.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_document.h"
#include "model/channel.h"
#include "model/channels_file.h"
#include "pairing/matching_rules.h"
#include "pairing/pairing_list.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/int_parse.h"
#include "platform/utf8.h"

namespace {

using namespace zentrano;

void Require(bool ok, const std::string& what) {
  if (!ok) throw Error(what);
}

// Every line ends with CR LF; none holds a lone CR or LF.
void RequireCrLf(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') Require(i > 0 && text[i - 1] == '\r', "a line feed without CR");
    if (text[i] == '\r') Require(i + 1 < text.size() && text[i + 1] == '\n', "a CR alone");
  }
  Require(text.empty() || text.ends_with("\r\n"), "the last line has no line break");
}

// An INI document as the program writes it: BOM, CR LF, and written again the same.
TMemIniFile& ReadIni(TMemIniFile& ini, const std::string& bytes) {
  Require(bytes.starts_with(utf8::kBom), "no byte-order mark");
  RequireCrLf(std::string_view(bytes).substr(utf8::kBom.size()));
  ini.SetText(bytes);
  Require(ini.GetFileBytes() == bytes, "read and written again, the document differs");
  return ini;
}

void CheckChannels(const std::string& bytes) {
  TMemIniFile ini;
  ReadIni(ini, bytes);
  for (const std::string& section : ini.ReadSections()) {
    Require(section == SourcesSection || section == TargetsSection,
            "a section \"" + section + "\"");
    for (const std::string& key : ini.ReadSection(section)) {
      const auto id = ParseInt64(key);
      Require(id && EPGIDToStr(*id) == key, "a key \"" + key + "\" that is no EPG ID text");
      const std::string other(section == SourcesSection ? TargetsSection : SourcesSection);
      Require(!ini.ValueExists(other, key), "the channel " + key + " in both sections");
    }
  }
}

void CheckSettings(const std::string& bytes) {
  TMemIniFile ini;
  ReadIni(ini, bytes);
  Require(ini.SectionExists("Sizes"), "no section \"Sizes\"");
  for (const std::string& key : ini.ReadSection("Sizes"))
    Require(ParseInt32(ini.ReadString("Sizes", key, "")).has_value(),
            "the size \"" + key + "\" is no integer");
}

void CheckPairing(const std::string& path, const std::string& bytes) {
  Require(!bytes.starts_with(utf8::kBom), "a byte-order mark");
  RequireCrLf(bytes);
  const auto any = [](std::int64_t) { return true; };
  const auto load = LoadPairingList(path, any, any);
  Require(load.has_value(), "the reader found no file");
  for (const std::string& line : load->ErrorReport) std::fprintf(stderr, "  %s\n", line.c_str());
  Require(load->ErrorReport.empty(), "the reader reports faulty lines");
  Require(load->Pairings.size() == load->Original.size(), "a line pairs nothing");
}

// A rules file the program made: byte-order mark, CR LF, no faulty line, and written
// again the same.
void CheckMatching(const std::string& bytes) {
  Require(bytes.starts_with(utf8::kBom), "no byte-order mark");
  RequireCrLf(std::string_view(bytes).substr(utf8::kBom.size()));
  const TMatchingRules rules = TMatchingRules::Parse(bytes);
  Require(rules.FaultyLines().empty(), "a faulty rule line");
  Require(rules.Write() == bytes, "read and written again, the rules file differs");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zentrano_file_check channels|pairing|settings|matching PATH\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::string path = argv[2];
  try {
    const std::string bytes = fileio::ReadFile(path);
    if (kind == "channels")
      CheckChannels(bytes);
    else if (kind == "settings")
      CheckSettings(bytes);
    else if (kind == "pairing")
      CheckPairing(path, bytes);
    else if (kind == "matching")
      CheckMatching(bytes);
    else
      throw Error("unknown kind \"" + kind + "\"");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}
