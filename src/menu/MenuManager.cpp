/*
 * Runs the menu scene: OnCreate publishes the operations and fills the scene's links, then OnStart
 * loads the profile, folds in the results of the last play and restores the panels. The balance
 * texts serve as the wallet's working copy; MyBox parses them, applies a change, stores both
 * balances encoded and leaves the outcome in buyState for the caller. Rewards cross scenes in
 * MenuState and are paid by LoadPocket shortly after loading. Play leads through its checks to
 * Fade, which darkens the screen and loads scene 2. Panel changes are followed by DustVisible, and
 * BackKey closes one panel per call.
 */
#include "menu/MenuManager.h"

#include "state/LevelState.h"
#include "services/GameServices.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "feedback/AudioManager.h"
#include "feedback/Notice.h"
#include "menu/CountChance.h"
#include "menu/Request.h"
#include "state/MenuState.h"
#include "menu/MessageWin.h"
#include "menu/ProgressionLinks.h"
#include "menu/StageManager.h"
#include "persistence/HanConvCode.h"
#include "persistence/LevelHandover.h"
#include "persistence/ProfileCheck.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/device/Clock.h"
#include "platform/device/Language.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "state/PlayerState.h"

namespace ds {

Weak<MenuManager> MenuManager::instance;

namespace {

// The static reference is not tied to one scene's lifetime, so it is cleared along with the other
// registered process state.
const bool g_reg = ProcessState::Register([] { MenuManager::instance.Reset(); });

const char* const kTextsKo[10] = {
    "진행할 의뢰를 먼저 선택하세요.",
    "키가 필요합니다. 키를 클릭해 보세요.",
    "축하합니다. \n모든 창고의 좀비 청소를 완료했습니다. 다음 프레스티지에 도전해 보세요.",
    "의뢰 게시판은 계속 진행 할 수 있습니다.",
    "새로고침 완료~~",
    "접속해 주셔서 감사합니다.\n일일 접속 보상 +1 골드.",
    " 골드 보상과 새로운 뷰 모드가 활성화되었습니다.",
    " 골드 보상!!",
    "업적 달성!!\n +",
    "골드 충전!!",
};
const char* const kTextsEn[10] = {
    "Please select a request first.",
    "Please purchase key. Click key icon",
    "Congratulations.\nYou have passed all stages. You can challenge the prestige.",
    "Quest boards can continue to challenge.",
    "Congratulation!\nRefresh Success.",
    "Good Day.\nDaily access reward. +1 Gold",
    " Gold reward and 3D View unlock.",
    " Gold reward",
    "Achievement!\n +",
    "Gold is charged!",
};

// A number past the ends of int is held there: a huge stored balance must not read as 0.
int IntOf(const std::string& s, int def = 0) {
  // "3,000,000,000" comes back as 2147483647, while text that ParseBalance refuses gives def.
  long long v = 0;
  if (!ParseBalance(s, v)) return def;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

Node* FindNamed(Scene& scene, const std::string& name) {
  Node* found = nullptr;
  for (auto& root : scene.Roots())
    root->ForEachDescendant([&](Node& n) {
      // The callback cannot stop the walk, so testing found keeps the first match instead of the
      // last.
      if (!found && n.name == name) found = &n;
    });
  return found;
}

// Uses the codec component when there is one, else the static codec with the current digit
// settings. DigitDecode makes the same choice; change the two together, or stored balances may no
// longer read back.
std::string DigitEncode(const std::string& number) {
  if (HanConvCode::instance) {
    std::string copy = number;
    return HanConvCode::instance->HanConvCodeEn(copy);
  }
  return HanConvCode::Encode(CurrentCodecSettings().digits, number);
}

std::string DigitDecode(const std::string& stored) {
  if (HanConvCode::instance) {
    std::string copy = stored;
    return HanConvCode::instance->HanConvCodeDe(copy);
  }
  return HanConvCode::Decode(CurrentCodecSettings().digits, stored);
}

Vec4 Blend(Vec4 a, Vec4 b, float t) {
  // A fade's last step usually overshoots, for example to 1.03; clamping makes it end exactly on
  // b.
  t = std::min(1.f, std::max(0.f, t));
  return a + (b - a) * t;
}

}  // namespace

// Accepts an optional sign and digits, with commas anywhere: "1,234" gives 1234 and "-5" gives -5.
// Empty text, a lone sign or any other character returns false, and out is then left untouched.
bool ParseBalance(const std::string& text, long long& out) {
  std::string s;
  for (char c : text)
    if (c != ',') s += c;
  if (s.empty()) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    // Tested before multiplying, because signed overflow is undefined. Any v that passes still has
    // room for v * 10 + 9; the price is that the last few values below LLONG_MAX are refused too.
    if (v > (LLONG_MAX - 9) / 10) return false;
    v = v * 10 + (s[i] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

bool MenuManager::Shown(const Weak<Node>& n) { return n && n->IsShown(); }

void MenuManager::OnCreate() {
  MenuState::nowScene = 1;
  instance = this;
  // The progression panels reach the wallet and the message window through the scene's links;
  // links their own content already set (a window of the shop's own) are kept.
  ProgressionLinks& links = LinksOf(scene());
  // Returning buyState right after MyBox tells the panel whether its purchase went through. Any
  // currency other than Coins is treated as gold.
  if (!links.myBox)
    links.myBox = [this](Money money, int data) {
      MyBox(money == Money::Coins ? ehs[0] : ehs[1], data);
      return buyState;
    };
  // Opens the message window before it is filled. The result is null when there is no window or
  // its node carries no MessageWin, and the links below then do nothing.
  auto window = [this]() -> MessageWin* {
    if (!messageWin) return nullptr;
    messageWin->Show();
    DustVisible();
    return messageWin->Get<MessageWin>();
  };
  if (!links.messageInfo)
    links.messageInfo = [window](int a, const std::string& info, int b, const std::string& item) {
      if (MessageWin* w = window()) w->MessageInfo(a, info, b, item);
    };
  if (!links.showAdOffer)
    links.showAdOffer = [window](bool state, int size, const std::string& text) {
      if (MessageWin* w = window()) w->ShowAdOffer(state, size, text);
    };
  if (!links.prestigeConfirm)
    links.prestigeConfirm = [window] {
      if (MessageWin* w = window()) w->Prestige(0);
    };
  RegisterOp("LoadPocket", [this] { LoadPocket(); });
  // Arms the held back key again; BackKey schedules this operation each time it runs.
  RegisterOp("WaitBack", [this] { backState = true; });
  // A missing argument, or one that is not an int, counts as 0, so a bare "Play" or "Quit" message
  // runs mode 0.
  auto intOp = [this](const char* name, void (MenuManager::*fn)(int)) {
    RegisterOp(name, [this, fn](const Arg& a) {
      const int* m = std::get_if<int>(&a);
      (this->*fn)(m ? *m : 0);
    });
  };
  // Unlike intOp, a message without a float is dropped: falling back to 0 would mute a volume.
  auto floatOp = [this](const char* name, void (MenuManager::*fn)(float)) {
    RegisterOp(name, [this, fn](const Arg& a) {
      if (const float* v = std::get_if<float>(&a)) (this->*fn)(*v);
    });
  };
  intOp("Play", &MenuManager::Play);
  intOp("Quit", &MenuManager::Quit);
  intOp("ViewChange", &MenuManager::ViewChange);
  intOp("GUse", &MenuManager::GUse);
  intOp("ChargeKey", &MenuManager::ChargeKey);
  intOp("GUseOutside", &MenuManager::GUseOutside);
  intOp("SurvivalPlay", &MenuManager::SurvivalPlay);
  RegisterOp("MainMenu", [this] { MainMenu(); });
  RegisterOp("CloseMenu", [this] { CloseMenu(); });
  RegisterOp("OptionMenu", [this] { OptionMenu(); });
  RegisterOp("QuestBoard", [this] { QuestBoard(); });
  RegisterOp("Information", [this] { Information(); });
  RegisterOp("Shop", [this] { Shop(); });
  RegisterOp("PurchaseItem", [this] { PurchaseItem(); });
  floatOp("SetMasterVolume", &MenuManager::SetMasterVolume);
  floatOp("SetMusicVolume", &MenuManager::SetMusicVolume);
  floatOp("SetSfxVolume", &MenuManager::SetSfxVolume);
  // The sound may be named by text or by number; the int 2 plays "2".
  RegisterOp("SoundPlay", [this](const Arg& a) {
    if (const std::string* s = std::get_if<std::string>(&a)) SoundPlay(*s);
    if (const int* n = std::get_if<int>(&a)) SoundPlay(std::to_string(*n));
  });
}

void MenuManager::SendOwn(const std::string& op) { node().Send(op); }

// Lang comes first because notices take their wording from texts. LoadPlayerInfo also runs
// Readfpqpf and schedules LoadPocket, so the profile is ready before the panels are restored.
// DustVisible comes last, to see which panels ended up open.
void MenuManager::OnStart() {
  Lang();
  // The time scale belongs to the engine rather than to the scene, so a value set during play
  // could otherwise still apply here.
  engine().time().timeScale = 1;
  if (AudioManager* am = AudioManager::instance) {
    if (volumeSliders[0]) volumeSliders[0]->SetValue(am->masterVolumePercent, false);
    if (volumeSliders[1]) volumeSliders[1]->SetValue(am->musicVolumePercent, false);
    if (volumeSliders[2]) volumeSliders[2]->SetValue(am->sfxVolumePercent, false);
  }
  Request::EnsureCards(PlayerState::playerLvStatic);
  SendOwn("DailyReward");
  LoadPlayerInfo();
  // The prestige badge's component loads the level; without one the level is still read.
  if (node().Send("PrestigeUI") == 0) MenuState::prestigeLv = Prefs().GetInt(Entry(4));
  if (MenuState::requestMode) QuestBoard();
  if (MenuState::stageSelect != 0 && stageSelect) stageSelect->Show();
  Node* open = FindNamed(scene(), "Button 3DeyeOpen");
  Node* close = FindNamed(scene(), "Button 3DeyeClose");
  // The two eye buttons are opposites: view mode 1 shows the open one, 0 the close one. ViewChange
  // applies the same rule.
  if (open) open->SetShown(MenuState::viewMode != 0);
  if (close) close->SetShown(MenuState::viewMode == 0);
  DustVisible();
}

void MenuManager::Lang() {
  const bool kor = Language::korState();
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = kor ? kTextsKo[i] : kTextsEn[i];
}

// Reads the displayed text, so it follows every MyBox call without going to the store; a missing
// or non-numeric text gives 0.
int MenuManager::Coins() const {
  long long v = 0;
  return zhdls && ParseBalance(zhdls->text, v) ? static_cast<int>(v) : 0;
}
int MenuManager::Gold() const {
  long long v = 0;
  return rhfem && ParseBalance(rhfem->text, v) ? static_cast<int>(v) : 0;
}

void MenuManager::ShowNotice(int fontSize, const std::string& text, int image, float time) {
  if (!notice) return;
  notice->Show();
  if (Notice* n = notice->Get<Notice>()) n->ShowNotice(fontSize, text, image, time);
}

// Korean has a separate wording for each currency; the other language uses Entry(1) for both.
void MenuManager::ShortageNotice(bool gold) {
  const std::string text = Language::korState() ? Entry(gold ? 23 : 24) : Entry(1);
  ShowNotice(40, text, 0, 2);
}

void MenuManager::ShowItem3D(bool show) {
  if (item3D) item3D->Send("ShowItem3D", show ? 1 : 0);
}

// Parses both texts, applies data to one balance, then rewrites and stores both. With 5 gold, -2
// leaves 3 and sets buyState; with 1 gold, -2 would give -1, so the balance stays 1 and buyState
// turns false. A mode that is neither key leaves buyState as it was, so callers should read it
// only after a real change.
void MenuManager::MyBox(const std::string& mode, int data) {
  long long coins = 0, gold = 0;
  // A text that is not a number reads as 0, so a damaged display cannot block the wallet.
  if (zhdls && !ParseBalance(zhdls->text, coins)) coins = 0;
  if (rhfem && !ParseBalance(rhfem->text, gold)) gold = 0;
  // Held within int before the casts below, so a huge displayed number cannot wrap into a
  // different balance.
  coins = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, coins));
  gold = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, gold));
  zhdlsNumber = static_cast<int>(coins);
  rhfemNumber = static_cast<int>(gold);
  Lang();
  // Gold is tested first, so if both keys were equal the change would go to gold.
  const bool isGold = mode == ehs[1];
  const bool isCoin = !isGold && mode == ehs[0];
  if (isGold || isCoin) {
    // The sum is made in 64 bits: two ints cannot overflow it, and the range test below sees the
    // true result.
    const long long old = isGold ? rhfemNumber : zhdlsNumber;
    const long long next = old + data;
    if (next < 0 || next > INT_MAX) {
      // A sum past the largest balance is refused like a shortage: nothing wraps around.
      if (next > INT_MAX) Log::Warn("wallet: a change of ", data, " would overflow the balance; refused");
      buyState = false;
      ShortageNotice(isGold);
    } else {
      (isGold ? rhfemNumber : zhdlsNumber) = static_cast<int>(next);
      buyState = true;
    }
  }
  // Pending pickups are dropped on every call, even a refused or display-only one. A caller that
  // wants to pay them must add them into data beforehand, as LoadPocket does.
  MenuState::addzhdls = 0;
  MenuState::addrhfem = 0;
  if (zhdls) zhdls->text = FormatThousands(zhdlsNumber);
  if (rhfem) rhfem->text = FormatThousands(rhfemNumber);
  PrefStore& p = Prefs();
  // One group keeps the two balances together in the store.
  PrefGroup wallet(p);
  // The separators are stored as well: 1234 is encoded as "1,234", and ParseBalance strips the
  // comma after decoding.
  p.SetString(ehs[0], DigitEncode(FormatThousands(zhdlsNumber)));
  p.SetString(ehs[1], DigitEncode(FormatThousands(rhfemNumber)));
}

