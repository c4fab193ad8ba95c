/*
 * Runs one window that swaps between several faces and shares two text fields among them. The
 * operations taking a mode work in two steps: mode 0 fills the texts and shows the face, and a
 * later call with another mode carries out the confirmed action. Lang has to run before a text is
 * taken from texts, because it fills that array for the current language. The actions themselves
 * are handed on to MenuManager, MenuHooks or the prestige node.
 */
#include "menu/MessageWin.h"

#include "menu/LangChange.h"
#include "state/MenuHooks.h"
#include "menu/MenuManager.h"
#include "state/MenuState.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"

namespace ds {

int MessageWin::messageFrom = 0;

namespace {
// The value is static and outlives a scene, so it is put back to 0 with the rest of the process
// state.
const bool g_reg = ProcessState::Register([] { MessageWin::messageFrom = 0; });

// The order matches kEn, and the methods pick texts by index: 0 and 1 for the video offer, 2 and 3
// for prestige, 4 for the key charge, 5 for survival, 6 for the box window.
const char* const kKo[7] = {
    "         선택해 주세요.",
    "다음에 다시 시도해 보세요.",
    "플레이 데이터는 초기화 됩니다.\n(업적은 제외)",
    "          정말 진행합니까??",
    "광고를 보거나 골드를 사용하면\n 키를 충전할 수 있습니다.",
    "서바이벌 플레이는 골드 2개를 소모합니다.\n랭킹! 리더보드에 플레이 시간이 기록됩니다.",
    "오픈할 상자를 선택하세요.",
};
const char* const kEn[7] = {
    "         Please select.",
    "Please try again later.",
    "Play data will be initialized.\n(Except for achievements)",
    "          Are you sure?",
    "You can recharge your key     \n     with Gold or Ad view.",
    "Survival play requires Gold(-2).\nAnd it's recorded on the leaderboard.",
    "Please select a box to open.",
};

// The first match in visiting order wins; the walk still runs to its end. Returns null when no
// descendant has the name.
Node* FindNamedBelow(Node& root, const std::string& name) {
  Node* found = nullptr;
  root.ForEachDescendant([&](Node& n) {
    if (!found && n.name == name) found = &n;
  });
  return found;
}
}  // namespace

void MessageWin::OnCreate() {
  auto intOp = [this](const char* name, void (MessageWin::*fn)(int)) {
    RegisterOp(name, [this, fn](const Arg& a) {
      // A message without an int counts as 0, which for the two-step operations means asking
      // rather than acting.
      const int* m = std::get_if<int>(&a);
      (this->*fn)(m ? *m : 0);
    });
  };
  intOp("AdsActive", &MessageWin::AdsActive);
  intOp("Prestige", &MessageWin::Prestige);
  intOp("ChargeKey", &MessageWin::ChargeKey);
  intOp("SurvivalPlay", &MessageWin::SurvivalPlay);
  RegisterOp("CloseWin", [this] { CloseWin(); });
}

void MessageWin::OnStart() {
  // The same component also sits on a node of this name, whose prompt is fixed and is therefore
  // filled in at the start.
  if (node().name == "ItemBoxWin") {
    Lang();
    if (textInfo) textInfo->text = texts[6];
  }
}

void MessageWin::Lang() {
  const bool kor = Language::korState();
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = kor ? kKo[i] : kEn[i];
  // The font is replaced only for Korean; otherwise the fields keep the one they have.
  if (kor) {
    if (textInfo) textInfo->font = u_LangChange::KoreanFont(scene());
    if (textItemInfo) textItemInfo->font = u_LangChange::KoreanFont(scene());
  }
}

void MessageWin::SetInfo(int size, const std::string& text) {
  if (!textInfo) return;
  textInfo->fontSize = size;
  textInfo->text = text;
}

void MessageWin::MessageInfo(int a, const std::string& info, int b, const std::string& item) {
  Lang();
  MsgSetWindow(0);
  if (MenuState::nowScene == 1 && msgWindows[1]) msgWindows[1]->Hide();
  SetInfo(a, info);
  // An empty item leaves the second field with its earlier text and size.
  if (!item.empty() && textItemInfo) {
    textItemInfo->fontSize = b;
    textItemInfo->text = item;
  }
}

void MessageWin::ShowAdOffer(bool state, int a, const std::string& text) {
  Lang();
  SetInfo(a, text);
  if (textItemInfo) textItemInfo->text = texts[0];
  // Only the offer's face: a face left from an earlier window (the key charge's own video
  // button) would cover the offer's and start the wrong video.
  MsgSetWindow(1);
  // Remembered for AdsActive, which starts a video only if the last offer was made with state
  // true.
  stateAds = state;
  Node* ok = FindNamedBelow(node(), "Button OKAds");
  if (ok) ok->SetShown(state);
  if (!state && textItemInfo) textItemInfo->text = texts[1];
}

void MessageWin::AdsActive(int from) {
  if (stateAds) {
    // Set before the video starts, so that the reward's purpose is already known whenever the
    // video finishes.
    messageFrom = from;
    MenuHooks::startRewardAd(scene());
  }
  CloseWin();
}

void MessageWin::Prestige(int mode) {
  Lang();
  if (mode == 0) {
    SetInfo(35, texts[2]);
    if (textItemInfo) textItemInfo->text = texts[3];
    MsgSetWindow(2);
  } else if (mode == 1) {
    if (prestige) prestige->Send("PrestigeUprade");
    CloseWin();
  }
}

void MessageWin::ChargeKey(int mode) {
  Lang();
  if (mode == 0) {
    SetInfo(30, texts[4]);
    if (textItemInfo) textItemInfo->text = texts[0];
    MsgSetWindow(3);
  } else if (mode == 1) {
    if (MenuManager* m = MenuManager::instance.Get()) m->ChargeKey(1);
    CloseWin();
  }
}

void MessageWin::SurvivalPlay(int mode) {
  Lang();
  if (mode == 0) {
    SetInfo(32, texts[5]);
    if (textItemInfo) textItemInfo->text = texts[3];
    MsgSetWindow(4);
  } else if (MenuManager* m = MenuManager::instance.Get()) {
    m->SurvivalPlay(2);  // the window stays while the screen fades
  }
}

void MessageWin::MsgSetWindow(int face) {
  for (auto& w : msgWindows)
    if (w) w->Hide();
  // A face outside 0 to 4 leaves all faces hidden.
  if (face >= 0 && face < 5 && msgWindows[face]) msgWindows[face]->Show();
}

void MessageWin::CloseWin() {
  // Hidden first, so that the DustVisible call already finds this window closed.
  node().Hide();
  if (MenuManager* m = MenuManager::instance.Get()) m->DustVisible();
}

}  // namespace ds
