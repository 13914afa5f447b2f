// Ends processes the way Windows ends a program without asking it: TerminateProcess. Run
// under Wine by the e2e driver, it answers one line per command on its standard input:
//   pids NAME   the ids of the running processes of the program file NAME ("pids 12 40")
//   kill NAME   TerminateProcess on each of them, waited for ("killed 12 40")
//   ended       the id of a process of its own that has ended ("ended 52")
//   quit        ends it
// It says "ready <its own id>" first. Started with --exit it ends at once (for "ended").

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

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

void Answer(const std::string& word, const std::vector<DWORD>& ids) {
  std::string line = word;
  for (DWORD id : ids) line += " " + std::to_string(id);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::vector<DWORD> Terminate(const std::string& name) {
  std::vector<DWORD> killed;
  for (DWORD id : ProcessesOf(name)) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) continue;
    if (TerminateProcess(process, 9)) {
      WaitForSingleObject(process, 10000);
      killed.push_back(id);
    }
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
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string command = line.substr(0, line.find(' '));
    const std::string name = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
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