// The marker picks one of three paths: Done reads the stored balances; a marker that is neither
// Done nor Reset, on a profile with progress, is repaired; everything else gets the starting
// profile. All three then continue with the pending reward and the level gain.
void MenuManager::LoadPlayerInfo() {
  PrefStore& p = Prefs();
  const FirstRunMarker marker = ReadFirstRunMarker(p, Entry(5));
  if (marker == FirstRunMarker::Done) {
    const int coins = IntOf(DigitDecode(p.GetString(ehs[0])));
    const int gold = IntOf(DigitDecode(p.GetString(ehs[1])));
    if (zhdls) zhdls->text = FormatThousands(coins);
    if (rhfem) rhfem->text = FormatThousands(gold);
    // A starting profile cut short by an older version (its marker, then nothing) gets the rest.
    if (MissingStartingValues()) {
      PrefGroup rest(p);
      FillStartingValues();
    }
  } else if (marker != FirstRunMarker::Reset && HasProgress(p)) {
    // A Reset marker does not come here even if progress is stored; it goes on to the starting
    // profile.
    RepairProfile();
  } else {
    if (marker == FirstRunMarker::Unreadable)
      Log::Warn("profile: the first-run marker cannot be read and nothing was earned yet; the starting profile is written");
    PrefGroup start(p);  // all of the starting profile, or none of it
    // This marker and the values below must stay in step with StartingValues, which repairs use to
    // find what is missing.
    p.SetString(Entry(5), Utility::EncDa("1"));
    p.SetInt(Entry(6), 1);
    p.SetInt(Entry(7), 0);
    p.SetInt(Entry(8), 20);
    p.SetInt(Entry(12) + "1", 1);
    p.SetInt(Entry(20), 0);
    p.SetInt(Entry(9), 3600);
    p.SetInt(keys::kVibrationOn, 1);
    p.SetInt(keys::kShakeOn, 1);
    // MyBox adds to whatever the text shows. Only a profile with a prestige level of at least 1
    // starts with coins.
    if (p.GetInt(Entry(4)) >= 1) MyBox(ehs[0], IntOf(Entry(17)));
    // This call stores the coin balance too, so both balance keys exist even when no coins were
    // granted.
    MyBox(ehs[1], IntOf(Entry(18)));
    handover::Save(p);  // the wallet took the hand-over's collected coins and gold
  }
  // The name must match a registered operation; an empty entry falls back to "LoadPocket". The
  // delay lets Readfpqpf, called next, finish first.
  Schedule(Entry(0).empty() ? "LoadPocket" : Entry(0), 0.1f);
  Readfpqpf();
}

