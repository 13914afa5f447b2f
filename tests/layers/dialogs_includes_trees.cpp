// The dialog kit lies below the trees and may not see them.
#include "trees/channel_trees.h"
