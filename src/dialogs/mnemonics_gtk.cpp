// GTK looks for a mnemonic in the whole window: nothing to do.

#include "dialogs/mnemonics.h"

namespace zentrano {

void ReachMnemonicsFromEveryPanel(wxTopLevelWindow&) {}

}  // namespace zentrano
