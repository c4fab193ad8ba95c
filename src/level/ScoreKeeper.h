#pragma once
// The level's score: every zombie killed outside survival adds a base amount plus a bonus that
// doubles with each kill that follows the previous one within a second. The score itself is
// process-wide and keeps growing over every level of one run of the program.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ds {

class ScoreKeeper : public Component {
 public:
  static int score;
  double lastEnemyKillTime = 0;
  int streakCount = 0;
  float streakExpiryTime = 1;

  void OnStart() override;
  void OnEnemyKiller();
  void OnPlayerDeath();

 private:
  Subscription killSub_;
};

}  // namespace ds
