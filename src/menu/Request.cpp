/*
 * Keeps a board of request cards: draws them at random, stores each as an encoded line of text,
 * and restores them at the next start. OnStart chooses between RequestGenerate for a new board and
 * RequestLoad for a stored one. RequestLoad also counts the cleared cards in requestShareClear,
 * and once all are cleared RequestClear schedules a new board. The choice of a card and the clear
 * states live in MenuState, which is shared with the rest of the menu.
 */
#include "menu/Request.h"

#include <cmath>
#include <sstream>

#include "state/PlayerState.h"
#include "feedback/AudioManager.h"
#include "state/MenuState.h"
#include "menu/ProgressionLinks.h"
#include "menu/RequestBoard.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {

int Request::requestShareClear = 0;

namespace {
// The count is static and outlives the component, so it is reset with the process state.
const bool g_registered = ProcessState::Register([] { Request::requestShareClear = 0; });

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline yields no part after a trailing separator, so the empty last field is added by hand:
  // "a:b:" gives three parts. An empty text gives none.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

// Accepts width and depth as positive numbers around the first 'x', as in "9x8".
bool ParseSize(const std::string& s) {
  const size_t x = s.find('x');
  int w = 0, d = 0;
  return x != std::string::npos && ParseInt(s.substr(0, x), w) &&
         ParseInt(s.substr(x + 1), d) && w > 0 && d > 0;
}
}  // namespace

// Parse reads the fields in exactly this order. The separator is not escaped, so a company,
// mission or class containing ':' would change the field count and make Parse refuse the card.
std::string RequestRecord::Text() const {
  return std::to_string(cleared) + ":" + std::to_string(card) + ":" + company + ":" + mission + ":" + strDifficulty +
         ":" + size + ":" + std::to_string(zombies) + ":" + std::to_string(coins);
}

// Fills a local record and copies it to `out` at the very end, so a refused text leaves `out`
// untouched. `why` completes a log sentence that begins with the card's number.
bool RequestRecord::Parse(const std::string& text, const std::array<std::string, 3>& classes, RequestRecord& out,
                          std::string& why) {
  const auto f = Split(text, ':');
  if (f.size() != 8) {
    why = "has " + std::to_string(f.size()) + " fields, not 8";
    return false;
  }
  RequestRecord r;
  if (!ParseInt(f[0], r.cleared) || (r.cleared != 0 && r.cleared != 1)) {
    why = "has no cleared flag";
    return false;
  }
  if (!ParseInt(f[1], r.card)) {
    why = "has no card number";
    return false;
  }
  r.company = f[2];
  r.mission = f[3];
  r.strDifficulty = f[4];
  // The last dash separates class from grade, so a class name may contain dashes itself.
  const size_t dash = f[4].rfind('-');
  int grade = 0;
  bool classKnown = false;
  if (dash != std::string::npos)
    for (const auto& c : classes) classKnown = classKnown || f[4].substr(0, dash) == c;
  // Without a dash classKnown is still false, and the test stops before it uses the position.
  if (!classKnown || !ParseInt(f[4].substr(dash + 1), grade) || grade < 1 || grade > 3) {
    why = "has no class and grade";
    return false;
  }
  r.size = f[5];
  if (!ParseSize(f[5])) {
    why = "has no size";
    return false;
  }
  if (!ParseInt(f[6], r.zombies) || r.zombies < 0 || !ParseInt(f[7], r.coins) ||
      r.coins < 0) {
    why = "has a zombie count or reward that is not a number";
    return false;
  }
  out = r;
  return true;
}

Request::Request() : tempText{keys::kRequestRecordPrefix, "RequestGenerate"} {}

void Request::OnCreate() {
  RegisterOp("RequestGenerate", [this] { RequestGenerate(); });
  RegisterOp("RequestLoad", [this] { RequestLoad(); });
  RegisterOp("RequestSelect", [this](const Arg& a) {
    // A message without an int is ignored, as there is no default card to select.
    if (auto* n = std::get_if<int>(&a)) RequestSelect(*n);
  });
  RegisterOp("Refresh", [this] { Refresh(); });
  RegisterOp("RefreshFail", [this] { RefreshFail(); });
}

void Request::OnStart() {
  // The first card stands for the whole board: if it is stored, RequestLoad checks the others.
  if (Prefs().GetString(KeyFor(0), "").empty())
    RequestGenerate();
  else
    RequestLoad();
  MenuState::requestMode = false;
  // -1 means that no card is chosen.
  MenuState::requestNowNumber = -1;
}

