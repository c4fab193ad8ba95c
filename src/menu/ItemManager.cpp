/*
 * Runs the shop panel. Picking a board or stepping with the arrows ends in WeaponLoad or
 * LoadListed, which fill str0 to str5 and set wpNumber, the item that buying, upgrading and using
 * then act on. A purchase takes three steps: BuyItem or Upgrade opens the message window,
 * BuyItemOK sends the charge to the wallet and schedules MountItem or MountItemUpgrade, and that
 * one reads lastAnswer before it changes and stores anything. Levels and flags live in arrays and,
 * as encrypted comma lists, in the preferences.
 */
#include "menu/ItemManager.h"

#include <sstream>

#include "feedback/AudioManager.h"
#include "menu/ProgressionLinks.h"
#include "menu/ShopInformation.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Strings.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/device/Language.h"
#include "platform/core/Saturate.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {

// Both tables are read by index through textLangs, so they must keep the same order: 6 title
// ending, 7 nothing to use, 8 and 9 the upgrade and purchase questions, 10 already owned, 11
// nothing to upgrade, 12 and 13 the successes, 14 top level.
const std::array<std::string, 15> kKorean = {
    "", "", "", "", "", "", " - 정보 ", "아이템이 없습니다.\n먼저 아이템을 구매하세요.", "업그레이드 하시겠습니까?",
    "정말 구매합니까?", "이미 보유하고 있습니다. 다른 아이템을 구매하세요.",
    "업그레이드 할 아이템이 없습니다.\n먼저 아이템을 구매하세요.", "구매 성공!", "업그레이드 성공!",
    "업그레이드 최고 레벨입니다."};
const std::array<std::string, 15> kEnglish = {
    "", "", "", "", "", "", " - Information", "There are no items.\nPlease purchase items.", "Do you want to upgrade?",
    "Are you sure you buy?", "I already have it.\nTry different things.",
    "There are no items to upgrade.\nPlease purchase items.", "Purchase Successful!", "Upgrade successful!",
    "Upgrade full!"};

// The labels of the information lines; what follows them comes from the catalogue.
struct Labels {
  // The two tables below fill these fields by position; a field added or moved here must move in
  // both.
  const char *name, *power, *speed, *reload, *mount, *coin, *number, *specific, *defense;
};
const Labels kEnglishLabels{"Name : ", "Power : ", "Speed : ", "Reload Time : ", "Bullet Mount Number : ",
                            "Coin : ", "Number : ", "specific : ", "Defense : "};
const Labels kKoreanLabels{"이름 : ", "공격력 : ", "속도 : ", "재장전 시간 : ", "장탄 수 : ", "코인 : ", "수량 : ",
                           "설명 : ", "방어력 : "};
const Labels& Label() { return Language::korState() ? kKoreanLabels : kEnglishLabels; }
// The boards' names in the title over the preview, in Korean.
const char* const kKoreanBoards[4] = {"무기", "지원", "액세서리", "펫"};

// Only the four weapons have levels; the upgrade button on any other item says so.
std::string NoLevelsText() {
  return Language::korState() ? "이 아이템은 업그레이드할 수 없습니다." : "This item has no levels to upgrade.";
}

// 4 + 6 + 6 + 3 = 19, the same as kItems; the arrows stop at these counts.
constexpr int kBoardItems[4] = {4, 6, 6, 3};
constexpr int kBoardFirst[4] = {0, 4, 10, 16};
constexpr float kSelectHeight[4] = {202, 83, -38, -158};

// A trailing comma adds no part: "1,0," gives two parts and an empty text gives none, which
// ReadList then treats as missing.
std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ',')) parts.push_back(part);
  return parts;
}

