#pragma once

#include <wx/bmpbndl.h>
#include <wx/vector.h>

#include "trees/two_trees.h"

namespace zentrano {

// The two-tree window with the pictures of channel trees: node images (ilChannels) and
// state images (ilStates) in both trees.
class Tfrm2ChannelTrees : public Tfrm2Trees {
 public:
  Tfrm2ChannelTrees(const wxString& caption, const wxString& name);

  const wxVector<wxBitmapBundle> ilChannels;
  const wxVector<wxBitmapBundle> ilStates;

 private:
  // State pictures come as an image list made for the tree's current scaling.
  void UpdateStateImages();
};

}  // namespace zentrano