// Pays the reward held in MenuState::tempCG as "kind:amount", where "g" is gold and "c" is coins.
// An amount that is missing, unreadable or not positive clears the reward unpaid; a positive
// amount of another kind stays where it is.
void MenuManager::LoadPocket() {
  // The wallet takes the reward and the hand-over lets go of it in one group: paid exactly once.
  PrefGroup paid;
  // A reference, so clearing it empties the shared state and the same reward is not paid by a
  // later call.
  std::string& cg = MenuState::tempCG;
  const auto colon = cg.find(':');
  const std::string kind = cg.substr(0, colon);
  const int amount = colon == std::string::npos ? 0 : IntOf(cg.substr(colon + 1));
  if (cg.empty()) {
    // "display" is meant to match neither balance key, so the texts are reformatted and stored
    // without a change.
    MyBox("display", 0);
  } else if (amount <= 0) {
    cg.clear();
  } else if (kind == "g") {
    // The sum is worked out before MyBox runs and zeroes addrhfem: "g:5" with 3 picked up pays 8.
    MyBox(ehs[1], SatAdd(amount, MenuState::addrhfem));
    cg.clear();
  } else if (kind == "c") {
    MyBox(ehs[0], SatAdd(amount, MenuState::addzhdls));
    cg.clear();
  }
  // Saved after the clearing above, so the stored hand-over no longer holds what was just paid.
  handover::Save(Prefs());
}

