// The clipboard at the end, where the toolkit is GTK.

#include "dialogs/wx_text.h"

namespace zentrano {

// GTK's text boxes copy into GTK's own clipboard, which calls no code of a library that
// the toolkit unloads; what the Copy buttons put there is stored when they copy.
void HandOverClipboard() {}

}  // namespace zentrano
