// The channel model lies below the pairing list and may not see it.
#include "pairing/pairing_list.h"