void MenuManager::RepairProfile() {
  PrefStore& p = Prefs();
  std::string error;
  // Taken before the first write below, so the copy holds the profile as it was found. A failed
  // copy is logged and does not stop the repair.
  const std::string copy = p.KeepCopy("before-repair", error);
  Log::Error("profile: the first-run marker cannot be read, but the profile holds progress: it is kept, ",
             copy.empty() ? "but no copy could be made (" + error + ")" : "a copy was kept as " + copy,
             ", and only the missing starting values are filled in");
  PrefGroup repair(p);
  p.SetString(Entry(5), Utility::EncDa("1"));
  // A stored balance is kept; a missing one gets what a starting profile would give.
  if (zhdls && p.HasKey(ehs[0])) zhdls->text = FormatThousands(IntOf(DigitDecode(p.GetString(ehs[0]))));
  if (rhfem && p.HasKey(ehs[1])) rhfem->text = FormatThousands(IntOf(DigitDecode(p.GetString(ehs[1]))));
  FillStartingValues();
}

// Lists the same keys and values that LoadPlayerInfo writes for a new profile; a starting value
// added in one place has to be added in the other.
std::vector<std::pair<std::string, int>> MenuManager::StartingValues() const {
  return {{Entry(6), 1},  {Entry(7), 0},    {Entry(8), 20},          {Entry(12) + "1", 1},
          {Entry(20), 0}, {Entry(9), 3600}, {keys::kVibrationOn, 1}, {keys::kShakeOn, 1}};
}

