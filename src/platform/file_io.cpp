/*
 * Holds the file handling that needs no system calls of its own: comparing stamps, hashing bytes,
 * and making and parsing the names of temporary files. ReadFileIfExists wraps the platform's
 * ReadFile. TempFileName and TempFileOwner must keep to one pattern, since the removal of
 * leftovers picks its candidates by it.
 */
#include "platform/file_io.h"

#include <system_error>

namespace zentrano::fileio {

bool TFileStamp::Unchanged(const TFileStamp& now) const {
  if (Exists != now.Exists) return false;
  if (!Exists) return true;
  if (Size != now.Size || Modified != now.Modified) return false;
  return !Hash || !now.Hash || *Hash == *now.Hash;
}

std::uint64_t HashBytes(std::string_view bytes) {
  // FNV-1a: a change in any byte changes it; no attacker is in the game.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    // Through unsigned char, so that a byte of 128 or more is not sign-extended into the upper
    // bits.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

bool ReadFileIfExists(const std::string& path, std::string& bytes, TFileStamp* stamp) {
  try {
    bytes = ReadFile(path, stamp);
    return true;
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) {
      bytes.clear();
      if (stamp) *stamp = TFileStamp();
      return false;
    }
    // Other failures reach the caller with `bytes` as it was.
    throw;
  }
}

std::string TempFileName(std::string_view fileName, std::uint64_t pid, std::string_view unique) {
  std::string name(fileName);
  name += '.';
  name += std::to_string(pid);
  name += '-';
  name += unique;
  name += ".tmp";
  return name;
}

std::optional<std::uint64_t> TempFileOwner(std::string_view fileName, std::string_view candidate) {
  // fileName "." digits "-" six characters ".tmp"
  constexpr std::size_t kUnique = 6;
  constexpr std::string_view kEnd = ".tmp";
  if (!candidate.starts_with(fileName)) return std::nullopt;
  candidate.remove_prefix(fileName.size());
  if (!candidate.starts_with('.') || !candidate.ends_with(kEnd)) return std::nullopt;
  candidate.remove_prefix(1);
  candidate.remove_suffix(kEnd.size());
  // Room for the six characters, the dash and at least one digit: of "a.txt.42-x7Kp2Q.tmp",
  // "42-x7Kp2Q" is left here, and its digits are "42".
  if (candidate.size() < kUnique + 2 || candidate[candidate.size() - kUnique - 1] != '-')
    return std::nullopt;
  const std::string_view digits = candidate.substr(0, candidate.size() - kUnique - 1);
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits; twenty could
  // overflow.
  if (digits.size() > 19) return std::nullopt;
  std::uint64_t pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
  }
  for (const char c : candidate.substr(candidate.size() - kUnique)) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain) return std::nullopt;
  }
  return pid;
}

}  // namespace zentrano::fileio
