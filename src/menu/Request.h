#pragma once
// The request board: four generated jobs from client companies, stored encrypted one per card,
// shown on the cards, chosen by the player and played in the Game scene. When the last open card
// is accounted as cleared the board makes four new ones.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;

// One card's record: eight ':'-separated fields.
struct RequestRecord {
  int cleared = 0;  // 0 open, 1 cleared
  int card = 0;
  std::string company;
  std::string mission;
  std::string strDifficulty;  // "Easy-1" ... "Hard-3"
  std::string size;           // "10x9"
  int zombies = 0;
  int coins = 0;

  std::string Text() const;
  // False, with the reason, for a text that lacks its eight fields or whose numbers do not parse;
  // `classes` are the class names a difficulty field may use.
  static bool Parse(const std::string& text, const std::array<std::string, 3>& classes, RequestRecord& out,
                    std::string& why);
};

class Request : public Component {
 public:
  // Cleared cards counted while loading; the menu refuses a request play when it is above 3.
  static int requestShareClear;

  std::vector<Weak<Node>> requestBoard;  // the four card nodes (each with a RequestBoard and an Image)
  Weak<Node> messageWin;

  std::array<std::string, 6> company{"eduri", "Nasada", "Bioda", "Unique", "Panmeja", "QBG"};
  std::array<std::string, 2> missions{"Clear", "Clear"};
  std::array<std::string, 3> difficulty{"Easy", "Normal", "Hard"};  // the spawner compares these
  int numbers = 10;  // base zombie count
  int reward = 100;  // base reward
  int sizeX = 10, sizeY = 10;
  std::string size = "10x10 M";
  std::string strDifficulty;
  // [0] the key prefix of the records ("quest_"), [1] the operation run when the last card clears.
  std::vector<std::string> tempText;

  Request();
  void OnCreate() override;
  void OnStart() override;

  void RequestGenerate();
  void RequestLoad();
  void RequestSelect(int nowSelectNumber);
  void RequestClear(int questNumber);
  void Refresh();
  void RefreshFail();

  // One card's draw from the process-wide random source, in the board's order of draws.
  RequestRecord Draw(int card, int playerLevel);

  // Writes four new open records when the board has none stored yet (the menu checks this at its
  // start, before the board's panel is first shown); the board shows them when it starts.
  static void EnsureCards(int playerLevel);

  std::string KeyFor(int card) const;
  static constexpr int kCards = 4;

 private:
  Node* Card(int i) const;
  void Tint(int i, float r, float g, float b);
  void ShowClearMark(int i, bool shown);
};

}  // namespace ds