// Only an absent key counts as missing; a stored 0 is a valid value and is kept.
bool MenuManager::MissingStartingValues() const {
  PrefStore& p = Prefs();
  for (const auto& entry : StartingValues())
    if (!p.HasKey(entry.first)) return true;
  return !p.HasKey(ehs[0]) || !p.HasKey(ehs[1]);
}

// Writes absent keys only, so running it again changes nothing and earned values survive. Callers
// wrap it in a PrefGroup.
void MenuManager::FillStartingValues() {
  PrefStore& p = Prefs();
  for (const auto& [key, value] : StartingValues()) {
    if (p.HasKey(key)) continue;
    Log::Warn("profile: '", key, "' was missing; it starts at ", value);
    p.SetInt(key, value);
  }
  // Straight into the balance and its display: the wallet's MyBox would also drop the coins and
  // gold a pending reward still carries.
  auto fill = [&](const std::string& key, const Weak<Text>& shown, int amount, const char* what) {
    if (p.HasKey(key)) return;
    Log::Warn("profile: the ", what, " balance was missing; it starts at ", amount);
    if (shown) shown->text = FormatThousands(amount);
    p.SetString(key, DigitEncode(FormatThousands(amount)));
  };
  // Follows the rule for a new profile: coins only from prestige level 1 on, otherwise 0, and gold
  // in either case.
  fill(ehs[0], zhdls, p.GetInt(Entry(4)) >= 1 ? IntOf(Entry(17)) : 0, "coin");
  fill(ehs[1], rhfem, IntOf(Entry(18)), "gold");
}

