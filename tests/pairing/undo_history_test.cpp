// One table of operation sequences run through both models that keep an undo history:
// the Step 1 marks and the pairings of a pairing-window visit. Both must agree on what
// can be undone and redone and on "modified": the state differs from the saved one.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/channel.h"
#include "model/channel_marks.h"
#include "model/model_fixtures.h"
#include "pairing/pairing_session.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// Item k: the channel k marked as a source, or the target k paired with the one source.
class MarksModel {
 public:
  MarksModel() {
    for (int k = 0; k < 3; ++k) FChannels.push_back(MakeChannel(100 + k, "R", "C", "Ch"));
  }
  void Do(int k) { FMarks.SetRoles(std::vector<TDVBVChannel*>{FChannels[k].get()}, sotSource); }
  void Revert(int k) { FMarks.SetRoles(std::vector<TDVBVChannel*>{FChannels[k].get()}, sotNot); }
  void Undo() { FMarks.Undo(); }
  void Redo() { FMarks.Redo(); }
  void Save() { FMarks.MarkSaved(); }
  bool Modified() const { return FMarks.IsModified(); }
  bool CanUndo() const { return FMarks.CanUndo(); }
  bool CanRedo() const { return FMarks.CanRedo(); }
  bool Done(int k) const { return FChannels[k]->SourceOrTarget == sotSource; }

 private:
  std::vector<std::unique_ptr<TDVBVChannel>> FChannels;
  TChannelMarks FMarks;
};

class PairingModel {
 public:
  PairingModel() {
    FChannels.push_back(MakeChannel(1, "R", "C", "Source", sotSource));
    for (int k = 0; k < 3; ++k)
      FChannels.push_back(MakeChannel(11 + k, "R", "C", "Target", sotTarget));
    FSession = std::make_unique<TPairingSession>(
        std::vector<const TDVBVChannel*>{FChannels[0].get()},
        std::vector<const TDVBVChannel*>{FChannels[1].get(), FChannels[2].get(),
                                         FChannels[3].get()});
  }
  void Do(int k) { FSession->Pair(0, k); }
  void Revert(int k) { FSession->Unpair(k); }
  void Undo() { FSession->Undo(); }
  void Redo() { FSession->Redo(); }
  void Save() { FSession->Saved(); }
  bool Modified() const { return FSession->Changed(); }
  bool CanUndo() const { return FSession->CanUndo(); }
  bool CanRedo() const { return FSession->CanRedo(); }
  bool Done(int k) const { return FSession->IsPaired(k); }

 private:
  std::vector<std::unique_ptr<TDVBVChannel>> FChannels;
  std::unique_ptr<TPairingSession> FSession;
};

template <typename Model>
class UndoHistory : public ::testing::Test {};
using Models = ::testing::Types<MarksModel, PairingModel>;
TYPED_TEST_SUITE(UndoHistory, Models);

TYPED_TEST(UndoHistory, SequencesAgreeOnModifiedUndoAndRedo) {
  struct Case {
    const char* script;  // "Dk" do item k, "Rk" revert it, "Z" undo, "Y" redo, "S" save
    const char* done;    // the items in effect afterwards, "012"
    bool modified;
    bool canUndo;
    bool canRedo;
  } cases[] = {
      {"", "", false, false, false},
      {"D0", "0", true, true, false},
      // A change and its opposite: the state is the saved one again.
      {"D0 R0", "", false, true, false},
      {"D0 Z", "", false, false, true},
      {"D0 Z Y", "0", true, true, false},
      {"D0 S", "0", false, true, false},
      {"D0 S Z", "", true, false, true},
      {"D0 S Z Y", "0", false, true, false},
      {"D0 S R0", "", true, true, false},
      {"D0 S R0 D0", "0", false, true, false},
      {"D0 D1 S Z Z", "", true, false, true},
      {"D0 D1 S Z Z Y Y", "01", false, true, false},
      // A new step drops the steps undone; the saved state may be out of reach then.
      {"D0 D1 Z Z D2", "2", true, true, false},
      {"D0 D1 Z Z D2 Z", "", false, false, true},
      {"D0 S Z D1", "1", true, true, false},
      {"D0 S Z D1 Z", "", true, false, true},
      // Nothing to undo or redo, or an operation that changes nothing: no step.
      {"Z Y R0", "", false, false, false},
      {"D0 D0", "0", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TypeParam model;
    std::istringstream in(c.script);
    std::string op;
    while (in >> op) {
      const int k = op.size() > 1 ? op[1] - '0' : 0;
      switch (op[0]) {
        case 'D':
          model.Do(k);
          break;
        case 'R':
          model.Revert(k);
          break;
        case 'Z':
          model.Undo();
          break;
        case 'Y':
          model.Redo();
          break;
        case 'S':
          model.Save();
          break;
        default:
          FAIL() << "unknown op " << op;
      }
    }
    std::string done;
    for (int k = 0; k < 3; ++k)
      if (model.Done(k)) done += static_cast<char>('0' + k);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(model.Modified(), c.modified);
    EXPECT_EQ(model.CanUndo(), c.canUndo);
    EXPECT_EQ(model.CanRedo(), c.canRedo);
  }
}

}  // namespace
}  // namespace zentrano
