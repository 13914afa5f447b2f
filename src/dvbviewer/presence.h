#pragma once

// Is DVBViewer running? The check start-up makes before it creates DVBViewerServer.

#include <functional>
#include <string_view>

namespace zentrano {

class TRunningObjectTable;

// True when a registration's display name carries `ClassIdText` (e.g. "{D0B1...}")
// the way DVBViewer's registration "!{D0B1...}" does: the text from the first "{"
// whose length is the position of the first "}" less one (positions from 1), compared
// case-sensitively. Names without both braces are passed over.
bool IsRunningObject(TRunningObjectTable& table, std::string_view ClassIdText);
// The same on the platform's table. Throws when the table cannot be reached.
bool IsRunningObject(std::string_view ClassIdText);

bool IsDVBViewerRunning(TRunningObjectTable& table);
bool IsDVBViewerRunning();

// True at once when `IsRunning` says so; otherwise the answer of the launch prompt.
bool EnsureDVBViewerRunning(const std::function<bool()>& IsRunning,
                            const std::function<bool()>& AskToLaunchDVBViewer);
// The same with the platform's presence check.
bool EnsureDVBViewerRunning(const std::function<bool()>& AskToLaunchDVBViewer);

}  // namespace zentrano
