#pragma once

// The tree control of the program's trees. A tree that shows a channel tree shape makes
// its nodes when they are first needed: the roots at once, a root's categories and a
// category's channels when the branch first opens (by mouse, keys, "*", expanding
// commands) or when anyone asks for them (a search that selects a channel, a walk over
// the children). Until then a closed branch shows its expander like any other, so what
// the user sees is the same as with every node made at once, and a list of 200,000
// channels opens in the time of the few nodes on screen.
//
// Channel nodes show their favourite mark, which is asked when the node is made
// (model/favourite_marks): made with the picture of no favourite while unknown, the rows
// in sight get theirs before each paint, the other made nodes when the program is idle.

#include <wx/treectrl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "model/channel_tree_shape.h"
#include "model/favourite_marks.h"
#include "trees/tree_base.h"

namespace zentrano {

// The data of a root or category node of a shape: its number in the shape.
class TBranchNodeData : public wxTreeItemData {
 public:
  TBranchNodeData(bool isRoot, std::uint32_t group) : IsRoot(isRoot), Group(group) {}
  bool IsRoot;
  std::uint32_t Group;
};

class TChannelTreeCtrl : public TTreeBase {
 public:
  TChannelTreeCtrl(wxWindow* parent, long style);

  // The state picture of a channel node, by the channel's number.
  using TStateOf = std::function<int(std::size_t channel)>;
  // Told of every channel node made, to add what belongs below it (leaves).
  using TNodeMade = std::function<void(const wxTreeItemId& node, std::size_t channel)>;

  // Empties the tree and shows the shape: the root nodes now, the rest when needed.
  void ShowShape(TChannelTreeShape shape, TStateOf stateOf, TNodeMade made = {});
  bool HasShape() const { return FHasShape; }
  // The level of the shape's nodes that have nothing below them: the channels (2), or
  // what `made` adds below them (3), which has nothing below it.
  int LeafLevel() const { return FMade ? 3 : 2; }
  const TChannelTreeShape& Shape() const { return FShape; }

  // The node of a channel the shape shows, made with its branch when needed; none when
  // the shape does not show it.
  wxTreeItemId NodeOfChannel(std::size_t channel);
  // The node of a channel if it is made already.
  wxTreeItemId MadeNodeOfChannel(std::size_t channel) const;
  // What a node of the shape is: a root or category (its number) or a channel (its
  // number); nullopt for other nodes.
  struct TNodeKind {
    int Level = -1;  // 0 root, 1 category, 2 channel
    std::size_t Number = 0;
  };
  std::optional<TNodeKind> KindOf(const wxTreeItemId& node) const;

  // Closes every open branch without making any node.
  void CollapseMade();

  // Readers of the tree see every node: the nodes they ask for are made first.
  unsigned int GetCount() const override;
  size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const override;
  wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const override;
  wxTreeItemId GetLastChild(const wxTreeItemId& item) const override;
  void Expand(const wxTreeItemId& item) override;
  void Delete(const wxTreeItemId& item) override;
  void DeleteChildren(const wxTreeItemId& item) override;
  void DeleteAllItems() override;

 private:
  // Makes the children of a node whose children are pending.
  void Fill(const wxTreeItemId& node) const;
  void FillBelow(const wxTreeItemId& node) const;
  // Forgets the nodes below `node` (and itself) that are going to be deleted.
  void Forget(const wxTreeItemId& node);
  void Reset();
  // The favourite marks: the rows in sight before a paint, the other made nodes at idle
  // time; a node whose mark came in shows it.
  void OnPaintMarks(wxPaintEvent& event);
  void OnIdleMarks(wxIdleEvent& event);
  void ShowMark(std::size_t channel);

  bool FHasShape = false;
  TChannelTreeShape FShape;
  TStateOf FStateOf;
  TNodeMade FMade;
  // The branch nodes whose children are still to be made. Kept here, not in the nodes'
  // data: a walk asks about every node, and each question to Windows' tree control costs.
  mutable std::unordered_set<void*> FPending;
  // The nodes made so far, by number in the shape.
  mutable std::vector<wxTreeItemId> FRootNodes;
  mutable std::vector<wxTreeItemId> FCategoryNodes;
  mutable std::vector<wxTreeItemId> FChannelNodes;
  // The channels of made nodes whose marks were unknown, in the order made.
  mutable TWantedMarks FWantedMarks;
};

}  // namespace zentrano
