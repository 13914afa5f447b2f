#pragma once

// The operating system's table of running objects, as far as the presence check needs
// it: the display names of the registered monikers, one at a time.

#include <memory>
#include <optional>
#include <string>

namespace zentrano {

class TMonikerEnumerator {
 public:
  virtual ~TMonikerEnumerator() = default;
  // The next registration's display name (empty when it gives none); nullopt at the end.
  virtual std::optional<std::u16string> Next() = 0;
};

class TRunningObjectTable {
 public:
  virtual ~TRunningObjectTable() = default;
  // Starts an enumeration of the registrations; null when it cannot be started.
  virtual std::unique_ptr<TMonikerEnumerator> EnumRunning() = 0;
};

// The platform's table. Throws when the table cannot be reached (on Windows: no bind
// context or no running-object table; elsewhere: a registration folder that is not
// safe to use).
std::unique_ptr<TRunningObjectTable> OpenRunningObjectTable();

}  // namespace zentrano
