/*
 * Checks the quest board from the random draw of a request, through its colon-separated text form,
 * to the cards that show it. The draw tests call Draw on a bare Request after seeding the
 * generator, while the board tests build a small scene with Start and compare the stored records
 * with the cards. The board also works with statics of MenuState, Request and Language, which
 * outlive a scene and carry over into the next test of the same process unless that test sets
 * them. Start has to run before the cards or the stored records are read.
 */
#include <gtest/gtest.h>

#include <map>

#include "state/PlayerState.h"
#include "state/MenuState.h"
#include "menu/Request.h"
#include "menu/RequestBoard.h"
#include "persistence/Utility.h"
#include "platform/core/Random.h"
#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"
#include "player/Player.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// A board with four cards, each with its image, six texts and a cleared mark.
struct BoardFixture : ::testing::Test {
  test::TestEngine t;
  Request* board = nullptr;
  // Start appends to this list, so a test that starts a second scene must clear it first, or index
  // 0 still means a card of the earlier scene.
  std::vector<RequestBoard*> cards;

  // The language is a static that KoreanLabels changes, and the English label checks depend on it
  // being off.
  void SetUp() override { Language::SetKorean(false); }

  // Builds the scene and runs one frame, after which the board has loaded or drawn its four
  // requests and filled the cards.
  void Start() {
    t.Start([this](Scene& s) {
      Node& root = s.CreateNode("Quest Board");
      board = &root.Add<Request>();
      for (int i = 0; i < 4; ++i) {
        Node& card = s.CreateNode("Card " + std::to_string(i), &root);
        card.Add<Image>();
        auto& rb = card.Add<RequestBoard>();
        // The address of each text link in one array lets a single loop create the six nodes and
        // attach them.
        Weak<Text>* lines[] = {&rb.company, &rb.mission, &rb.difficulty, &rb.size, &rb.numbers, &rb.reward};
        for (int k = 0; k < 6; ++k) *lines[k] = &s.CreateNode("Line " + std::to_string(k), &card).Add<Text>();
        Node& mark = s.CreateNode("Clear", &card);
        // Hidden at the start, so a mark that is shown later must have been switched on by the
        // board.
        mark.Hide();
        rb.clear = &mark;
        board->requestBoard.push_back(&card);
        cards.push_back(&rb);
      }
    });
    t.Frames(1);
  }
  // Records are stored encoded. The decoded text begins with the cleared flag, which is why tests
  // look at its character 0.
  std::string Plain(int i) { return Utility::DecDa(t.store.GetString("quest_" + std::to_string(i))); }
  Vec4 Tint(int i) { return cards[static_cast<size_t>(i)]->node().Get<Image>()->color; }
  bool MarkShown(int i) { return cards[static_cast<size_t>(i)]->clear->IsShownSelf(); }
};

// Draws with a fixed seed, so the counts repeat from run to run. Ranges are checked on every draw
// and the shares at the end.
TEST(RequestDraw, ClassSharesGradesAndRangesOverManyDraws) {
  test::TestEngine t;
  Random::Seed(7);
  Request r;
  std::map<std::string, int> classes, grades;
  const int n = 30000;
  for (int k = 0; k < n; ++k) {
    const RequestRecord rec = r.Draw(0, 0);
    // The difficulty text joins class and grade: "Hard-3" gives the class "Hard" here and the
    // grade 3 from its last character.
    const std::string cls = rec.strDifficulty.substr(0, rec.strDifficulty.find('-'));
    const int g = rec.strDifficulty.back() - '0';
    classes[cls]++;
    grades[std::string(1, rec.strDifficulty.back())]++;
    // The size is width, then x, then depth, so "13x10" gives w = 13 and d = 10.
    const int w = std::stoi(rec.size.substr(0, rec.size.find('x')));
    const int d = std::stoi(rec.size.substr(rec.size.find('x') + 1));
    // Level 0: A is 0 to 2, so the base reward is 100 to 180 and the zombie base 8 to 14.
    if (cls == "Easy") {
      EXPECT_TRUE(w >= 8 && w <= 10 && d >= 8 && d <= 9) << rec.size;
      EXPECT_TRUE(rec.zombies >= 8 && rec.zombies <= 14) << rec.zombies;
      // The reward is 100 + 40 × A, so the possible values are 100, 140 and 180.
      EXPECT_TRUE(rec.coins >= 100 && rec.coins <= 180 && (rec.coins - 100) % 40 == 0) << rec.coins;
    } else if (cls == "Normal") {
      // The grade raises the smallest width: grade 3 needs at least 9 + 3 = 12, which for Normal
      // is also the largest.
      EXPECT_TRUE(w >= 10 && w <= 12 && w >= 9 + g && d >= 8 && d <= 9) << rec.size;
    } else {
      // An unknown class ends the test here, because the ranges below would mean nothing for it.
      ASSERT_EQ(cls, "Hard");
      EXPECT_TRUE(w >= 10 && w <= 14 && w >= 9 + g && d >= 9 && d <= 11) << rec.size;
      if (g == 1) {
        // 1.5 × the base reward with the base zombie count.
        EXPECT_EQ((rec.coins * 2) % 3, 0);
        // Undoes the factor to find the base reward again: 210 × 2 / 3 = 140, and 140 - 100 is one
        // step of 40. The check above ensures that the division by 3 leaves no remainder.
        EXPECT_EQ((rec.coins * 2 / 3 - 100) % 40, 0) << rec.coins;
        EXPECT_TRUE(rec.zombies >= 8 && rec.zombies <= 14);
      }
    }
  }
  // Gives a percentage of all draws. Indexing the map creates a missing key with 0, so a class
  // that was not drawn reads as 0 percent and fails below.
  auto share = [&](std::map<std::string, int>& m, const char* k) { return 100.0 * m[k] / n; };
  // With 30000 draws a share near 35 percent has a standard deviation of about 0.28 points, so 1.5
  // leaves more than five of them as tolerance.
  EXPECT_NEAR(share(classes, "Easy"), 35, 1.5);
  EXPECT_NEAR(share(classes, "Normal"), 34, 1.5);
  EXPECT_NEAR(share(classes, "Hard"), 31, 1.5);
  EXPECT_NEAR(share(grades, "1"), 52, 1.5);
  EXPECT_NEAR(share(grades, "2"), 29, 1.5);
  EXPECT_NEAR(share(grades, "3"), 19, 1.5);
}

