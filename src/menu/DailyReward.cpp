/*
 * Checks the menu's rewards in routines started by operation name. The daily path posts to the
 * date endpoint, compares the answer with the device's date, pays through Connection and goes on
 * to the stage notice. The ladder path reads the stored totals, maps each to a tier and lets Pay
 * decide by the stored step. Both paths write their marker and the gold inside one PrefGroup, so a
 * reward and its record belong together.
 */
#include "menu/DailyReward.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "menu/ProgressionLinks.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Strings.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Config.h"
#include "platform/device/Language.h"
#include "platform/net/Http.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {

std::string DailyReward::dateEndpoint;

namespace {
const bool g_registered = ProcessState::Register([] { DailyReward::dateEndpoint.clear(); });

// Indexed like `texts`; the blank entries are never copied by Lang. Both tables must keep the same
// positions.
const std::array<std::string, 10> kKorean = {
    "", "", "축하합니다. \n모든 창고의 좀비 청소를 완료했습니다. 다음 프레스티지에 도전해 보세요.",
    "의뢰 게시판은 계속 진행 할 수 있습니다.", "", "접속해 주셔서 감사합니다.\n일일 접속 보상 +1 골드.",
    " 골드 보상과 새로운 뷰 모드가 활성화되었습니다.", " 골드 보상!!", "업적 달성!!\n +", ""};
const std::array<std::string, 10> kEnglish = {
    "", "", "Congratulations.\nYou have passed all stages. You can challenge the prestige.",
    "Quest boards can continue to challenge.", "", "Good Day.\nDaily access reward. +1 Gold",
    " Gold reward and 3D View unlock.", " Gold reward", "Achievement!\n +", ""};

std::string StageKey4() { return std::string(keys::kStageProgressPrefix) + "4"; }
}  // namespace

// An empty config value counts as unset, so it falls through to the default.
std::string DailyReward::EndpointFrom(const std::string& option) {
  if (!option.empty()) return option;
  if (auto v = AppConfig().Get("net", "date_endpoint"); v && !v->empty()) return *v;
  return kDefaultEndpoint;
}

void DailyReward::OnCreate() {
  RegisterOp("DailyReward", [this] { StartRoutine(DailyRewardCheck()); });
  RegisterOp("ScoreCheck", [this] { StartRoutine(ScoreCheck()); });
  RegisterOp("StageCheck", [this] { StartRoutine(StageCheck()); });
  Lang();
}

// Copies just the entries used here and leaves the others in `texts` as they were. The notices
// call it again first, so they follow the language set at that moment.
void DailyReward::Lang() {
  const auto& src = Language::korState() ? kKorean : kEnglish;
  for (size_t i : {2u, 3u, 5u, 6u, 7u, 8u}) texts[i] = src[i];
}

Routine DailyReward::DailyRewardCheck() {
  checkFinished_ = false;
  if (dateEndpoint.empty()) ConfigureEndpoint("");
  net::PostOptions options;
  // Connecting may take 3 seconds at most, or the whole deadline when that is shorter.
  options.connectSeconds = std::min<double>(deadlineSeconds, 3);
  options.totalSeconds = deadlineSeconds;
  options.maxBytes = 256;  // four digits are expected
  auto req = net::PostForm(dateEndpoint, {{"test", "test"}}, options);
  // Also bounded by the wall clock, in case nothing drives the transfers: a headless run's frames
  // go far faster than the clock, and the endpoint answers in the clock's time, not the game's.
  using WallClock = std::chrono::steady_clock;
  // One second beyond the request's own deadline, so a driven request can report its own timeout
  // first: 4 seconds gives 5000 ms here.
  const WallClock::time_point giveUp =
      WallClock::now() + std::chrono::milliseconds(static_cast<long long>((deadlineSeconds + 1) * 1000));
  // The frame's `req` keeps the request alive while the predicate is polled; the predicate only
  // holds plain pointers.
  const net::Request* pending = req.get();
  co_await Until([pending, giveUp] { return pending->done || WallClock::now() > giveUp; });
  checkFinished_ = true;
  // Reached without an answer when the wall clock ended the wait; the request's other results are
  // not read then.
  if (!req->done) {
    Log::Info("date check: no answer in time; no daily reward");
    co_return;
  }
  const std::tm now = progression::LocalTime();
  char today[8];
  // tm_mon counts from 0, hence the + 1. 5 March becomes "0305", which is later stored as the
  // number 305.
  std::snprintf(today, sizeof today, "%02d%02d", (now.tm_mon + 1) % 100, now.tm_mday % 100);
  if (!req->ok) {
    Log::Info("date check: ", req->error.empty() ? "failed" : req->error, "; no daily reward");
    co_return;
  }
  // An exact comparison: one extra character in the answer already means no reward.
  if (req->text != today) {
    Log::Info("date check: the endpoint's date is not the device's; no daily reward");
    co_return;
  }
  confirmedDay_ = std::atoi(today);
  Connection(confirmedDay_);
}