std::string Request::KeyFor(int card) const {
  return (tempText.empty() ? std::string(keys::kRequestRecordPrefix) : tempText[0]) + std::to_string(card);
}

// Null for an index outside the board or a node that is gone, so callers may loop up to kCards
// even if fewer nodes are set.
Node* Request::Card(int i) const {
  return i >= 0 && static_cast<size_t>(i) < requestBoard.size() ? requestBoard[static_cast<size_t>(i)].Get() : nullptr;
}

void Request::Tint(int i, float r, float g, float b) {
  if (Node* card = Card(i))
    if (Image* img = card->Get<Image>()) img->color = {r, g, b, 1};
}

void Request::ShowClearMark(int i, bool shown) {
  if (Node* card = Card(i))
    if (auto* board = card->Get<RequestBoard>())
      if (Node* mark = board->clear.Get()) mark->SetShown(shown);
}

// Makes one card from the player's level and random draws. `a` raises both the zombie count and
// the reward, at 40 coins a step, so larger requests pay more. Class and grade then multiply these
// and set the map size. The members sizeX, sizeY, strDifficulty and size are overwritten on each
// call and afterwards hold the last card's values.
RequestRecord Request::Draw(int card, int playerLevel) {
  RequestRecord r;
  r.card = card;
  r.company = company[static_cast<size_t>(Random::Range(0, 6))];
  r.mission = missions[static_cast<size_t>(Random::Range(0, 2))];
  const int u = Random::Range(0, 2);
  const int a = Random::Range(0, playerLevel + u + 1) + Random::Range(0, 2);
  const int v = Random::Range(-2, 3);
  float z = static_cast<float>(static_cast<int>(static_cast<float>(playerLevel) * 0.1f +
                                                static_cast<float>(a + numbers) + static_cast<float>(v)));
  float rw = static_cast<float>(a * 40 + reward);
  const int e = Random::Range(0, 100);
  const int c = Random::Range(0, 100);
  // The grade follows from c: 30 gives 1, 60 gives 2 and 90 gives 3.
  const int g = c > 80 ? 3 : (c >= 51 && c <= 79) ? 2 : 1;
  std::string cls;
  // Draws up to 34 give the first class, 36 to 69 the second, and 35 or 70 and above the third.
  if (e <= 34) {
    cls = difficulty[0];
    sizeX = 8 + Random::Range(0, 3);
    sizeY = 8 + Random::Range(0, 2);
  } else if (e == 35 || e >= 70) {
    cls = difficulty[2];
    if (g == 1) {
      rw *= 1.5f;
    } else if (g == 2) {
      z *= 1.4f;
      rw *= 2.f;
    } else {
      z *= 1.6f;
      rw *= 3.f;
    }
    // The grade is the lower bound of this draw, so a higher grade raises the smallest possible
    // width.
    sizeX = 9 + Random::Range(g, 6);
    sizeY = 8 + Random::Range(1, 4);
  } else {
    cls = difficulty[1];
    if (g == 1) {
      z *= 1.1f;
      rw *= 1.1f;
    } else if (g == 2) {
      z *= 1.3f;
      rw *= 1.3f;
    } else {
      z *= 1.4f;
      rw *= 1.5f;
    }
    sizeX = 9 + Random::Range(g, 4);
    sizeY = 8 + Random::Range(0, 2);
  }
  strDifficulty = cls + "-" + std::to_string(g);
  size = std::to_string(sizeX) + "x" + std::to_string(sizeY);
  r.strDifficulty = strDifficulty;
  r.size = size;
  // Zombies are rounded up and coins cut down: 11 zombies times 1.3 is 14.3 and becomes 15, while
  // a reward of 205 times 1.5 is 307.5 and becomes 307.
  r.zombies = static_cast<int>(std::ceil(z));
  r.coins = static_cast<int>(rw);
  return r;
}

