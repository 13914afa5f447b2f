// The clipboard at the end, where the toolkit is Windows'.

#include <windows.h>

#include <ole2.h>

#include "dialogs/wx_text.h"

namespace zentrano {

void HandOverClipboard() {
  // A read-only text box's own Ctrl+C leaves a data object of the rich edit library on the
  // clipboard. The toolkit unloads that library before it leaves OLE, and leaving OLE
  // renders the clipboard's object: a call into the unloaded library. Rendered now, the
  // text stays on the clipboard and the object is released while its code is there.
  ::OleFlushClipboard();
}

}  // namespace zentrano