// Adds the last play's experience and kills to the stored totals, raises the level when due, then
// derives the player's defence from the resulting level.
void MenuManager::Readfpqpf() {
  PrefStore& p = Prefs();
  PrefGroup counted(p);  // experience, level, threshold and kill total, with the hand-over
  int lv = p.GetInt(Entry(6));
  const int exp = p.GetInt(Entry(7));
  const int next = p.GetInt(Entry(8));
  p.SetInt(Entry(7), SatAdd(exp, MenuState::fpqpf));
  // One call gains at most one level, and level 99 is the last: 98 still passes the test, 99 does
  // not.
  if (lv <= 98 && MenuState::fpqpf > next) {
    const int nl = lv + 1;
    p.SetInt(Entry(6), nl);
    // The factor is 2 for the step to level 2 and 1 for later ones. From level 1 with a threshold
    // of 20 the next is 1 + 40 + 1 = 42; from level 2 it is 2.1 + 42 + 2 = 46.1, which SatInt
    // turns into an int.
    const int m = nl < 3 ? nl : 1;
    const float v =
        static_cast<float>(next) * 0.05f + static_cast<float>(static_cast<long long>(next) * m) + static_cast<float>(lv);
    p.SetInt(Entry(8), SatInt(v));
    MenuState::fpqpf = 0;
    lv = nl;
  }
  // Set after the level gain, so both player values already reflect the new level.
  PlayerState::playerLvStatic = lv;
  // The second part drops its fraction: level 3 gives 7.5, counted as 7, on top of three times
  // addDefenseValueStatic.
  PlayerState::defenseValueStatic =
      PlayerState::addDefenseValueStatic * static_cast<float>(lv) + static_cast<float>(static_cast<int>(lv * 2.5));
  Log::Info("방 : ", PlayerState::defenseValueStatic);
  // The level is appended to the text already there, so a second call in the same scene would add
  // the number twice.
  if (fpqpfTxt) fpqpfTxt->text += std::to_string(lv);
  const int kills = SatAdd(p.GetInt(Entry(10)), LevelState::dieNum);
  p.SetInt(Entry(10), kills);
  // The kills are now in the stored total; zeroing them before the hand-over is saved keeps them
  // from being counted again.
  LevelState::dieNum = 0;
  handover::Save(p);
  // The services keep the total play time and the kill and prestige achievements.
  GameServices::AddBestTime(p.GetInt(Entry(14)));
  GameServices::CheckKillAchievements(kills);
  GameServices::CheckPrestigeAchievements(p.GetInt(Entry(4)));
  // The locks go from the 101st kill on; exactly 100 leaves them in place.
  if (kills > 100) {
    if (Node* n = FindNamed(scene(), "Image keyLock")) n->Hide();
    if (Node* n = FindNamed(scene(), "Image questLock")) n->Hide();
  }
  SendOwn("ScoreCheck");
}

// Every mode is refused while countMin is 0 or less. Mode 0 is the stage play, mode 1 asks through
// the message window, and any other value is the request play. Only a path that reaches the end
// starts the fade.
void MenuManager::Play(int mode) {
  Lang();
  if (CountChance::countMin <= 0) {
    ShowNotice(40, texts[1], 0, 2);
    return;
  }
  if (mode == 0) {
    MenuState::surivalMode = false;
    // The first press opens the stage panel and stops there; a press with the panel already open,
    // or with no panel set, goes on to the fade.
    if (stageSelect && !stageSelect->IsShownSelf()) {
      stageSelect->Show();
      DustVisible();
      return;
    }
  } else if (mode == 1) {
    MenuState::surivalMode = true;
    if (messageWin) {
      messageWin->Show();
      if (MessageWin* w = messageWin->Get<MessageWin>()) w->SurvivalPlay(0);
    }
    DustVisible();
    // The fade does not start here: the SurvivalPlay operation takes the fee and starts it if the
    // fee was paid.
    return;
  } else if (!MenuState::requestMode || Request::requestShareClear > 3) {
    // Covers both refusals, no request mode and too many cleared; a count of 3 still plays, 4 does
    // not.
    ShowNotice(40, texts[0], 0, 2);
    return;
  }
  StartRoutine(Fade({0, 0, 0, 0}, {0, 0, 0, 1}, 0.5f));
}