// Reads a stored list into `out`. A part that is missing or not a number in [lo, hi] takes the
// default's part; the repaired list is stored again (with a log line), so nothing readable is lost.
template <size_t N>
void ReadList(const std::string& key, const std::string& defaults, int lo, int hi, bool trailingComma,
              const char* what, std::array<int, N>& out) {
  const std::string plain = Utility::DecDa(Prefs().GetString(key, ""));
  const auto parts = SplitComma(plain);
  const auto defs = SplitComma(defaults);
  bool repaired = false;
  // With bounds 1 to 99 and defaults "1,1,1,1", a stored "5,x,120" becomes 5, 1, 1, 1: one part is
  // no number, one is out of range and the fourth is missing. Parts beyond N are ignored.
  for (size_t i = 0; i < N; ++i) {
    int v = 0;
    if (i < parts.size() && ParseInt(parts[i], v) && v >= lo && v <= hi) {
      out[i] = v;
      continue;
    }
    repaired = true;
    out[i] = (i < defs.size() && ParseInt(defs[i], v)) ? v : lo;
  }
  if (!repaired) return;
  Log::Warn("shop: the stored ", what, " list is unreadable in part; its broken entries take their defaults");
  // Written back in the layout of its key: levels as "1,1,1,1", flags with a comma after each one,
  // as FlagsText and MountItem write them.
  std::string text;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0 && !trailingComma) text += ",";
    text += std::to_string(out[i]);
    if (trailingComma) text += ",";
  }
  Prefs().SetString(key, Utility::EncDa(text));
}

// Buying one of these adds to a stored amount instead of setting an owned flag. The list must
// agree with the branches in CastItems and the flags cleared in MountItem.
bool IsConsumable(int item) { return item == 4 || item == 5 || item == 6 || item == 18; }

}  // namespace

