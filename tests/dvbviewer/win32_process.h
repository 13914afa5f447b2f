#pragma once

// A Windows program (the stand-in, mostly) run as a child process with pipes for its
// standard streams, for the tests and measurements that reach it across processes.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace zentrano::testing {

inline std::wstring Wide(const std::string& text) {
  const std::u16string wide = utf8::ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// One argument as CommandLineToArgvW takes it apart again.
inline std::wstring Quoted(const std::string& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : Wide(argument)) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The stand-in (or any program) started with pipes for its standard streams.
class Process {
 public:
  static constexpr DWORD kNotEnded = 99;

  explicit Process(const std::vector<std::string>& command) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    if (!::CreatePipe(&childIn, &FIn, &inherit, 0) ||
        !::CreatePipe(&FOut, &childOut, &inherit, 0) ||
        !::CreatePipe(&FErr, &childErr, &inherit, 0))
      throw std::runtime_error("CreatePipe failed");
    for (HANDLE ours : {FIn, FOut, FErr}) ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    std::wstring line;
    for (const std::string& argument : command)
      line += (line.empty() ? L"" : L" ") + Quoted(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info = {};
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &info);
    for (HANDLE theirs : {childIn, childOut, childErr}) ::CloseHandle(theirs);
    if (!started) throw std::runtime_error("cannot start " + command.front());
    ::CloseHandle(info.hThread);
    FProcess = info.hProcess;
    FId = info.dwProcessId;
  }
  ~Process() {
    CloseInput();
    if (::WaitForSingleObject(FProcess, 30000) != WAIT_OBJECT_0) ::TerminateProcess(FProcess, 99);
    for (HANDLE h : {FProcess, FOut, FErr}) ::CloseHandle(h);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD Id() const { return FId; }

  // The next line of its standard output; empty at its end.
  std::string ReadLine() {
    std::string line;
    char c;
    DWORD read = 0;
    while (::ReadFile(FOut, &c, 1, &read, nullptr) && read == 1 && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  bool WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    DWORD written = 0;
    return ::WriteFile(FIn, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  void CloseInput() {
    if (FIn) ::CloseHandle(FIn);
    FIn = nullptr;
  }
  // Its exit code; a process that does not end within a minute is ended with code 99.
  DWORD Wait() {
    if (::WaitForSingleObject(FProcess, 60000) != WAIT_OBJECT_0) {
      ::TerminateProcess(FProcess, kNotEnded);
      ::WaitForSingleObject(FProcess, INFINITE);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(FProcess, &code);
    return code;
  }
  // All of its standard error (once it has ended), its line ends (CR LF in a Windows
  // program's text output) made LF.
  std::string Stderr() {
    std::string text;
    char buffer[512];
    DWORD read = 0;
    while (::ReadFile(FErr, buffer, sizeof buffer, &read, nullptr) && read > 0)
      text.append(buffer, read);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }

 private:
  HANDLE FIn = nullptr, FOut = nullptr, FErr = nullptr, FProcess = nullptr;
  DWORD FId = 0;
};

}  // namespace zentrano::testing
