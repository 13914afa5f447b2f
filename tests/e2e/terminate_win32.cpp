// Ends processes the way Windows ends a program without asking it: TerminateProcess. Run
// under Wine by the e2e driver, it answers one line per command on its standard input:
//   pids NAME   the ids of the running processes of the program file NAME ("pids 12 40")
//   kill NAME   TerminateProcess on each of them; those it ended ("killed 12 40")
//   killon NAME PREFIX MICROSECONDS FOLDER
//               watches FOLDER for a file PREFIX*.tmp and ends NAME's processes that many
//               microseconds after it appears (or after 10 s without one); "killed SEEN 12",
//               SEEN 1 when the file was seen. Given before the program starts its save: a
//               round trip through Wine takes longer than the write it aims at.
//   ended       the id of a process of its own that has ended ("ended 52")
//   hold PATH   opens PATH as a save holds its temporary file, without any sharing, and
//               keeps it open until it ends ("held 1", or "held 0" when it cannot)
//   texts TITLE the texts of the controls of the shown top-level window titled TITLE, in
//               UTF-8: "texts", then each text after a tab, its line breaks as spaces (a
//               box's text, which the e2e driver cannot read from X)
//   quit        ends it
// It says "ready <its own id>" first. Started with --exit it ends at once (for "ended").

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kCode = 9;

std::vector<DWORD> ProcessesOf(const std::string& name) {
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, name.c_str()) == 0) found.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

void Answer(const char* word, const std::vector<DWORD>& ids) {
  std::printf("%s", word);
  for (DWORD id : ids) std::printf(" %lu", static_cast<unsigned long>(id));
  std::printf("\n");
  std::fflush(stdout);
}

struct TOpened {
  DWORD Id;
  HANDLE Handle;
};

std::vector<TOpened> Open(const std::string& name) {
  std::vector<TOpened> opened;
  for (DWORD id : ProcessesOf(name))
    if (HANDLE process = OpenProcess(
            PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id))
      opened.push_back({id, process});
  return opened;
}

std::vector<DWORD> Terminate(const std::vector<TOpened>& opened) {
  std::vector<DWORD> killed;
  for (const TOpened& process : opened) TerminateProcess(process.Handle, kCode);
  for (const TOpened& process : opened) {
    // Counted only when it ended, and by this call: with its exit code.
    DWORD code = 0;
    if (WaitForSingleObject(process.Handle, 10000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.Handle, &code) && code == kCode)
      killed.push_back(process.Id);
    else
      std::fprintf(stderr,
                   "process %lu: not ended by TerminateProcess (exit code %lu, error %lu)\n",
                   static_cast<unsigned long>(process.Id), static_cast<unsigned long>(code),
                   static_cast<unsigned long>(GetLastError()));
    CloseHandle(process.Handle);
  }
  return killed;
}

bool Exists(const std::string& pattern) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Ends `name` `microseconds` after a file `folder`\`prefix`*.tmp appears. The process is
// opened first and the file looked for in a busy loop, so that the kill lands within the
// write rather than a scheduler's slice after it.
std::vector<DWORD> TerminateOn(const std::string& name, const std::string& prefix,
                               long microseconds, const std::string& folder, bool& seen) {
  std::vector<TOpened> opened = Open(name);
  const std::string pattern = folder + "\\" + prefix + "*.tmp";
  const double start = Seconds();
  seen = false;
  while (!(seen = Exists(pattern)) && Seconds() - start < 10.0) {
  }
  const double from = Seconds();
  while (Seconds() - from < static_cast<double>(microseconds) / 1e6) {
  }
  return Terminate(opened);
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

// A window's text, asked of its process (GetWindowText gives only captions across processes).
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 2000, &copied))
    return {};
  text.resize(copied);
  for (wchar_t& c : text)
    if (c == L'\r' || c == L'\n') c = L' ';
  return text;
}

void AnswerTexts(const std::string& title) {
  std::string answer = "texts";
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), wide.data(), n);
  if (HWND window = FindWindowW(nullptr, wide.c_str()); window && IsWindowVisible(window)) {
    std::vector<std::wstring> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
          reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(TextOf(child));
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    for (const std::wstring& text : texts) {
      answer += '\t';
      answer += Utf8(text);
    }
  }
  std::printf("%s\n", answer.c_str());
  std::fflush(stdout);
}

DWORD EndedProcess() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --exit";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return 0;
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--exit") return 0;
  Answer("ready", {GetCurrentProcessId()});
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command == "pids") {
      Answer("pids", ProcessesOf(name));
    } else if (command == "kill") {
      Answer("killed", Terminate(Open(name)));
    } else if (command == "killon") {
      std::string prefix, folder;
      long microseconds = 0;
      words >> prefix >> microseconds >> std::ws;
      std::getline(words, folder);
      bool seen = false;
      std::vector<DWORD> killed = TerminateOn(name, prefix, microseconds, folder, seen);
      std::printf("killed %d", seen ? 1 : 0);
      Answer("", killed);
    } else if (command == "hold") {
      std::string path;
      std::getline(words >> std::ws, path);
      path = name + (path.empty() ? "" : " " + path);
      // Left open on purpose: the system closes it when this helper ends.
      const HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      Answer("held", {held != INVALID_HANDLE_VALUE ? 1u : 0u});
    } else if (command == "texts") {
      std::string title;
      std::getline(words >> std::ws, title);
      AnswerTexts(name + (title.empty() ? "" : " " + title));
    } else if (command == "ended") {
      Answer("ended", {EndedProcess()});
    } else if (command == "quit") {
      break;
    } else {
      Answer("unknown", {});
    }
  }
  return 0;
}
