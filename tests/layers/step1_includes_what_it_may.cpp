// What Step 1 may use builds: the trees, the dialog kit and the core below them.
#include "dialogs/images.h"
#include "model/channel_marks.h"
#include "platform/translate.h"
#include "step1/main_window.h"
#include "trees/channel_trees.h"