// The time parameter hides the component's time(), hence this->time() in the body. It must be
// above 0, since the speed is its inverse: 0.5 gives 2, so a frame of 0.1 s advances the blend by
// 0.2.
Routine MenuManager::Fade(Vec4 from, Vec4 to, float time, int /*type*/) {
  fadeStarted_ = true;
  const float speed = 1.f / time;
  float percent = 0;
  if (fadePlan) fadePlan->node().Show();
  while (percent < 1) {
    percent += this->time().deltaTime * speed;
    if (fadePlan) fadePlan->color = Blend(from, to, percent);
    co_await NextFrame();
  }
  auto load = engine().LoadSceneInBackground(2);
  if (!load) co_return;
  // Holds the new scene back until the loop below releases it, so it cannot take over as soon as
  // its data is ready.
  load->allowActivation = false;
  float timer = 0;
  while (!load->isDone) {
    timer += this->time().deltaTime;
    // Both conditions are needed: the load must have reached 0.9, and at least one second must
    // have passed since it began, so a quick load still waits.
    if (load->progress >= 0.9f && timer >= 1) load->allowActivation = true;
    co_await NextFrame();
  }
}

Routine MenuManager::TitleHide() {
  co_await Seconds(2);
  float percent = 0;
  while (percent < 0.3f) {
    percent += time().deltaTime;
    if (title) title->color = Blend({1, 1, 1, 1}, {1, 1, 1, 0}, percent);
    co_await NextFrame();
  }
}

void MenuManager::MainMenu() {
  if (mainMenuHolder) mainMenuHolder->Show();
  if (optionMenuHolder) optionMenuHolder->Hide();
  MenuState::requestMode = false;
  for (auto* n : {&questBoard, &information, &shop, &stageSelect})
    if (*n) (*n)->Hide();
  // Cleared so that OnStart does not open the stage panel again the next time the menu loads.
  MenuState::stageSelect = 0;
  DustVisible();
  // closeInt silences one opening sound: it is 1 at creation and after CloseMenu, so the next
  // MainMenu call is quiet and sets it back to 0.
  if (closeInt == 0) SoundPlay("0");
  closeInt = 0;
}

void MenuManager::CloseMenu() {
  MainMenu();
  // Has to follow MainMenu, which resets closeInt to 0; set earlier, the value would be lost.
  closeInt = 1;
  SoundPlay("1");
}

void MenuManager::OptionMenu() {
  if (optionMenuHolder) optionMenuHolder->Show();
  MenuState::requestMode = false;
  if (questBoard) questBoard->Hide();
  SoundPlay("0");
}

void MenuManager::QuestBoard() {
  if (questBoard) questBoard->Show();
  DustVisible();
  SoundPlay("0");
}

void MenuManager::Shop() {
  if (shop) shop->Show();
  DustVisible();
  SoundPlay("0");
}

void MenuManager::Information() {
  if (information) information->Show();
  DustVisible();
}

// The dust camera shows only while none of these panels is open, so call this after showing or
// hiding one. The option menu is not in the list and leaves the dust as it is.
void MenuManager::DustVisible(bool) {
  const bool anyOpen = Shown(questBoard) || Shown(quitWin) || Shown(messageWin) || Shown(donWin[0]) ||
                       Shown(donWin[1]) || Shown(information) || Shown(shop) || Shown(stageSelect);
  if (dustCamera) dustCamera->SetShown(!anyOpen);
}

void MenuManager::OnFrame() {
  // Every press counts (two quick taps close two panels); a held key repeats every 0.5 s.
  if (Input::BackPressed() || (Input::BackHeld() && backState)) BackKey();
}

bool MenuManager::CloseBackPanel() {
  for (BackPanel& p : backPanels) {
    if (!Shown(p.panel)) continue;
    Button* close = p.closeButton ? p.closeButton->Get<Button>() : nullptr;
    // The click lets the window do its own closing work; a plain Hide is the fallback for a panel
    // without a button.
    if (close) close->Click();
    else p.panel->Hide();
    return true;
  }
  return false;
}

