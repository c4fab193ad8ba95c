#pragma once
// The Menu scene's controller: the wallet (coins and gold), the starting profile, the level gain
// from kills, starting a play through a fade, quitting, the view mode and the volume sliders. The
// gold actions (GUse, GUseOutside, ChargeKey, SurvivalPlay) are in MenuGold.cpp. Beside it on its
// node: the panels (MenuPanels), the notice banner (MenuNotices) and the back key (MenuBackKey).
// State that crosses scenes lives in MenuState.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Image;
class MenuNotices;
class MenuPanels;
class Node;
class Slider;
class Text;

class MenuManager : public Component {
 public:
  // The panels and the notice banner beside it (set by the scene's build step).
  Weak<MenuPanels> panels;
  Weak<MenuNotices> notices;
  // The balance texts: the wallet's working copy.
  Weak<Text> zhdls, rhfem;
  std::array<std::string, 2> ehs;  // [0] the coin balance key, [1] the gold balance key (lowercase)
  std::array<Weak<Slider>, 3> volumeSliders;  // master, music, effects
  Weak<Text> fpqpfTxt, tc;
  std::vector<std::string> tempMenuText;
  std::vector<std::string> prestigeImages;
  Weak<Image> fadePlan, title;

  bool buyState = false;
  int zhdlsNumber = 0, rhfemNumber = 0;
  std::array<std::string, 10> texts;

  static Weak<MenuManager> instance;

  void OnCreate() override;
  void OnStart() override;

  void Lang();
  // Wallet: mode ehs[0] coins, ehs[1] gold, anything else only shows and stores both.
  void MyBox(const std::string& mode, int data);
  void LoadPlayerInfo();
  void LoadPocket();
  void Readfpqpf();

  void Play(int mode);
  // 0 asks "Quit the game?", 1 quits, 2 cancels.
  void Quit(int mode);
  void ViewChange(int mode);
  void SetMasterVolume(float v);
  void SetMusicVolume(float v);
  void SetSfxVolume(float v);
  void SoundPlay(const std::string& num);
  void PurchaseItem() {}

  // Gold actions (MenuGold.cpp).
  void GUse(int num);
  void ChargeKey(int mode);
  void GUseOutside(int num);
  void SurvivalPlay(int g);

  // The panels and the notice banner; a missing one is reported (null).
  MenuPanels* Panels() const;
  MenuNotices* Notices() const;
  // The notice banner's text (nothing without a banner, which is reported).
  void ShowNotice(int fontSize, const std::string& text, int image, float time);
  // The shortage notice of a currency (true: gold).
  void ShortageNotice(bool gold);

  // The Game-scene load the fade started (null before).
  bool FadeStarted() const { return fadeStarted_; }
  Routine Fade(Vec4 from, Vec4 to, float time, int type = 0);
  Routine TitleHide();

  int Coins() const;
  int Gold() const;

 private:
  std::string Entry(size_t i) const { return i < tempMenuText.size() ? tempMenuText[i] : std::string(); }
  // The first-run marker cannot be read but the profile holds progress: keep a copy, fill in only
  // what is missing.
  void RepairProfile();
  // The starting profile's values (key, value) other than the marker and the balances; whether
  // any of them or a balance is missing; storing only those that are.
  std::vector<std::pair<std::string, int>> StartingValues() const;
  bool MissingStartingValues() const;
  void FillStartingValues();
  void SendOwn(const std::string& op);
  bool fadeStarted_ = false;
};

// "{0:n0}" (comma thousands separators) is FormatThousands (platform/core/Strings.h).
// A balance text with every "," removed, as an integer; false when it is not one (or overflows).
bool ParseBalance(const std::string& text, long long& out);

}  // namespace ds
