/*
 * Asks Windows for the running program's file name in UTF-16, doubling the buffer until it fits,
 * and returns it as UTF-8.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/exe_path.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

std::string GetExecutablePath() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(buffer.data()),
                                       static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      // Taken before Tr runs, which may change it.
      const DWORD error = GetLastError();
      throw std::system_error(static_cast<int>(error), std::system_category(),
                              Tr("Cannot find the program's own file name"));
    }
    // A name that was cut returns the full buffer size; one that fits returns its length without
    // the terminating null.
    if (n < buffer.size()) {
      buffer.resize(n);
      return utf8::FromUtf16(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zentrano
