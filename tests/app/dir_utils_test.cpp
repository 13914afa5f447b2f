/*
 * Checks the path rules twice: first on fixed Windows and POSIX strings with the delimiter passed
 * in, so both styles run on either platform, then on the path of the running test program, from
 * which the ini name, folder and base name are derived.
 */
#include "app/dir_utils.h"

#include <gtest/gtest.h>

#include "platform/exe_path.h"

namespace zentrano {
namespace {

TEST(DirUtils, PathRulesOnWindowsAndPosixPaths) {
  struct Case {
    const char* path;
    char delimiter;
    const char* ini;
    const char* folder;
    const char* withoutExt;
    const char* base;
  };
  // A dot starts an extension only after the last delimiter: /opt/v1.2/Zentrano gains .ini at its
  // end, while /opt/Zen.v2.bin loses just .bin.
  const Case cases[] = {
      {"C:\\Tools\\Zentrano.exe", '\\', "C:\\Tools\\Zentrano.ini", "C:\\Tools\\",
       "C:\\Tools\\Zentrano", "Zentrano"},
      {"C:\\Tools\\Other.exe", '\\', "C:\\Tools\\Other.ini", "C:\\Tools\\", "C:\\Tools\\Other",
       "Other"},
      {"/opt/zentrano/Zentrano", '/', "/opt/zentrano/Zentrano.ini", "/opt/zentrano/",
       "/opt/zentrano/Zentrano", "Zentrano"},
      {"/opt/v1.2/Zentrano", '/', "/opt/v1.2/Zentrano.ini", "/opt/v1.2/", "/opt/v1.2/Zentrano",
       "Zentrano"},
      {"/opt/Zen.v2.bin", '/', "/opt/Zen.v2.ini", "/opt/", "/opt/Zen.v2", "Zen.v2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths::ChangeExt(c.path, ".ini", c.delimiter), c.ini);
    EXPECT_EQ(paths::FolderOf(c.path, c.delimiter), c.folder);
    EXPECT_EQ(paths::WithoutExt(c.path, c.delimiter), c.withoutExt);
    EXPECT_EQ(paths::BaseName(c.path, c.delimiter), c.base);
  }
}

TEST(DirUtils, DerivedFromTheRunningExecutable) {
  const std::string exe = GetExecutablePath();
  ASSERT_FALSE(exe.empty());
#ifdef _WIN32
  const std::string ext = ".exe";
  EXPECT_EQ(exe.substr(1, 2), ":\\");
#else
  const std::string ext;
  EXPECT_EQ(exe.front(), '/');
#endif
  ASSERT_GT(exe.size(), ext.size());
  const std::string withoutExt = exe.substr(0, exe.size() - ext.size());
  EXPECT_EQ(withoutExt + ext, exe);
  // Ties the test to its binary's name: building it as anything but zentrano_tests fails here and
  // in the folder check below.
  EXPECT_EQ(GetExeBaseName(), "zentrano_tests");
  EXPECT_EQ(GetExeFolder() + "zentrano_tests", withoutExt);
  EXPECT_EQ(GetIniFileName(), withoutExt + ".ini");
  EXPECT_EQ(GetExePathWithoutExt(), withoutExt);
}

}  // namespace
}  // namespace zentrano
