#pragma once

// Small helpers shared by the test suites.

#include <gtest/gtest.h>

#include <stdlib.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zentrano::testing {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; path_.empty() && attempt < 100; ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("zentrano-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zentrano-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    // Give back write rights that a test took away, so removal succeeds.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const {
    return path_;
  }
  std::string File(const std::string& name) const {
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The answer of a save that must not ask before overwriting: being asked fails the test
// (and answers No, so nothing is written).
inline bool UnexpectedQuestion(const std::string& question) {
  ADD_FAILURE() << "unexpected question: " << question;
  return false;
}

inline void MakeReadOnly(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

// Puts at path a link that names itself, which no one can open. False where the system
// gives no such link to a test (Windows: links need rights Wine does not have).
inline bool MakeUnopenable(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_symlink(std::filesystem::path(path).filename(), path, ec);
  return !ec;
}

// Puts at path an entry that no one can open as a file, whatever their rights, and that
// a save may replace: a local socket's. False where there is none to be had (Windows).
inline bool MakeUnreadable(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
#endif
}

}  // namespace zentrano::testing