// The first open panel in the chain is closed and the rest are left for later presses, so the
// order of the tests is the order in which panels lie on top of each other. CloseBackPanel is a
// test that acts: when it returns true the window is already closed, which is why its branch is
// empty.
void MenuManager::BackKey() {
  Schedule("WaitBack", 0.5f);
  SoundPlay("1");
  bool fallThrough = false;
  if (Shown(quitWin)) {
    quitWin->Hide();
    DustVisible();
  } else if (Shown(messageWin)) {
    // Closing a message window is all the key does: it does not go on to ask about quitting.
    ShowItem3D(true);
    messageWin->Hide();
  } else if (Shown(donWin[0]) || Shown(donWin[1])) {
    (Shown(donWin[0]) ? donWin[0] : donWin[1])->Hide();
    // The shop's 3D items come back only if the shop is still open behind the closed window.
    if (Shown(shop)) ShowItem3D(true);
  } else if (CloseBackPanel()) {
  } else if (Shown(questBoard)) {
    questBoard->Hide();
  } else if (Shown(optionMenuHolder)) {
    optionMenuHolder->Hide();
  } else if (Shown(information)) {
    information->Hide();
  } else if (Shown(shop)) {
    shop->Hide();
  } else if (Shown(stageSelect)) {
    stageSelect->Hide();
  } else {
    // Nothing was open, so the key leads to the quit question.
    fallThrough = true;
  }
  if (fallThrough) {
    if (Shown(quitWin)) {
      quitWin->Hide();
      DustVisible();
    } else {
      Quit(0);
    }
  }
  DustVisible();
  // Disarms the held key until the scheduled "WaitBack" arrives; left armed, a held key would
  // close a panel on every frame. A fresh press does not depend on this flag.
  backState = false;
}

// Mode 0 asks, 1 leaves the game and 2 cancels; other values do nothing. Mode 0 hides the shop's
// 3D items behind the question and mode 2 brings them back.
void MenuManager::Quit(int mode) {
  switch (mode) {
    case 0:
      if (quitWin) quitWin->Show();
      if (Shown(shop)) ShowItem3D(false);
      SoundPlay("2");
      DustVisible();
      break;
    case 1:
      MenuState::requestMode = false;
      MenuState::tempCG = "";
      Prefs().SetInt(Entry(21), DeviceClock::StampNow());
      if (CountChance* cc = scene().Find<CountChance>()) cc->StoreLastTime();
      // Comes after the time stamp and CountChance's last time have been set, so both are included
      // in the flush before the engine quits.
      Prefs().Flush();
      engine().Quit();
      break;
    case 2:
      if (quitWin) quitWin->Hide();
      if (Shown(shop)) ShowItem3D(true);
      SoundPlay("1");
      DustVisible();
      break;
    default:
      break;
  }
}

void MenuManager::ViewChange(int mode) {
  // Any non-zero mode is stored as 1, so viewMode only takes the values 0 and 1 here.
  MenuState::viewMode = mode == 0 ? 0 : 1;
  Log::Info("view mode : ", MenuState::viewMode);
  Node* open = FindNamed(scene(), "Button 3DeyeOpen");
  Node* close = FindNamed(scene(), "Button 3DeyeClose");
  if (open) open->SetShown(MenuState::viewMode != 0);
  if (close) close->SetShown(MenuState::viewMode == 0);
}

void MenuManager::SetMasterVolume(float v) {
  if (AudioManager::instance) AudioManager::instance->SetVolume(v, AudioManager::AudioChannel::Master);
}
void MenuManager::SetMusicVolume(float v) {
  if (AudioManager::instance) AudioManager::instance->SetVolume(v, AudioManager::AudioChannel::Music);
}
void MenuManager::SetSfxVolume(float v) {
  if (AudioManager::instance) AudioManager::instance->SetVolume(v, AudioManager::AudioChannel::Sfx);
}
// The callers here use "0" for opening a panel, "1" for closing or going back and "2" for the quit
// question.
void MenuManager::SoundPlay(const std::string& num) { AudioManager::Sfx2D("Menu", num); }

}  // namespace ds