TEST(RequestDraw, ThePlayerLevelRaisesTheCountAndTheReward) {
  test::TestEngine t;
  Random::Seed(3);
  Request r;
  // Starts above any expected count, so the first Easy request replaces it.
  int lo = 1 << 30, hi = 0;
  for (int k = 0; k < 20000; ++k) {
    const RequestRecord rec = r.Draw(1, 30);
    // Searching backwards from position 0 can match just the start of the text, which makes this a
    // prefix test. Easy requests are the ones measured because their counts and rewards stay in
    // the base ranges.
    if (rec.strDifficulty.rfind("Easy", 0) != 0) continue;
    lo = std::min(lo, rec.zombies);
    hi = std::max(hi, rec.zombies);
    // A reaches 32 at this level, so the largest reward is 100 + 32 × 40 = 1380.
    EXPECT_TRUE(rec.coins >= 100 && rec.coins <= 100 + 32 * 40);
  }
  // 3 from the level term, 0 to 32 from A, 10 base, -2 to 2.
  EXPECT_EQ(lo, 11);
  // The largest possible count is 3 + 32 + 10 + 2 = 47. Accepting 44 and up allows for a run in
  // which the highest rolls do not fall together.
  EXPECT_GE(hi, 44);
  EXPECT_LE(hi, 47);
}

// A record has eight fields: cleared flag, card, company, a word such as "Clear", class with
// grade, size, zombies and coins. Parse returns false on a bad text and gives its reason through
// the last argument.
TEST(RequestRecordFormat, RoundTripsAndRefusesBrokenTexts) {
  const std::array<std::string, 3> classes{"Easy", "Normal", "Hard"};
  RequestRecord r;
  std::string why;
  ASSERT_TRUE(RequestRecord::Parse("1:2:QBG:Clear:Hard-3:13x10:25:960", classes, r, why)) << why;
  EXPECT_EQ(r.cleared, 1);
  EXPECT_EQ(r.card, 2);
  EXPECT_EQ(r.company, "QBG");
  EXPECT_EQ(r.strDifficulty, "Hard-3");
  EXPECT_EQ(r.size, "13x10");
  EXPECT_EQ(r.zombies, 25);
  EXPECT_EQ(r.coins, 960);
  // Text must rebuild exactly what Parse read, since the board stores and reloads this form.
  EXPECT_EQ(r.Text(), "1:2:QBG:Clear:Hard-3:13x10:25:960");
  // The texts fail for different reasons: empty, one field short, one too many, a word or a
  // fraction for a number, a wrong size separator, an unknown class, a grade or flag out of range,
  // and a count too large for an int.
  for (const char* bad : {"", "0:1:QBG:Clear:Hard-3:13x10:25", "0:1:QBG:Clear:Hard-3:13x10:25:960:9",
                          "0:1:QBG:Clear:Hard-3:13x10:many:960", "0:1:QBG:Clear:Hard-3:13x10:25:9.5",
                          "0:1:QBG:Clear:Hard-3:13by10:25:960", "0:1:QBG:Clear:Brutal-3:13x10:25:960",
                          "0:1:QBG:Clear:Hard-7:13x10:25:960", "2:1:QBG:Clear:Hard-3:13x10:25:960",
                          "0:x:QBG:Clear:Hard-3:13x10:25:960", "0:1:QBG:Clear:Hard-3:13x10:99999999999:960"})
    EXPECT_FALSE(RequestRecord::Parse(bad, classes, r, why)) << bad;
}

