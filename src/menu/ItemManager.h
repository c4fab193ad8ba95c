#pragma once
// The shop panel: 19 items on four boards (weapons 0-3, support items 4-9, accessories 10-15,
// pets 16-18), bought and upgraded with coins through the menu's wallet, put in use with the use
// button, each shown as a 3D model that the preview camera glides to. It writes the lists the Game
// scene equips the soldier from: the weapon levels and the owned and in-use flags.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

// One item of the catalogue.
struct Items {
  std::string itemName;
  float power = 0;
  float speed = 0;
  float reloadTime = 0;
  int bulletMount = 0;
  float defense = 0;
  int number = 0;
  int cost = 0;  // coins
  std::string specific;    // English description
  std::string specificKR;  // Korean description
  std::string image;       // sprite name
};

class ItemManager : public Component {
 public:
  static constexpr int kItems = 19;
  static constexpr int kWeapons = 4;
  static constexpr int kMaxLevel = 99;

  std::vector<Weak<Node>> shopWin;  // [0]-[3] the boards' windows, [4] the help window
  std::vector<Items> itemData;      // 19 items
  Weak<Node> buttonSelect;          // the board selector's highlight
  Weak<Node> notice;
  Weak<Node> messageWin;
  Weak<Node> getItemIcon;  // the shown item is owned
  Weak<Node> useIcon;      // the shown item is in use
  Weak<Text> getNumber;    // a consumable's count
  // [0] the default weapon levels, [1] the default owned / in-use flags.
  std::array<std::string, 2> strType;
  Weak<Text> inforamationText;  // the board's title
  Weak<Node> itemCamera;        // the preview camera
  std::vector<Weak<Node>> itemsMain3D;  // one model group per board
  std::vector<Weak<Node>> itemWps3D, itemSps3D, itemAcs3D, itemRob3D;
  std::array<Weak<Node>, 2> winDon;  // the gold and coin windows
  // [0] weaponLevels key, [1] ownedItems key, [2] itemsInUse key, [3] the confirm word,
  // [4] "MountItem", [5] "MountItemUpgrade", [6]-[8] the stocks items 4, 5 and 6 feed, [9] petEnergy key.
  std::vector<std::string> menuText;
  Weak<Node> item3DParent;
  // The board buttons' names ("Button Weapon", ...): the title is a name without its first 7 characters.
  std::array<std::string, 4> boardButtonNames{"Button Weapon", "Button Support", "Button Accessory", "Button Pet"};

  // Own state.
  std::array<int, kWeapons> wpLv{};
  std::array<int, kItems> itemMount{};
  std::array<int, kItems> itemMountUse{};
  Vec3 itemTargetPosition{0};
  int nowBoardNumber = 0;
  int showNumber = 0;
  int numberLenght = 4;
  int nowlv = 1;
  int wpNumber = 0;
  std::string str0, str1, str2, str3, str4, str5, data;
  bool buyWinState = false;
  int costPublic = 0;
  int upgCostPublic = 0;
  int upgradeMode = 0;
  int strgNum = 0;
  std::array<std::string, 15> textLangs;

  ItemManager();
  void OnCreate() override;
  void OnShow() override;
  void OnStart() override;
  void OnHide() override;
  void OnFixedStep() override;

  // Scene buttons.
  void ResetView(int board);
  void ShowItemArrow(int next);
  void BuyItem();
  void Upgrade();
  void BuyItemOK(const std::string& mode);
  void UseMountItem();
  void CloseWin();
  void HelpWin(int state);
  // Other parts.
  void ShowItem3D(bool state);
  void Lang();

  // Reload from the store: "lvWp" the weapon levels, "itm" the owned flags, "all" both.
  void WPLv(const std::string& mode);
  void MountedCheck();
  void MountedSave();
  void MountItem();
  void MountItemUpgrade();
  void UseShowItem(int number);
  void LoadBoard(int board);

  // The upgrade price of the shown weapon at `level`, in the game's single precision.
  static int UpgradeCost(int cost, int level);

 private:
  void WeaponLoad(int w);
  void SupportLoad(int s);
  void AccessoryLoad(int a);
  void PetLoad(int p);
  void LoadListed(int item, const std::string& statLine, const std::vector<Weak<Node>>& models, size_t model,
                  float height, const std::string& castMode, int castNumber);
  void LoadItem(int board, int index);
  void PublishInformation(int board);
  void AimAt(const Weak<Node>& model, float height);
  Routine Select3DShow(int board);
  Routine CastItems(std::string mode, int num);
  void Notify(const std::string& text, int image, float seconds);
  const std::string& MenuKey(size_t i) const;
  const Items& Item(int i) const;
  std::string FlagsText(const std::array<int, kItems>& flags) const;
  bool shopHelpSeen() const;
  bool pendingShowAfterClose_ = false;
};

// On the node that other parts tell to show or hide the shop's models ("ShowItem3D" with 1 or 0):
// passes the message on to the shop, whose own node may be hidden at the time.
class ItemPreviewRelay : public Component {
 public:
  Weak<ItemManager> shop;
  void OnCreate() override;
};

}  // namespace ds