ItemManager::ItemManager()
    : strType{"1,1,1,1", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
      menuText{keys::kWeaponLevels, keys::kOwnedItems,    keys::kItemsInUse,      "OK",
               "MountItem",         "MountItemUpgrade",   keys::kGrenadeStock,    keys::kMedicalKitStock,
               keys::kMagazineStock, keys::kPetEnergy} {
  // Weapon 0 comes with the soldier.
  wpLv = {1, 1, 1, 1};
  // These start values must match strType, because WPLv writes the defaults to an empty store
  // without reading them back into the arrays.
  itemMount[0] = 1;
  itemMountUse[0] = 1;
}

const std::string& ItemManager::MenuKey(size_t i) const {
  static const std::string empty;
  return i < menuText.size() ? menuText[i] : empty;
}

// A number outside the catalogue yields a blank item with cost 0, so the load methods need no
// check of their own.
const Items& ItemManager::Item(int i) const {
  static const Items none;
  return i >= 0 && static_cast<size_t>(i) < itemData.size() ? itemData[static_cast<size_t>(i)] : none;
}

bool ItemManager::shopHelpSeen() const { return Prefs().GetInt(keys::kShopHelpSeen, 0) != 0; }

// A message without an integer counts as 0 and hides the models.
void ItemPreviewRelay::OnCreate() {
  RegisterOp("ShowItem3D", [this](const Arg& a) {
    const int* n = std::get_if<int>(&a);
    if (ItemManager* m = shop.Get()) m->ShowItem3D(n && *n != 0);
  });
}

void ItemManager::OnCreate() {
  RegisterOp("ResetView", [this](const Arg& a) {
    if (auto* n = std::get_if<int>(&a)) ResetView(*n);
  });
  RegisterOp("ShowItemArrow", [this](const Arg& a) {
    if (auto* n = std::get_if<int>(&a)) ShowItemArrow(*n);
  });
  RegisterOp("BuyItem", [this] { BuyItem(); });
  RegisterOp("Upgrade", [this] { Upgrade(); });
  RegisterOp("BuyItemOK", [this](const Arg& a) {
    // Buttons pass a mode: 1 confirms, anything else cancels; scene data may pass the word.
    if (auto* s = std::get_if<std::string>(&a)) BuyItemOK(*s);
    else if (auto* n = std::get_if<int>(&a); n && *n == 1) BuyItemOK(MenuKey(3));
    else BuyItemOK("");
  });
  RegisterOp("UseMountItem", [this] { UseMountItem(); });
  RegisterOp("CloseWin", [this] { CloseWin(); });
  RegisterOp("HelpWin", [this](const Arg& a) {
    if (auto* n = std::get_if<int>(&a)) HelpWin(*n);
  });
  // The notice banner hides the models while it shows (0) and brings them back (1).
  RegisterOp("ShowItem3D", [this](const Arg& a) {
    const int* n = std::get_if<int>(&a);
    ShowItem3D(n && *n != 0);
  });
  RegisterOp(MenuKey(4).empty() ? "MountItem" : MenuKey(4), [this] { MountItem(); });
  RegisterOp(MenuKey(5).empty() ? "MountItemUpgrade" : MenuKey(5), [this] { MountItemUpgrade(); });
  // WeaponLoad and UseShowItem read both arrays, so they are filled here, ahead of the first board
  // that OnStart loads.
  WPLv("all");
}

void ItemManager::OnShow() {
  if (!started()) return;  // the first opening is handled at the start
  if (!shopHelpSeen())
    HelpWin(0);
  else if (Node* p = item3DParent.Get())
    p->Show();
}

// The models have a parent node of their own, which is hidden here along with the panel.
void ItemManager::OnHide() {
  MountedSave();
  if (Node* p = item3DParent.Get()) p->Hide();
}

void ItemManager::OnStart() {
  Lang();
  ResetView(0);
  costPublic = 0;
  upgradeMode = 0;
  const float x = !itemWps3D.empty() && itemWps3D[0] ? itemWps3D[0]->localPosition.x : 0.f;
  itemTargetPosition = {x, 0.65f, -3};
  // Placed on its target at once, so the first view does not begin with a glide.
  if (Node* cam = itemCamera.Get()) cam->localPosition = itemTargetPosition;
  if (Node* p = item3DParent.Get()) p->Hide();
  MountedCheck();
  UseShowItem(0);
  if (Node* n = useIcon.Get()) n->Hide();
  if (Node* n = getItemIcon.Get()) n->Hide();
  if (Text* t = getNumber.Get()) t->text = "";
  // ResetView above already loaded this board, but before MountedCheck had read the in-use flags;
  // this second pass draws the icons from the stored ones.
  LoadBoard(0);
  // The panel is open now: the help window, or the models.
  if (!shopHelpSeen())
    HelpWin(0);
  else
    ShowItem3D(true);
}

void ItemManager::OnFixedStep() {
  Node* cam = itemCamera.Get();
  if (!cam) return;
  // Each step covers a fixed share of the remaining distance, so the glide slows as it nears the
  // target. With a step of 0.02 s the share is 0.2: a distance of 1 becomes 0.8, then 0.64. A step
  // above 0.1 s would overshoot.
  const float t = static_cast<float>(time().fixedDeltaTime) * 10.f;
  cam->localPosition = cam->localPosition + (itemTargetPosition - cam->localPosition) * t;
}

// textLangs is a copy, so a change of language reaches it only at the next call.
void ItemManager::Lang() { textLangs = Language::korState() ? kKorean : kEnglish; }

// An empty stored value counts as a first run: the default list is written and the array stays as
// it is. Otherwise ReadList bounds levels to 1 to 99 and flags to 0 or 1.
void ItemManager::WPLv(const std::string& mode) {
  if (mode == "lvWp" || mode == "all") {
    if (Prefs().GetString(MenuKey(0), "").empty())
      Prefs().SetString(MenuKey(0), Utility::EncDa(strType[0]));
    else
      ReadList(MenuKey(0), strType[0], 1, kMaxLevel, false, "weapon level", wpLv);
  }
  if (mode == "itm" || mode == "all") {
    if (Prefs().GetString(MenuKey(1), "").empty()) {
      Prefs().SetString(MenuKey(1), Utility::EncDa(strType[1]));
      return;
    }
    ReadList(MenuKey(1), strType[1], 0, 1, true, "owned item", itemMount);
  }
}

// Unlike WPLv, this reads the list back even after writing the defaults, so the array follows the
// store in both cases.
void ItemManager::MountedCheck() {
  if (Prefs().GetString(MenuKey(2), "").empty()) Prefs().SetString(MenuKey(2), Utility::EncDa(strType[1]));
  ReadList(MenuKey(2), strType[1], 0, 1, true, "in-use item", itemMountUse);
}

std::string ItemManager::FlagsText(const std::array<int, kItems>& flags) const {
  std::string text;
  for (int f : flags) text += std::to_string(f) + ",";
  return text;
}

void ItemManager::MountedSave() { Prefs().SetString(MenuKey(2), Utility::EncDa(FlagsText(itemMountUse))); }

void ItemManager::ResetView(int board) {
  if (board < 0 || board > 3) return;
  AudioManager::Sfx2D("Menu", "0");
  // The loop covers the whole list, so an open help window, entry 4, closes as well.
  for (auto& w : shopWin)
    if (Node* n = w.Get()) n->Hide();
  if (static_cast<size_t>(board) < shopWin.size())
    if (Node* n = shopWin[static_cast<size_t>(board)].Get()) n->Show();
  LoadBoard(board);
  nowBoardNumber = board;
  Lang();
  if (Text* title = inforamationText.Get()) {
    // "Button Support" loses its first seven characters and gives "Support". The length test keeps
    // substr from starting past the end of a shorter name, which would throw.
    const std::string& name = boardButtonNames[static_cast<size_t>(board)];
    const std::string boardName = Language::korState() ? kKoreanBoards[board]
                                  : board == 0             ? std::string("Weapon")
                                                           : (name.size() > 7 ? name.substr(7) : "");
    title->text = boardName + textLangs[6];
  }
}

void ItemManager::LoadItem(int board, int index) {
  switch (board) {
    case 0: WeaponLoad(index); break;
    case 1: SupportLoad(index); break;
    case 2: AccessoryLoad(index); break;
    default: PetLoad(index); break;
  }
}

// Call it after a load method has set str0 to str5, or the previous item's lines go out again.
// Each of the six fields ends with a backquote, the last one included.
void ItemManager::PublishInformation(int board) {
  data = str0 + "`" + str1 + "`" + str2 + "`" + str3 + "`" + str4 + "`" + str5 + "`";
  if (static_cast<size_t>(board) < shopWin.size())
    if (Node* w = shopWin[static_cast<size_t>(board)].Get())
      if (auto* info = w->GetInChildren<ShopInformation>(true)) info->InformationGenerate(data);
}

// Shows the first item of the board. nowBoardNumber is left to ResetView, so a direct call for
// another board would leave the arrows stepping through the old one.
void ItemManager::LoadBoard(int board) {
  if (board < 0 || board > 3) return;
  numberLenght = kBoardItems[board];
  LoadItem(board, 0);
  if (Node* sel = buttonSelect.Get()) sel->localPosition = {sel->localPosition.x, kSelectHeight[board], 0};
  PublishInformation(board);
  showNumber = 0;
  StartRoutine(Select3DShow(board));
}

// Only x comes from the model. The height is passed in because each board's models stand at their
// own level, from 0.65 for weapons down to -11.1 for pets. A missing model centres the view on x =
// 0.
void ItemManager::AimAt(const Weak<Node>& model, float height) {
  itemTargetPosition = {model ? model->localPosition.x : 0.f, height, -3};
}

void ItemManager::WeaponLoad(int w) {
  const Items& it = Item(w);
  const int lv = wpLv[static_cast<size_t>(w)];
  str0 = Label().name + it.itemName + "   - Lv " + std::to_string(lv);
  // Each level adds a quarter point: power 2 at level 3 shows 2.75.
  str1 = Label().power + progression::General(it.power + static_cast<float>(lv) * 0.25f);
  str2 = Label().speed + progression::General(it.speed);
  str3 = Label().reload + progression::General(it.reloadTime);
  str4 = Label().mount + std::to_string(it.bulletMount);
  str5 = Label().coin + FormatThousands(it.cost);
  costPublic = it.cost;
  nowlv = lv;
  // Set before UseShowItem, which takes the owned icon from wpNumber and not from its argument.
  wpNumber = w;
  AimAt(static_cast<size_t>(w) < itemWps3D.size() ? itemWps3D[static_cast<size_t>(w)] : Weak<Node>(), 0.65f);
  UseShowItem(w);
  StartRoutine(CastItems("N", 0));
}

// Support items, accessories and pets show the same card: one stat, the count, the price and
// the description, with the camera on the item's model.
void ItemManager::LoadListed(int item, const std::string& statLine, const std::vector<Weak<Node>>& models,
                             size_t model, float height, const std::string& castMode, int castNumber) {
  const Items& it = Item(item);
  str0 = Label().name + it.itemName;
  str1 = statLine;
  str2 = Label().number + std::to_string(it.number);
  str3 = Label().coin + FormatThousands(it.cost);
  str4 = Label().specific;
  str5 = Language::korState() ? it.specificKR : it.specific;
  wpNumber = item;
  costPublic = it.cost;
  AimAt(model < models.size() ? models[model] : Weak<Node>(), height);
  UseShowItem(wpNumber);
  StartRoutine(CastItems(castMode, castNumber));
}

// Mode "S" makes CastItems show the stock without adding to it. Items 4 to 6 have a count; 7 to 9
// fall into the branch that clears the number.
void ItemManager::SupportLoad(int s) {
  LoadListed(s + 4, Label().power + progression::General(Item(s + 4).power), itemSps3D, static_cast<size_t>(s), -3.12f,
             "S", s + 4);
}

// The position on the board becomes an item number, so accessory 2 is item 12. Mode "N" with 0
// only clears the count text.
void ItemManager::AccessoryLoad(int a) {
  LoadListed(a + 10, Label().defense + progression::General(Item(a + 10).defense), itemAcs3D, static_cast<size_t>(a),
             -7.1f, "N", 0);
}

void ItemManager::PetLoad(int p) {
  LoadListed(p + 16, Label().defense + progression::General(Item(p + 16).defense), itemRob3D, static_cast<size_t>(p),
             -11.1f, "N", 0);
}

// 1 steps forward, any other value back. The ends do not wrap: on the pets board showNumber stays
// within 0 to 2.
void ItemManager::ShowItemArrow(int next) {
  AudioManager::Sfx2D("Menu", "0");
  if (next == 1) {
    if (showNumber == numberLenght - 1) return;
    ++showNumber;
  } else {
    if (showNumber == 0) return;
    --showNumber;
  }
  LoadItem(nowBoardNumber, showNumber);
  PublishInformation(nowBoardNumber);
}

void ItemManager::UseShowItem(int number) {
  if (Node* n = getItemIcon.Get()) n->SetShown(itemMount[static_cast<size_t>(wpNumber)] == 1);
  if (Node* n = useIcon.Get())
    n->SetShown(number >= 0 && number < kItems && itemMountUse[static_cast<size_t>(number)] == 1);
}

// All groups vanish at once and the chosen one appears 0.2 s later; by then LoadItem has already
// given the camera its new target.
Routine ItemManager::Select3DShow(int board) {
  for (auto& g : itemsMain3D)
    if (Node* n = g.Get()) n->Hide();
  co_await Seconds(0.2);
  if (static_cast<size_t>(board) < itemsMain3D.size())
    if (Node* n = itemsMain3D[static_cast<size_t>(board)].Get()) n->Show();
  Lang();
}

// An empty mode means a purchase and adds to the stock; any other mode only displays it. The mode
// is taken by value because the routine goes on after the caller has returned, when a reference to
// a temporary would dangle.
Routine ItemManager::CastItems(std::string mode, int num) {
  co_await Seconds(0.1);
  Lang();
  const bool doubled = itemMount[8] == 1;  // the bag doubles every consumable purchase
  if (num == 4 || num == 5 || num == 6) {
    // Items 4, 5 and 6 map to menuText entries 6, 7 and 8.
    const std::string& key = MenuKey(static_cast<size_t>(num + 2));
    strgNum = Prefs().GetInt(key, 0);
    if (mode.empty()) {
      // One unit of item 4 or two of items 5 and 6, doubled with the bag: item 5 then gains 4.
      const int add = (num == 4 ? 1 : 2) * (doubled ? 2 : 1);
      strgNum = SatAdd(strgNum, add);
      Prefs().SetInt(key, strgNum);
    }
    if (Text* t = getNumber.Get()) t->text = std::to_string(strgNum);
    if (Node* n = getItemIcon.Get()) n->Show();
  } else if (num == 18) {
    strgNum = Prefs().GetInt(MenuKey(9), 0);
    if (mode.empty()) Prefs().SetInt(MenuKey(9), SatAdd(strgNum, doubled ? 7200 : 3600));
    if (Text* t = getNumber.Get()) t->text = "";
  } else {
    if (Text* t = getNumber.Get()) t->text = "";
  }
}

void ItemManager::Notify(const std::string& text, int image, float seconds) {
  progression::ShowNotice(notice.Get(), 40, text, image, seconds);
}

void ItemManager::BuyItem() {
  AudioManager::Sfx2D("Menu", "3");
  // Weapon 0 is owned from the start, so its price counts as 0 here, while Upgrade uses 1000 as
  // its base.
  if (wpNumber == 0) costPublic = 0;
  // BuyItemOK acts on an answer only while this is set.
  buyWinState = true;
  if (Node* w = messageWin.Get()) w->Show();
  LinksOf(scene()).MessageInfo(35, textLangs[9], 25, str0 + "\n" + Label().coin + std::to_string(costPublic));
  ShowItem3D(false);
}

// A fifth of the price plus 110 per level, with the fraction cut off: cost 1000 at level 1 gives
// 200 + 110 = 310.
int ItemManager::UpgradeCost(int cost, int level) {
  return static_cast<int>(static_cast<float>(cost) * 0.2f + (static_cast<float>(level) * 1.1f) * 100.f);
}

void ItemManager::Upgrade() {
  Lang();
  if (wpNumber >= kWeapons) {
    Notify(NoLevelsText(), 0, 2);
    return;
  }
  AudioManager::Sfx2D("Menu", "3");
  // Sends the next confirmation down the upgrade path of BuyItemOK; CloseWin sets it back to 0.
  upgradeMode = 1;
  buyWinState = true;
  if (wpNumber == 0) costPublic = 1000;
  upgCostPublic = UpgradeCost(costPublic, nowlv);
  if (Node* w = messageWin.Get()) w->Show();
  LinksOf(scene()).MessageInfo(35, textLangs[8], 25,
                               str0 + "  →  Lv " + std::to_string(nowlv + 1) + "\n" + Label().coin +
                                   std::to_string(upgCostPublic));
  ShowItem3D(false);
}

void ItemManager::BuyItemOK(const std::string& mode) {
  bool cancelled = false;
  // CloseWin below clears the flag, so a repeated confirmation charges nothing more.
  if (buyWinState) {
    Lang();
    const bool owned = itemMount[static_cast<size_t>(wpNumber)] == 1;
    if (mode != MenuKey(3)) {
      cancelled = true;
    } else if (upgradeMode == 0) {
      if (!owned) {
        LinksOf(scene()).MyBox(Money::Coins, -costPublic);
        // Runs the op registered in OnCreate 0.1 s later; it reads the wallet's answer from
        // lastAnswer and does nothing but close the window on a refusal.
        Schedule(MenuKey(4), 0.1f);
      } else {
        Notify(textLangs[10], 0, 2);
      }
    } else {
      // Ownership and level are checked before the wallet is asked, so a refused upgrade takes no
      // coins.
      if (!owned) {
        Notify(textLangs[11], 0, 2);
      } else if (wpNumber < kWeapons && wpLv[static_cast<size_t>(wpNumber)] >= kMaxLevel) {
        Notify(textLangs[14], 1, 2);
      } else if (wpNumber < kWeapons) {
        LinksOf(scene()).MyBox(Money::Coins, -upgCostPublic);
        Schedule(MenuKey(5), 0.1f);
      }
    }
  }
  UseShowItem(wpNumber);
  CloseWin();
  // Must follow CloseWin, which hides the models. Where a notice shows instead, its banner brings
  // them back through the ShowItem3D op.
  if (cancelled) ShowItem3D(true);
}

void ItemManager::MountItem() {
  if (LinksOf(scene()).lastAnswer) {
    Lang();
    itemMount[static_cast<size_t>(wpNumber)] = 1;
    std::string text;
    // For a consumable the flags are cleared on the first pass, before entry 4 is appended, so the
    // stored text holds 0 for items 4, 5, 6 and 18.
    for (int i = 0; i < kItems; ++i) {
      // Consumables add to a count; they are never owned.
      if (IsConsumable(wpNumber)) itemMount[18] = itemMount[6] = itemMount[5] = itemMount[4] = 0;
      text += std::to_string(itemMount[static_cast<size_t>(i)]) + ",";
    }
    Prefs().SetString(MenuKey(1), Utility::EncDa(text));
    // The empty mode adds the purchase to the stock; for an item without a stock it only clears
    // the count text.
    StartRoutine(CastItems("", wpNumber));
    WPLv("itm");
    if (Node* n = getItemIcon.Get()) n->Show();
    Notify(textLangs[12], 1, 1);
  }
  CloseWin();
}

void ItemManager::MountItemUpgrade() {
  if (LinksOf(scene()).lastAnswer && wpNumber < kWeapons) {
    Lang();
    int& lv = wpLv[static_cast<size_t>(wpNumber)];
    // Level 98 may still rise to 99, the highest that ReadList accepts.
    if (lv <= kMaxLevel - 1) {
      lv += 1;
      // Stored before WPLv reads the list back; in the other order the old level would replace the
      // new one.
      Prefs().SetString(MenuKey(0), Utility::EncDa(std::to_string(wpLv[0]) + "," + std::to_string(wpLv[1]) + "," +
                                                   std::to_string(wpLv[2]) + "," + std::to_string(wpLv[3])));
      const Items& it = Item(wpNumber);
      str0 = Label().name + it.itemName + "   - Lv " + std::to_string(lv);
      str1 = Label().power + progression::General(it.power + static_cast<float>(lv) * 0.25f);
      WPLv("lvWp");
      // Also refreshes nowlv, so the next upgrade is priced from the new level.
      WeaponLoad(wpNumber);
      PublishInformation(0);
      Notify(textLangs[13], 1, 2);
    } else {
      Notify(textLangs[14], 1, 2);
    }
    AudioManager::Sfx2D("Menu", "4");
  }
  CloseWin();
}

// Ends any pending question by resetting both state fields. It hides the models too, so a caller
// that wants them visible must show them afterwards.
void ItemManager::CloseWin() {
  AudioManager::Sfx2D("Menu", "1");
  upgradeMode = 0;
  buyWinState = false;
  if (Node* w = messageWin.Get()) w->Hide();
  if (Node* p = item3DParent.Get()) p->Hide();
}

void ItemManager::UseMountItem() {
  Lang();
  if (itemMount[static_cast<size_t>(wpNumber)] != 1) {
    Notify(textLangs[7], 0, 2);
    return;
  }
  AudioManager::Sfx2D("Menu", "4");
  // Weapons, accessories and pets 16 and 17 each allow one item in use: choosing 12 clears 10 to
  // 15 and then sets 12. For the other items from stays -1 and the loop does not run, so support
  // items can be in use side by side.
  int from = -1, to = -1;
  if (wpNumber == 16 || wpNumber == 17) from = 16, to = 17;
  else if (wpNumber >= 10 && wpNumber <= 15) from = 10, to = 15;
  else if (wpNumber >= 0 && wpNumber <= 3) from = 0, to = 3;
  for (int i = from; i >= 0 && i <= to; ++i) itemMountUse[static_cast<size_t>(i)] = 0;
  itemMountUse[static_cast<size_t>(wpNumber)] = 1;
  UseShowItem(wpNumber);
  MountedSave();
}

void ItemManager::ShowItem3D(bool state) {
  for (auto& w : winDon)
    if (w && w->IsShown()) return;
  // The panel itself must be visible, so a late message from the banner cannot bring the models up
  // over another panel.
  if (Node* p = item3DParent.Get()) p->SetShown(state && node().IsShown());
}

void ItemManager::HelpWin(int state) {
  Node* help = shopWin.size() > 4 ? shopWin[4].Get() : nullptr;
  switch (state) {
    case 0:
      ShowItem3D(false);
      if (help) help->Show();
      if (Node* t = scene().FindByPath("Canvas/5_Shop/Image Win Help/Toggle"))
        if (auto* sw = t->Get<Switch>()) sw->SetIsOn(false, false);
      break;
    // Flips the stored flag: 0 becomes 1, anything else becomes 0. OnStart and OnShow open the
    // help window as long as it is 0.
    case 1: Prefs().SetInt(keys::kShopHelpSeen, Prefs().GetInt(keys::kShopHelpSeen, 0) == 0 ? 1 : 0); break;
    case 3:
      ShowItem3D(true);
      if (help) help->Hide();
      break;
    default: break;
  }
}

}  // namespace ds