TEST_F(BoardFixture, FirstStartStoresFourOpenRequestsAndFillsTheCards) {
  // Set to true beforehand so that the check at the end proves that loading the board switches it
  // off.
  MenuState::requestMode = true;
  PlayerState::playerLvStatic = 4;
  Start();
  for (int i = 0; i < 4; ++i) {
    RequestRecord r;
    std::string why;
    ASSERT_TRUE(RequestRecord::Parse(Plain(i), board->difficulty, r, why)) << why;
    EXPECT_EQ(r.cleared, 0);
    // The record carries its own slot number, which must agree with the key it is stored under.
    EXPECT_EQ(r.card, i);
    EXPECT_EQ(cards[static_cast<size_t>(i)]->company->text, "Co. : " + r.company);
    EXPECT_EQ(cards[static_cast<size_t>(i)]->size->text, "Size : " + r.size + " M");
    EXPECT_EQ(cards[static_cast<size_t>(i)]->reward->text, "Reward : " + std::to_string(r.coins));
  }
  EXPECT_FALSE(MenuState::requestMode);
  // -1 means that no card is chosen, as 0 is a valid card.
  EXPECT_EQ(MenuState::requestNowNumber, -1);
}

// One bad record among three good ones must leave four readable records behind, with a log line
// naming the card.
TEST_F(BoardFixture, BrokenStoredRecordsRegenerateTheBoardWithALogLine) {
  for (const char* bad : {"0:1:QBG", "0:1:QBG:Clear:Hard-3:13x10:lots:960", "not even base64 !!"}) {
    t.store.SetString("quest_0", Utility::EncDa("0:0:QBG:Clear:Easy-1:8x8:10:100"));
    t.store.SetString("quest_1", Utility::EncDa("0:1:QBG:Clear:Easy-1:8x8:10:100"));
    // The first two texts are encoded, so they decode well and fail in Parse. The third is stored
    // raw, so it already fails at decoding.
    t.store.SetString("quest_2", std::string(bad).find("base64") != std::string::npos ? bad : Utility::EncDa(bad));
    t.store.SetString("quest_3", Utility::EncDa("0:3:QBG:Clear:Easy-1:8x8:10:100"));
    // Old log lines would satisfy the check below without this pass having logged anything.
    t.logLines.clear();
    cards.clear();
    Start();
    EXPECT_TRUE(t.Logged("the stored card 2")) << bad;
    for (int i = 0; i < 4; ++i) {
      RequestRecord r;
      std::string why;
      EXPECT_TRUE(RequestRecord::Parse(Plain(i), board->difficulty, r, why)) << bad << ": " << why;
    }
    // A damaged save is logged but must not count as an engine error.
    EXPECT_EQ(t.engine->ErrorCount(), 0);
  }
}

TEST_F(BoardFixture, ClearedCardsAreMarkedAndTheLastOneRegeneratesTheBoard) {
  Start();
  const std::string before0 = Plain(0);
  // Cards 1 and 2 cleared in the Game scene; the next load marks and stores them.
  MenuState::requestClearState = {0, 1, 1, 0};
  board->RequestLoad();
  // The count covers the cards cleared so far on this board, here 1 and 2.
  EXPECT_EQ(Request::requestShareClear, 2);
  EXPECT_TRUE(MarkShown(1));
  EXPECT_TRUE(MarkShown(2));
  EXPECT_FALSE(MarkShown(0));
  EXPECT_EQ(Plain(1)[0], '1');
  EXPECT_EQ(Plain(0), before0);
  // The stored flag survives a restart that forgets requestClearState.
  MenuState::requestClearState = {0, 0, 0, 0};
  // With the session's flags at zero, the count of 2 can come from the stored records alone.
  board->RequestLoad();
  EXPECT_EQ(Request::requestShareClear, 2);

  // Cards 0 and 3 join the stored 1 and 2, so all four are cleared and the board starts again with
  // open requests, hidden marks and zeroed flags.
  MenuState::requestClearState = {1, 0, 0, 1};
  board->RequestLoad();
  t.Frames(2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Plain(i)[0], '0') << i;
    EXPECT_FALSE(MarkShown(i));
    EXPECT_EQ(MenuState::requestClearState[static_cast<size_t>(i)], 0);
  }
}

TEST_F(BoardFixture, SelectingHighlightsTheCardAndWhitensOnlyOpenOnes) {
  Start();
  // Both cards start grey, so the checks can tell a card that was whitened from one left alone:
  // card 2 is open and turns white, card 3 is cleared and stays grey.
  cards[2]->node().Get<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
  cards[3]->node().Get<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
  MenuState::requestClearState = {0, 0, 0, 1};
  board->RequestSelect(1);
  EXPECT_TRUE(MenuState::requestMode);
  EXPECT_EQ(MenuState::requestNowNumber, 1);
  EXPECT_EQ(Tint(1), Vec4(1, 1, 0.4f, 1));
  EXPECT_EQ(Tint(2), Vec4(1, 1, 1, 1));
  EXPECT_EQ(Tint(3), Vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(BoardFixture, KoreanLabels) {
  Language::SetKorean(true);
  Start();
  EXPECT_EQ(cards[0]->numbers->text.rfind("출현좀비수 : ", 0), 0u) << cards[0]->numbers->text;
  EXPECT_EQ(cards[0]->size->text.rfind("창고면적 : ", 0), 0u);
  Language::SetKorean(false);
}

}  // namespace
}  // namespace ds
