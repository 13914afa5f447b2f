// Ends processes the way Windows ends a program without asking it: TerminateProcess. Run
// under Wine by the e2e driver, it answers one line per command on its standard input:
//   pids NAME   the ids of the running processes of the program file NAME ("pids 12 40")
//   kill NAME   TerminateProcess on each of them; those it ended ("killed 12 40")
//   ended       the id of a process of its own that has ended ("ended 52")
//   quit        ends it
// It says "ready <its own id>" first. Started with --exit it ends at once (for "ended").

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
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

std::vector<DWORD> Terminate(const std::string& name) {
  std::vector<DWORD> killed;
  for (DWORD id : ProcessesOf(name)) {
    HANDLE process =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) continue;
    // Counted only when it ended, and by this call: with its exit code.
    DWORD code = 0;
    if (TerminateProcess(process, kCode) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process, &code) && code == kCode)
      killed.push_back(id);
    else
      std::fprintf(stderr,
                   "process %lu: not ended by TerminateProcess (exit code %lu, error %lu)\n",
                   static_cast<unsigned long>(id), static_cast<unsigned long>(code),
                   static_cast<unsigned long>(GetLastError()));
    CloseHandle(process);
  }
  return killed;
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
      Answer("killed", Terminate(name));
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
