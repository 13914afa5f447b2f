// One Zentrano per working folder, on Windows: the claim is the folder's, whichever of its
// names a copy is started with.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dvbviewer/zentrano_instance.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::TempDir;

std::wstring Wide(const std::string& text) {
  const std::u16string w = utf8::ToUtf16(text);
  return std::wstring(w.begin(), w.end());
}

std::string Narrow(const std::wstring& text) {
  return utf8::FromUtf16(std::u16string(text.begin(), text.end()));
}

std::string Upper(const std::string& path) {
  std::wstring wide = Wide(path);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

// The path's short 8.3 form (the long one where the file system keeps no short names).
std::string ShortName(const std::string& path) {
  const std::wstring wide = Wide(path);
  std::wstring buffer(MAX_PATH, L'\0');
  const DWORD n = GetShortPathNameW(wide.c_str(), buffer.data(), MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return path;
  buffer.resize(n);
  return Narrow(buffer);
}

// Under Wine, the folder through drive Z:, the Unix root, where C: is the prefix's own
// folder: another drive letter for the same folder. Empty elsewhere.
std::string ThroughUnixRoot(const std::string& path) {
  using TUnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<TUnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  char* name = unixName(Wide(path).c_str());
  if (!name) return {};
  std::string result = "Z:" + std::string(name);
  HeapFree(GetProcessHeap(), 0, name);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

class Win32Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    // A long name with a blank, which has a short name distinct from it.
    std::filesystem::create_directories(work_.path() / "Working Folder" / "sub");
  }
  TempDir work_;
  std::string folder_ = (work_.path() / "Working Folder").string();
};

TEST_F(Win32Instance, EveryNameOfTheFolderMakesOneClaim) {
  TInstanceStart first = ClaimWorkingFolder(folder_);
  ASSERT_TRUE(first.Claim);
  EXPECT_FALSE(first.Claim->TakeFrontRequest());

  const std::string shortName = ShortName(folder_);
  std::vector<std::pair<const char*, std::string>> names = {
      {"the same name", folder_},
      {"in capitals", Upper(folder_)},
      {"through a sub-folder and ..", folder_ + "\\sub\\.."},
      {"with a separator at the end", folder_ + "\\"},
      {"its short name", shortName},
  };
  if (const std::string unixRoot = ThroughUnixRoot(folder_); !unixRoot.empty()) {
    // Wine keeps short names, and has drive Z:: two names besides the folder's own.
    EXPECT_NE(shortName, folder_);
    names.emplace_back("through drive Z:", unixRoot);
  }
  for (const auto& [what, name] : names) {
    SCOPED_TRACE(std::string(what) + ": " + name);
    EXPECT_EQ(InstanceFolderKey(name), InstanceFolderKey(folder_));
    const TInstanceStart later = ClaimWorkingFolder(name);
    EXPECT_FALSE(later.Claim);
    EXPECT_TRUE(later.FirstAsked);
    EXPECT_TRUE(first.Claim->TakeFrontRequest());
    EXPECT_FALSE(first.Claim->TakeFrontRequest());
  }

  // Another folder, even one inside it, is another claim.
  const TempDir elsewhereDir;
  for (const std::string& other : {folder_ + "\\sub", elsewhereDir.path().string()}) {
    SCOPED_TRACE(other);
    EXPECT_NE(InstanceFolderKey(other), InstanceFolderKey(folder_));
    const TInstanceStart elsewhere = ClaimWorkingFolder(other);
    EXPECT_TRUE(elsewhere.Claim);
    EXPECT_FALSE(first.Claim->TakeFrontRequest());
  }
}

TEST_F(Win32Instance, AFolderThatCannotBeOpenedIsClaimedByItsFullName) {
  const std::string missing = (work_.path() / "Not There").string();
  TInstanceStart first = ClaimWorkingFolder(missing);
  ASSERT_TRUE(first.Claim);
  // Its name, as before the folder's identity: case and a trailing separator aside.
  const TInstanceStart later = ClaimWorkingFolder(Upper(missing) + "\\");
  EXPECT_FALSE(later.Claim);
  EXPECT_TRUE(later.FirstAsked);
  EXPECT_TRUE(first.Claim->TakeFrontRequest());
  EXPECT_NE(InstanceFolderKey(missing), InstanceFolderKey(folder_));
}

TEST_F(Win32Instance, AnEndedCopysClaimIsFreeAgain) {
  ClaimWorkingFolder(folder_).Claim.reset();
  const TInstanceStart next = ClaimWorkingFolder(ShortName(folder_));
  EXPECT_TRUE(next.Claim);
  EXPECT_FALSE(next.FirstAsked);
}

}  // namespace
}  // namespace zentrano
