#pragma once
// The rewards the Menu scene checks each time it starts, as routines on the menu controller's
// node: one gold a day when the date endpoint confirms the device's date, a one-time notice once
// all stages are cleared, and three ladders that pay gold as the kill total, the score total and a
// third stored value pass fixed tiers.
//
// The menu starts them by name (messages need no receiver, so a menu without this component runs
// the same): node.Send("DailyReward") at its start, node.Send("ScoreCheck") after its level update.
#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

struct LadderTier {
  int step;  // the stored step this tier pays at
  int id;    // 1: the wording that announces the 3D view
  int gold;
};

class DailyReward : public Component {
 public:
  // Where the date check posts; "" until configured, then read from the config file's
  // [net] date_endpoint, else kDefaultEndpoint.
  static std::string dateEndpoint;
  static constexpr const char* kDefaultEndpoint = "http://127.0.0.1:8787/date";
  // The address for a `--date-endpoint` option: the option when given, else the config file's.
  static std::string EndpointFrom(const std::string& option);
  static void ConfigureEndpoint(const std::string& option) { dateEndpoint = EndpointFrom(option); }

  Weak<Node> notice;
  Weak<Text> tc;               // the score text
  float deadlineSeconds = 4;   // the date check's total deadline: a hang pays nothing
  std::array<std::string, 10> texts;  // the menu's texts, entries 2, 3 and 5 to 8 used here

  void OnCreate() override;
  void Lang();

  // The three routines and the two steps they call.
  Routine DailyRewardCheck();
  void Connection(int nowDay);
  Routine StageCheck();
  Routine ScoreCheck();
  void CheckReward(int id, int range);

  static std::optional<LadderTier> KillTier(int killTotal);
  static std::optional<LadderTier> ScoreTier(int scoreTotal);
  static std::optional<LadderTier> ThirdTier(int value);

  // The day the last check confirmed ("MMdd" as an int), or -1 while none did in this scene.
  int confirmedDay() const { return confirmedDay_; }
  bool checkFinished() const { return checkFinished_; }

 private:
  void Pay(const std::optional<LadderTier>& tier, const char* stepKey);
  int confirmedDay_ = -1;
  bool checkFinished_ = false;
};

}  // namespace ds
