#pragma once
// The key counter: at most 7 keys, one more every 60 s in the Menu scene, a time-stamp bonus when
// the menu starts again, one key taken at a menu start after a lost or abandoned play.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Text;

class CountChance : public Component {
 public:
  Weak<Text> countText;
  int countTime = 60;
  float time = 0;
  int t = 0;
  static int countMin;
  static Weak<CountChance> instance;

  // The bonus keys for a difference of two "MMddHHmmss" stamps.
  static int Bonus(int difference);

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnHide() override { StoreLastTime(); }
  void OnRemove() override { StoreLastTime(); }

  void CountDown();
  void FullCharge();
  void StoreLastTime();

 private:
  void ShowCount();
};

}  // namespace ds
