// The core never sees wxWidgets.
#include <wx/string.h>