void DailyReward::Connection(int nowDay) {
  const int last = Prefs().GetInt(keys::kLastLoginDay, 0);
  // Tests for a different day, not a later one, since the number carries no year. The default 0
  // can never equal a real day, the smallest being 101.
  if (nowDay != last) {
    PrefGroup paid;  // the day and its gold together: never paid twice, never lost
    Prefs().SetInt(keys::kLastLoginDay, nowDay);
    LinksOf(scene()).MyBox(Money::Gold, 1);
    Lang();
    progression::ShowNotice(notice.Get(), 40, texts[5], 1, 2);
  }
  // Runs whether or not gold was paid, so the stage notice does not depend on the first visit of
  // the day.
  StartRoutine(StageCheck());
}

Routine DailyReward::StageCheck() {
  // The notice needs a stored progress of at least 15.
  if (Prefs().GetInt(StageKey4(), 0) <= 14) co_return;
  if (Prefs().GetInt(keys::kAllStagesNoticeShown, 0) != 0) co_return;
  Lang();
  progression::ShowNotice(notice.Get(), 40, texts[2], 1, 5);
  co_await Seconds(5.5);
  progression::ShowNotice(notice.Get(), 40, texts[3], 1, 3);
  // Set after the wait, so if the routine ends before the second text, both are shown again at a
  // later check.
  Prefs().SetInt(keys::kAllStagesNoticeShown, 1);
}

// Upper limits belong to the lower band: 1000 kills still give step 0, 1001 give step 1. The
// result is the band of the current total alone; whether it has been paid is for Pay to judge.
std::optional<LadderTier> DailyReward::KillTier(int k) {
  if (k <= 100) return std::nullopt;
  if (k <= 1000) return LadderTier{0, 1, 2};
  if (k <= 10000) return LadderTier{1, 0, 5};
  if (k <= 100000) return LadderTier{2, 0, 20};
  if (k <= 1000000) return LadderTier{3, 0, 50};
  return LadderTier{4, 0, 200};
}

std::optional<LadderTier> DailyReward::ScoreTier(int s) {
  if (s <= 100000) return std::nullopt;
  if (s <= 500000) return LadderTier{0, 0, 1};
  if (s <= 1000000) return LadderTier{1, 0, 2};
  if (s <= 5000000) return LadderTier{2, 0, 3};
  if (s <= 10000000) return LadderTier{3, 0, 4};
  if (s <= 50000000) return LadderTier{4, 0, 5};
  if (s <= 100000000) return LadderTier{5, 0, 10};
  return LadderTier{6, 0, 20};
}

// Matches exact values rather than ranges; anything outside 1 to 4 has no tier.
std::optional<LadderTier> DailyReward::ThirdTier(int v) {
  switch (v) {
    case 1: return LadderTier{0, 0, 10};
    case 2: return LadderTier{1, 0, 10};
    case 3: return LadderTier{2, 0, 20};
    case 4: return LadderTier{3, 0, 20};
    default: return std::nullopt;
  }
}

// Pays when the stored step equals the tier's step, then moves it on by one. With 1500 kills and
// step 1 it pays 5 gold and stores 2; the next check still finds tier step 1 and pays nothing.
void DailyReward::Pay(const std::optional<LadderTier>& tier, const char* stepKey) {
  if (!tier || Prefs().GetInt(stepKey, 0) != tier->step) return;
  PrefGroup paid;
  Prefs().SetInt(stepKey, tier->step + 1);
  // Called while `paid` is in scope, so the gold joins the step in the group.
  CheckReward(tier->id, tier->gold);
}

Routine DailyReward::ScoreCheck() {
  co_await Seconds(1);
  const int score = Prefs().GetInt(keys::kScoreTotal, 0);
  if (Text* t = tc.Get()) t->text = "Score : " + FormatThousands(score);
  Pay(KillTier(Prefs().GetInt(keys::kKillTotal, 0)), keys::kKillRewardStep);
  Pay(ScoreTier(score), keys::kScoreRewardStep);
  Pay(ThirdTier(Prefs().GetInt(keys::kThirdLadderValue, 0)), keys::kThirdLadderStep);
}

void DailyReward::CheckReward(int id, int range) {
  Lang();
  // The id affects the wording alone, never the amount.
  const std::string& suffix = id == 1 ? texts[6] : texts[7];
  LinksOf(scene()).MyBox(Money::Gold, range);
  progression::ShowNotice(notice.Get(), 40, texts[8] + std::to_string(range) + suffix, 1, 3);
}

}  // namespace ds
