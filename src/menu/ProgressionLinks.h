#pragma once
// What the progression panels (request board, shop, prestige, daily reward and ladders) need from
// the Menu scene's controller and message window, which live in other files. The controller fills
// its scene's links when it is created (`scene.Ext<ProgressionLinks>()`), so they end with the
// scene and can never call into a dead one. An unset link does nothing: a charge through an unset
// wallet is refused (with a log line), an unset window shows nothing.
#include <ctime>
#include <functional>
#include <string>

#include "platform/core/Scene.h"

namespace ds {

class Node;

enum class Money { Coins, Gold };

struct ProgressionLinks : SceneExt {
  // MenuManager.MyBox(ehs[0] for coins or ehs[1] for gold, data); returns MenuManager.buyState
  // afterwards (true when the change was applied).
  std::function<bool(Money, int data)> myBox;
  // MessageWin.MessageInfo(infoFontSize, infoText, itemFontSize, itemName).
  std::function<void(int, const std::string&, int, const std::string&)> messageInfo;
  // MessageWin.ShowAdOffer(state, infoFontSize, text).
  std::function<void(bool, int, const std::string&)> showAdOffer;
  // MessageWin.Prestige(0): the prestige confirmation face.
  std::function<void()> prestigeConfirm;

  // The wallet's answer to the last change made through MyBox below (MenuManager.buyState as the
  // panels saw it): a purchase's completion, 0.1 s after the charge, reads it.
  bool lastAnswer = false;

  // Calls through the links, doing nothing when unset.
  bool MyBox(Money money, int data);
  void MessageInfo(int infoSize, const std::string& info, int itemSize, const std::string& item);
  void ShowAdOffer(bool state, int size, const std::string& text);
  void PrestigeConfirm();
};

// The links of `scene` (made empty on first use).
ProgressionLinks& LinksOf(Scene& scene);

namespace progression {

// The local clock the daily reward compares with the date endpoint: the device clock unless
// replaced (tests); reset with the process state.
extern std::function<std::tm()> localTime;
std::tm LocalTime();

// Shows `notice` and runs its Notice.ShowNotice(fontSize, text, image, seconds); nothing when the
// node is gone or carries no notice.
void ShowNotice(Node* notice, int fontSize, const std::string& text, int image, float seconds);

// The general format of a single-precision float (at most 7 significant digits, no trailing
// zeros), as the panels write it; "{0:n0}" is FormatThousands (platform/core/Strings.h).
std::string General(float value);

}  // namespace progression
}  // namespace ds
