/*
 * Runs the menu's two purchase windows and the purchases made in them. DonWin shows one window at
 * a time and switches the 3D item off while either is open. DonManager turns a package number into
 * wallet changes through MenuManager, reading amounts and currencies out of the displayed texts,
 * so the wording of those texts matters. A purchase ends by scheduling the success notice by its
 * operation name.
 */
#include "menu/DonWin.h"

#include <algorithm>
#include <cctype>

#include "feedback/AudioManager.h"
#include "menu/MenuManager.h"
#include "menu/MenuPanels.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {
std::string Lower(std::string s) {
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
// The integer in a package text, commas removed; 0 when there is none.
int Amount(const std::string& text) {
  long long v = 0;
  // Parsed wide and then range-checked, so a negative number or one too large for int becomes 0
  // instead of wrapping.
  return ParseBalance(text, v) && v >= 0 && v <= 2147483647LL ? static_cast<int>(v) : 0;
}
// The wallet's mode for a currency word: the balance keys are compared lowercased, and the
// wallet gets the key as it is stored (which need not be lowercase).
std::string ModeFor(const MenuManager& m, const std::string& word) {
  const std::string w = Lower(word);
  for (const std::string& key : m.ehs)
    if (Lower(key) == w) return key;
  // With no matching key the lowercased word itself comes back; callers that need a real currency
  // must check it.
  return w;
}
}  // namespace

void DonWin::OnCreate() {
  RegisterOp("GoldWin", [this] { GoldWin(); });
  RegisterOp("CoinWin", [this] { CoinWin(); });
  RegisterOp("CloseWin", [this] { CloseWin(); });
}

void DonWin::GoldWin() {
  // 0 goes out when a window opens and CloseWin sends 1 to undo it. Each link is tested
  // separately, so a missing one does not stop the rest.
  if (item3D) item3D->Send("ShowItem3D", 0);
  if (goldWin) goldWin->Show();
  if (coinWin) coinWin->Hide();
  AudioManager::Sfx2D("Menu", "0");
  if (MenuManager* m = MenuManager::instance.Get())
    if (MenuPanels* p = m->Panels()) p->DustVisible();
}

void DonWin::CoinWin() {
  if (item3D) item3D->Send("ShowItem3D", 0);
  if (coinWin) coinWin->Show();
  if (goldWin) goldWin->Hide();
  AudioManager::Sfx2D("Menu", "0");
  if (MenuManager* m = MenuManager::instance.Get())
    if (MenuPanels* p = m->Panels()) p->DustVisible();
}

void DonWin::CloseWin() {
  if (goldWin) goldWin->Hide();
  if (coinWin) coinWin->Hide();
  AudioManager::Sfx2D("Menu", "1");
  if (item3D) item3D->Send("ShowItem3D", 1);
  if (MenuManager* m = MenuManager::instance.Get())
    if (MenuPanels* p = m->Panels()) p->DustVisible();
}

void DonManager::OnCreate() {
  RegisterOp("DonG", [this](const Arg& a) {
    // A message whose argument is not an int is ignored.
    if (const int* n = std::get_if<int>(&a)) DonG(*n);
  });
  RegisterOp("DonC", [this](const Arg& a) {
    if (const int* n = std::get_if<int>(&a)) DonC(*n);
  });
  RegisterOp("PurchaseNotice", [this] { PurchaseNotice(); });
}

void DonManager::OnStart() {
  // A menu linked in the scene takes precedence over the search.
  if (!menu) menu = scene().Find<MenuManager>();
}

// Package numbers start at 1. The currency comes from the first entry's name for all packages, the
// amount from the chosen entry.
void DonManager::DonG(int number) {
  if (!menu || number < 1 || number > static_cast<int>(donDatas.size()) || donDatas.empty()) return;
  if (!menu->buyState) return;
  const don& d = donDatas[number - 1];
  menu->MyBox(ModeFor(*menu, donDatas[0].donName), d.donItemG ? Amount(d.donItemG->text) : 0);
  AudioManager::Sfx2D("Menu", "0");
  Schedule("PurchaseNotice", 0.5f);
}

void DonManager::DonC(int number) {
  if (!menu || number < 1 || number > static_cast<int>(donDatas.size())) return;
  const don& d = donDatas[number - 1];
  if (!d.donItemG) return;
  // Here donItemG holds the price, written as amount, blank, currency: "1,500 gold" splits at the
  // first blank into 1500 and "gold". Without a blank nothing is bought.
  const std::string& price = d.donItemG->text;
  const auto blank = price.find(' ');
  if (blank == std::string::npos) return;
  const int amount = Amount(price.substr(0, blank));
  const std::string mode = ModeFor(*menu, price.substr(blank + 1));
  if (mode != menu->ehs[0] && mode != menu->ehs[1]) return;  // no currency named: nothing to pay with
  menu->MyBox(mode, -amount);
  // Read after the charge and before the credit: when buyState is false at this point, the goods
  // are not handed over.
  if (!menu->buyState) return;
  // What is bought goes to the first balance key, whichever currency paid.
  menu->MyBox(menu->ehs[0], d.donItemC ? Amount(d.donItemC->text) : 0);
  AudioManager::Sfx2D("Menu", "0");
  // The name must match the operation registered in OnCreate.
  Schedule("PurchaseNotice", 0.3f);
}

void DonManager::PurchaseNotice() {
  const char* text = Language::korState() ? "구매성공!!" : "Purchase Successful!";
  if (menu) menu->ShowNotice(40, text, 1, 2);
}

}  // namespace ds
