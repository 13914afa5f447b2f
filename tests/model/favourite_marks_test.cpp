#include "model/favourite_marks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"

namespace zentrano {
namespace {

using namespace std::chrono_literals;
using TDuration = TFavouriteMarks::TDuration;

// A DVBViewer whose every key costs `PerKey` on a clock of its own; it records the
// questions (their keys) and answers true for the channels whose number is a multiple of 3.
struct FakeFavourites {
  TDuration PerKey = 1ms;
  std::chrono::steady_clock::time_point Now{};
  std::vector<std::vector<std::string>> Questions;
  // When set: the question of this number (from 0) gives two answers, then fails (or,
  // with Throws false, returns short).
  std::optional<std::size_t> FailingQuestion;
  bool Throws = true;

  TFavouriteMarks Marks() {
    return TFavouriteMarks(
        [this](const std::vector<std::string>& keys, std::vector<bool>& answers) {
          const bool fails = FailingQuestion && *FailingQuestion == Questions.size();
          Questions.push_back(keys);
          for (const std::string& key : keys) {
            if (fails && answers.size() == 2) {
              if (Throws) throw Error("DVBViewer, AreFavorites: the connection closed");
              return;
            }
            Now += PerKey;
            answers.push_back(std::stoi(key.substr(key.find('|') + 2)) % 3 == 0);
          }
        },
        [this] { return Now; });
  }
  std::vector<std::size_t> QuestionSizes() const {
    std::vector<std::size_t> sizes;
    for (const auto& q : Questions) sizes.push_back(q.size());
    return sizes;
  }
};

// Channels C0, C1, ... with SIDs 0, 1, ... on satellite.
struct Channels {
  std::vector<std::unique_ptr<TDVBVChannel>> Records;
  explicit Channels(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      auto ch = std::make_unique<TDVBVChannel>();
      ch->rEPGChannelID = TEPGChannelID::Make(static_cast<std::uint16_t>(i), 1, 1, 2);
      ch->Name = std::string("C").append(std::to_string(i));
      Records.push_back(std::move(ch));
    }
  }
  std::vector<TDVBVChannel*> Of(std::initializer_list<std::size_t> numbers) const {
    std::vector<TDVBVChannel*> out;
    for (std::size_t n : numbers) out.push_back(Records[n].get());
    return out;
  }
  std::vector<TDVBVChannel*> All() const {
    std::vector<TDVBVChannel*> out;
    for (const auto& ch : Records) out.push_back(ch.get());
    return out;
  }
  std::string Marks() const {
    std::string out;
    for (const auto& ch : Records)
      out += ch->FavoriteMark == fmUnknown ? '.' : (ch->FavoriteMark == fmYes ? 'Y' : '-');
    return out;
  }
};

TEST(FavoritesKey, OfAChannelRecordIsThatOfItsIdentifierPartAndName) {
  TDVBVChannel ch;
  ch.rEPGChannelID = TEPGChannelID::Make(10301, 1019, 1, 2);
  ch.FavoritesPart = 1019;
  ch.Name = "Das Erste HD";
  EXPECT_EQ(FavoritesKey(ch), "1140533309|Das Erste HD");
  ch.FavoritesPart = -1;  // the part is shifted in 32-bit signed arithmetic
  EXPECT_EQ(FavoritesKey(ch), "1073686589|Das Erste HD");
}

TEST(FavouriteMarks, TheRowsInSightAreAskedAtOnceEachUnknownOnceAndKnownKept) {
  Channels channels(1300);
  FakeFavourites dvbviewer;
  TFavouriteMarks marks = dvbviewer.Marks();
  channels.Records[4]->SetFavorite(true);  // known already: DVBViewer would say no
  marks.Know(channels.Of({2, 3, 4, 3, 5}));
  ASSERT_EQ(
      dvbviewer.Questions,
      (std::vector<std::vector<std::string>>{{"1073741826|C2", "1073741827|C3", "1073741829|C5"}}));
  EXPECT_EQ(channels.Marks().substr(0, 7), "..-YY-.");
  EXPECT_EQ(marks.KeysAsked(), 3u);

  // Known marks are not asked again; a long list goes in questions of kMaxKeys at most.
  marks.Know(channels.All());
  EXPECT_EQ(dvbviewer.QuestionSizes(), (std::vector<std::size_t>{3, 500, 500, 296}));
  EXPECT_EQ(channels.Marks().substr(0, 10), "Y--YY-Y--Y");
  EXPECT_EQ(channels.Marks().find('.'), std::string::npos);
  EXPECT_EQ(marks.KeysAsked(), 1299u);
  EXPECT_FALSE(marks.Failed());
  EXPECT_EQ(marks.TakeFailure(), nullptr);
}

TEST(FavouriteMarks, AQuestionAskedWhileOneRunsAsksNothing) {
  // Across processes a call dispatches the window's messages: a paint, or an idle turn,
  // asks again while the first question still waits for its answer.
  Channels channels(8);
  std::vector<std::vector<std::string>> questions;
  TFavouriteMarks* self = nullptr;
  std::size_t knownByTheNested = 99;
  TFavouriteMarks marks([&](const std::vector<std::string>& keys, std::vector<bool>& answers) {
    questions.push_back(keys);
    if (questions.size() == 1) {
      self->Know(channels.Of({0, 1, 2}));
      knownByTheNested = self->KnowFirst(channels.Of({0, 1, 2}), std::chrono::hours(1));
    }
    answers.assign(answers.size() + keys.size(), false);
  });
  self = &marks;
  marks.Know(channels.Of({0, 1, 2}));
  EXPECT_EQ(questions.size(), 1u) << "each key asked once";
  EXPECT_EQ(knownByTheNested, 0u);
  EXPECT_EQ(channels.Marks().substr(0, 4), "---.");
  // Once it has its answer, the next question is asked as ever.
  marks.Know(channels.Of({3}));
  EXPECT_EQ(questions.size(), 2u);
}

TEST(FavouriteMarks, IdleTurnsAskInPiecesSizedByWhatAKeyCost) {
  const struct {
    const char* what;
    TDuration perKey;
    TDuration budget;
    std::size_t wanted;
    int turns;
    std::vector<std::size_t> pieces;
    std::vector<std::size_t> known;  // after each turn
  } cases[] = {
      {"a key of a millisecond: the first piece measures, the rest fills the turn",
       1ms,
       10ms,
       40,
       3,
       {4, 6, 10, 10},
       {10, 20, 30}},
      {"no time left: one piece each turn still", 1ms, 0ms, 40, 2, {4, 1}, {4, 5}},
      {"a slow DVBViewer: one key a turn once its cost is known",
       25ms,
       10ms,
       40,
       3,
       {4, 1, 1},
       {4, 5, 6}},
      {"a quick one: questions of the largest size",
       10us,
       10ms,
       3000,
       2,
       {4, 500, 496, 500, 500},
       {1000, 2000}},
      {"fewer wanted than a turn could ask", 10us, 10ms, 7, 1, {4, 3}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Channels channels(c.wanted);
    FakeFavourites dvbviewer;
    dvbviewer.PerKey = c.perKey;
    TFavouriteMarks marks = dvbviewer.Marks();
    const std::vector<TDVBVChannel*> wanted = channels.All();
    std::size_t known = 0;
    std::vector<std::size_t> knownAfter;
    for (int turn = 0; turn < c.turns; ++turn) {
      known += marks.KnowFirst(std::span<TDVBVChannel* const>(wanted).subspan(known), c.budget);
      knownAfter.push_back(known);
    }
    EXPECT_EQ(dvbviewer.QuestionSizes(), c.pieces);
    EXPECT_EQ(knownAfter, c.known);
    // What is known from the front, and nothing behind it.
    const std::string states = channels.Marks();
    EXPECT_EQ(states.find('.'), known == c.wanted ? std::string::npos : known);
    if (known < c.wanted) {
      EXPECT_EQ(states.find_first_not_of('.', known), std::string::npos);
    }
  }
}

TEST(FavouriteMarks, AFailedQuestionIsGivenOutOnceAndNothingIsAskedAfterIt) {
  const struct {
    const char* what;
    bool throws;
    const char* message;
  } cases[] = {
      {"the question fails", true, "DVBViewer, AreFavorites: the connection closed"},
      {"the answer is short", false, "DVBViewer's favourites query gave 2 answers for 4 channels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Channels channels(12);
    FakeFavourites dvbviewer;
    dvbviewer.FailingQuestion = 1;
    dvbviewer.Throws = c.throws;
    TFavouriteMarks marks = dvbviewer.Marks();
    marks.Know(channels.Of({0, 1}));
    marks.Know(channels.Of({3, 4, 5, 6}));
    // The answers given count; the rest count as no favourite.
    EXPECT_EQ(channels.Marks(), "Y-.Y---.....");
    EXPECT_TRUE(marks.Failed());
    const std::exception_ptr failure = marks.TakeFailure();
    ASSERT_NE(failure, nullptr);
    try {
      std::rethrow_exception(failure);
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(marks.TakeFailure(), nullptr);

    marks.Know(channels.Of({2, 7}));
    EXPECT_EQ(marks.KnowFirst(channels.All(), 10ms), 12u);
    EXPECT_EQ(dvbviewer.QuestionSizes(), (std::vector<std::size_t>{2, 4}));
    EXPECT_EQ(channels.Marks(), "Y--Y--------");
    EXPECT_EQ(marks.TakeFailure(), nullptr);
  }
}

TEST(WantedMarks, GivesTheViewsNumbersInTheOrderWantedOfMarksKnownSinceToo) {
  Channels channels(8);
  FakeFavourites dvbviewer;
  TFavouriteMarks marks = dvbviewer.Marks();
  channels.Records[1]->SetFavorite(false);
  TWantedMarks wanted;
  EXPECT_TRUE(wanted.Empty());
  // Numbers of the view: channel i is number 100 + i. The known one is not queued.
  for (std::size_t i : {5, 1, 0, 3, 6, 2}) wanted.Want(*channels.Records[i], 100 + i);
  EXPECT_FALSE(wanted.Empty());
  // A row in sight was asked meanwhile: not asked again, but given out in its turn.
  marks.Know(channels.Of({3}));
  EXPECT_EQ(wanted.AskNext(marks, 100ms), (std::vector<std::uint32_t>{105, 100, 103, 106, 102}));
  EXPECT_TRUE(wanted.Empty());
  EXPECT_EQ(dvbviewer.QuestionSizes(), (std::vector<std::size_t>{1, 4}));
  EXPECT_EQ(wanted.AskNext(marks, 1ms), std::vector<std::uint32_t>{});

  // A cleared queue forgets what it held.
  wanted.Want(*channels.Records[4], 7);
  wanted.Clear();
  EXPECT_TRUE(wanted.Empty());
  EXPECT_EQ(wanted.AskNext(marks, 1ms), std::vector<std::uint32_t>{});
  EXPECT_EQ(channels.Records[4]->FavoriteMark, fmUnknown);
}

}  // namespace
}  // namespace zentrano
