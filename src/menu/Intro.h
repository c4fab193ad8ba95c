#pragma once
// The Intro scene: sets the string cipher's two texts from the scene, fades in from black, types
// the story, offers a start button (one set for a new player, one for a returning one) and loads
// the Menu scene behind a progress bar.
#include <array>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Image;
class Node;
class Text;
struct SceneLoad;

class Intro : public Component {
 public:
  std::array<Weak<Node>, 3> Title;  // [0], [1] the title; [2] the story text (first child: its twin)
  Weak<Image> blackPlane;
  std::array<Weak<Node>, 2> buttons;  // [0] a new player's set, [1] a returning player's
  std::array<Weak<Text>, 2> kText;    // the cipher's password text and IV text
  Weak<Node> loadBar;
  Weak<Node> loadingBar;  // its horizontal scale shows the progress
  std::string storyEn, storyKo;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;

  void StartButton(int delay);
  // The Menu scene's load once start was pressed (null before).
  const std::shared_ptr<SceneLoad>& load() const { return load_; }
  int loadsStarted() const { return loadsStarted_; }

 private:
  Routine ViewOn();
  Routine TextTyping(bool korean);
  Routine LoadMenu();
  void SetStory(const std::string& s);
  std::shared_ptr<SceneLoad> load_;
  int loadsStarted_ = 0;
};

}  // namespace ds
