/*
 * Holds the storage of the hooks that connect the player's code to outside services, and writes
 * texts through one of them. All start empty, and a process-state reset empties them again, so the
 * wrappers in the header fall back to their defaults until new ones are installed.
 */
#include "player/PlayerHooks.h"

#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/ui/Graphic.h"

namespace ds {

std::function<void(const std::string&, Vec3)> PlayerHooks::playClip;
std::function<void(const std::string&, Vec3)> PlayerHooks::playGroup;
std::function<void(int)> PlayerHooks::vibrate;
std::function<bool()> PlayerHooks::shakeOn;
std::function<std::string(const std::string&)> PlayerHooks::decode;
std::function<void(Node&, const std::string&)> PlayerHooks::setText;
std::function<bool()> PlayerHooks::levelStopped;
std::function<void(Node&, const std::string&, float)> PlayerHooks::playAnim;
std::function<std::optional<Vec2>(Vec3)> PlayerHooks::worldToScreen;
std::function<void(Node&, Vec2)> PlayerHooks::placeKnob;

void PlayerHooks::SetText(Node* node, const std::string& text) {
  if (!node || !setText) return;
  Text* t = node->Get<Text>();
  if (!t) t = node->GetInChildren<Text>(true);
  // With no Text on the node or below it, the hook receives the node itself, so an installed
  // function must expect that case.
  setText(t ? t->node() : *node, text);
}

namespace {
// Tests install their own; a reset takes them all away.
const bool g_registered = ProcessState::Register([] {
  PlayerHooks::playClip = {};
  PlayerHooks::playGroup = {};
  PlayerHooks::vibrate = {};
  PlayerHooks::shakeOn = {};
  PlayerHooks::decode = {};
  PlayerHooks::setText = {};
  PlayerHooks::levelStopped = {};
  PlayerHooks::playAnim = {};
  PlayerHooks::worldToScreen = {};
  PlayerHooks::placeKnob = {};
});
}  // namespace

}  // namespace ds
