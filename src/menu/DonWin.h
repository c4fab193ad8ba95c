#pragma once
// The two money windows (gold and coins) and their package buttons, among them buying coins with
// gold.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;
class MenuManager;

class DonWin : public Component {
 public:
  Weak<Node> goldWin, coinWin;
  Weak<Node> item3D;  // the shop's node: receives "ShowItem3D" 0/1

  void OnCreate() override;
  void GoldWin();
  void CoinWin();
  void CloseWin();
};

class DonManager : public Component {
 public:
  struct don {
    std::string donName;   // the currency word of the list
    Weak<Text> donItemG;   // gold package: the amount; coin package: "price word"
    Weak<Text> donItemC;   // coin package: the coins it gives
    std::string image;
  };
  std::vector<don> donDatas;
  Weak<Node> notice;
  Weak<MenuManager> menu;

  void OnCreate() override;
  void OnStart() override;
  void DonG(int number);
  void DonC(int number);

 private:
  void PurchaseNotice();
};

}  // namespace ds