void Request::RequestGenerate() {
  MenuState::requestMode = false;
  MenuState::requestNowNumber = -1;
  // A fresh board has nothing cleared on it.
  requestShareClear = 0;
  for (int i = 0; i < kCards; ++i) {
    Tint(i, 1, 1, 1);
    ShowClearMark(i, false);
    // Without this, RequestLoad would take the new card for cleared because of the old one's
    // state.
    MenuState::requestClearState[static_cast<size_t>(i)] = 0;
    const RequestRecord r = Draw(i, PlayerState::playerLvStatic);
    Prefs().SetString(KeyFor(i), Utility::EncDa(r.Text()));
    if (Node* card = Card(i))
      if (auto* board = card->Get<RequestBoard>())
        board->BoardGenerate(r.company, r.mission, r.strDifficulty, r.size, r.zombies, r.coins);
  }
}

// Stores a first set of cards without a board on screen. The temporary Request supplies the
// default key prefix and the tables Draw needs; it has no card nodes, so only the store is
// written. Existing cards are kept.
void Request::EnsureCards(int playerLevel) {
  Request defaults;
  if (!Prefs().GetString(defaults.KeyFor(0), "").empty()) return;
  for (int i = 0; i < kCards; ++i)
    Prefs().SetString(defaults.KeyFor(i), Utility::EncDa(defaults.Draw(i, playerLevel).Text()));
}

void Request::RequestLoad() {
  MenuState::requestNowNumber = -1;
  requestShareClear = 0;
  // All cards are parsed before one is shown, so a damaged card leads to a whole new board instead
  // of a half-filled one.
  std::array<RequestRecord, kCards> records;
  for (int i = 0; i < kCards; ++i) {
    std::string why;
    const std::string plain = Utility::DecDa(Prefs().GetString(KeyFor(i), ""));
    if (!RequestRecord::Parse(plain, difficulty, records[static_cast<size_t>(i)], why)) {
      Log::Warn("request board: the stored card ", i, " ", why, "; the board is made anew");
      RequestGenerate();
      return;
    }
  }
  for (int i = 0; i < kCards; ++i) {
    RequestRecord& r = records[static_cast<size_t>(i)];
    if (Node* card = Card(i))
      if (auto* board = card->Get<RequestBoard>())
        board->BoardGenerate(r.company, r.mission, r.strDifficulty, r.size, r.zombies, r.coins);
    // A card counts as cleared if this session says so or its stored record does. Writing the flag
    // back below makes it last beyond the session.
    if (MenuState::requestClearState[static_cast<size_t>(i)] == 1 || r.cleared == 1) {
      Tint(i, 1, 1, 1);
      ShowClearMark(i, true);
      // Called before the count goes up, so requestShareClear holds the cleared cards before this
      // one. Counting first would make RequestClear renew the board one card too early.
      RequestClear(i);
      r.cleared = 1;
      r.card = i;
      Prefs().SetString(KeyFor(i), Utility::EncDa(r.Text()));
      requestShareClear += 1;
    }
  }
}

void Request::RequestClear(int questNumber) {
  // With fewer than kCards - 1 other cards cleared, this one cannot complete the board and just
  // gets its mark.
  if (requestShareClear < kCards - 1) {
    ShowClearMark(questNumber, true);
    return;
  }
  requestShareClear = 0;
  for (int i = 0; i < kCards; ++i) ShowClearMark(i, false);
  // Run by its registered name after a short delay, so that RequestLoad can finish first. A direct
  // call would let its loop write the old last card over the newly drawn one.
  Schedule(tempText.size() > 1 ? tempText[1] : std::string("RequestGenerate"), 0.01f);
}

void Request::RequestSelect(int n) {
  AudioManager::Sfx2D("Menu", "0");
  MenuState::requestMode = true;
  MenuState::requestNowNumber = n;
  // Cleared cards keep their tint. The reset has to come before the highlight, which it would
  // otherwise wipe out.
  for (int i = 0; i < kCards; ++i)
    if (MenuState::requestClearState[static_cast<size_t>(i)] == 0) Tint(i, 1, 1, 1);
  Tint(n, 1, 1, 0.4f);
}

void Request::Refresh() {
  if (Node* w = messageWin.Get()) w->Show();
  // The window is shown first and then filled through the scene's link; true offers the video,
  // while RefreshFail passes false to show the same face without it.
  LinksOf(scene()).ShowAdOffer(true, 30, "You can refresh when you watch the AD.\n Or you can use gold.");
  AudioManager::Sfx2D("Menu", "0");
}

void Request::RefreshFail() {
  if (Node* w = messageWin.Get()) w->Show();
  LinksOf(scene()).ShowAdOffer(false, 35, "All ads are exhausted.");
  AudioManager::Sfx2D("Menu", "0");
}

}  // namespace ds
