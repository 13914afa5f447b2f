#pragma once

#include <string>
#include <vector>

namespace zentrano {

// The user's interface languages, most wanted first ("de-DE", "de_DE.UTF-8", ...); empty when
// the system names none. Windows: the user's UI languages; elsewhere LANGUAGE, then the first
// set of LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> UserInterfaceLanguages();

}  // namespace zentrano
