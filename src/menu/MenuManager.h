#pragma once
// The Menu scene's controller: the wallet (coins and gold), the starting profile, the level gain
// from kills, the panels and the back key, starting a play through a fade, quitting, the view
// mode and the volume sliders. The gold actions (GUse, GUseOutside, ChargeKey, SurvivalPlay) are
// in MenuGold.cpp. State that crosses scenes lives in MenuState.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Image;
class Node;
class Slider;
class Text;

class MenuManager : public Component {
 public:
  // Panels (scene references).
  Weak<Node> mainMenuHolder, optionMenuHolder, questBoard, information, shop, stageSelect, messageWin, quitWin;
  std::array<Weak<Node>, 2> donWin;  // [0] gold, [1] coins
  // Windows the back key closes before the menu's own panels, topmost first, by pressing the
  // window's own close button (the shop's buy and help windows, the prestige panel).
  struct BackPanel {
    Weak<Node> panel;
    Weak<Node> closeButton;
  };
  std::vector<BackPanel> backPanels;
  // The balance texts: the wallet's working copy.
  Weak<Text> zhdls, rhfem;
  std::array<std::string, 2> ehs;  // [0] the coin balance key, [1] the gold balance key (lowercase)
  std::array<Weak<Slider>, 3> volumeSliders;  // master, music, effects
  Weak<Node> notice;
  Weak<Text> fpqpfTxt, tc;
  std::vector<std::string> tempMenuText;
  std::vector<std::string> prestigeImages;
  Weak<Image> fadePlan, title;
  Weak<Node> dustCamera;
  // The nodes that receive the shop's and the request board's messages (may stay empty).
  Weak<Node> item3D;

  bool buyState = false;
  int closeInt = 1;
  bool backState = true;
  int zhdlsNumber = 0, rhfemNumber = 0;
  std::array<std::string, 10> texts;

  static Weak<MenuManager> instance;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void Lang();
  // Wallet: mode ehs[0] coins, ehs[1] gold, anything else only shows and stores both.
  void MyBox(const std::string& mode, int data);
  void LoadPlayerInfo();
  void LoadPocket();
  void Readfpqpf();

  void Play(int mode);
  void Quit(int mode);
  void MainMenu();
  void CloseMenu();
  void OptionMenu();
  void QuestBoard();
  void Information();
  void Shop();
  void ViewChange(int mode);
  void SetMasterVolume(float v);
  void SetMusicVolume(float v);
  void SetSfxVolume(float v);
  void SoundPlay(const std::string& num);
  void PurchaseItem() {}
  void DustVisible(bool state = true);
  void BackKey();
  // Closes the first shown window of `backPanels`; false when none is shown.
  bool CloseBackPanel();

  // Gold actions (MenuGold.cpp).
  void GUse(int num);
  void ChargeKey(int mode);
  void GUseOutside(int num);
  void SurvivalPlay(int g);

  // The notice panel: shows its node, then the text.
  void ShowNotice(int fontSize, const std::string& text, int image, float time);
  // The shortage notice of a currency (true: gold).
  void ShortageNotice(bool gold);
  void ShowItem3D(bool show);

  // The Game-scene load the fade started (null before).
  bool FadeStarted() const { return fadeStarted_; }
  Routine Fade(Vec4 from, Vec4 to, float time, int type = 0);
  Routine TitleHide();

  int Coins() const;
  int Gold() const;

 private:
  std::string Entry(size_t i) const { return i < tempMenuText.size() ? tempMenuText[i] : std::string(); }
  static bool Shown(const Weak<Node>& n);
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
