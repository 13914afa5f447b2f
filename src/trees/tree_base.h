#pragma once

// The tree control the program's trees build on: the toolkit's native one where it has
// one, else the row tree, which keeps up with lists of any size where the toolkit's
// generic tree does not.

#include <wx/treectrl.h>

#ifdef wxHAS_GENERIC_TREECTRL
#include "trees/row_tree_ctrl.h"

namespace zentrano {
using TTreeBase = TRowTreeCtrl;
}  // namespace zentrano
#else
namespace zentrano {
using TTreeBase = wxTreeCtrl;
}  // namespace zentrano
#endif
