/*
 * Gives both trees of a two-tree window their node and state pictures, and makes the state
 * pictures again when the window's DPI changes.
 */
#include "trees/channel_trees.h"

#include <wx/treectrl.h>

#include <initializer_list>

#include "trees/channel_node_pictures.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

Tfrm2ChannelTrees::Tfrm2ChannelTrees(const wxString& caption, const wxString& name)
    : Tfrm2Trees(caption, name), ilChannels(images::Channels()), ilStates(images::States()) {
  for (wxTreeCtrlBase* tree : {tvLeft, tvRight}) {
    tree->SetImages(ilChannels);
    tree->AssignStateImageList(wxBitmapBundle::CreateImageList(tree, ilStates));
  }
  // Node pictures are bundles, which can give a bitmap for each scaling; a state image list has
  // one fixed size and must be replaced.
  Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
    event.Skip();
    UpdateStateImages();
  });
}

void Tfrm2ChannelTrees::UpdateStateImages() {
  for (wxTreeCtrlBase* tree : {tvLeft, tvRight})
    // A derived window may have taken a tree's pictures away; leave it so.
    if (tree->GetStateImageList())
      tree->AssignStateImageList(wxBitmapBundle::CreateImageList(tree, ilStates));
}

}  // namespace zentrano
