// Step 1 may not see Step 2: the two steps stand side by side.
#include "step2/pairing_window.h"
