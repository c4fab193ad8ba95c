#pragma once
// Low-poly zombies and bosses built from parts, and their clips. The rig, below the node that
// plays the clips ("Figure"):
//   Hips ─ LegL, LegR
//        └ Spine ─ ArmL, ArmR, Head
// Body variants hang below Spine ("Body00"...), head variants below Head ("Head00"...); the first
// of each is shown, the others hidden, so the zombie's set-up can pick one of each.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"

namespace ds {

class Node;
class Scene;

inline constexpr int kZombieHeadCount = 12;
inline constexpr int kZombieBodyCount = 12;

struct ZombieFigure {
  Node* figure = nullptr;  // carries the clip player
  std::vector<Node*> heads;
  std::vector<Node*> bodies;
};

// Builds the rig with every head and body variant below `parent`.
ZombieFigure BuildZombieFigure(Scene& scene, Node& parent);

// The zombie clips, shared by every copy: "rise", "walk_a".."walk_c", "run", "attack_a",
// "attack_b", "damage_a", "damage_b", "die_a", "die_b", "drop_a", "drop_b".
const std::vector<ClipRef>& ZombieClips();
// Clip names by kind, for the zombie's animation lists.
struct ZombieClipNames {
  std::string riseUp = "rise";
  std::vector<std::string> walk{"walk_a", "walk_b", "walk_c"};
  std::string run = "run";
  std::vector<std::string> attack{"attack_a", "attack_b"};
  std::vector<std::string> damage{"damage_a", "damage_b"};
  std::vector<std::string> die{"die_a", "die_b"};
  std::vector<std::string> drop{"drop_a", "drop_b"};
};

// Boss figures: the zombie rig, larger, in a boss's colours; `kind` 1 to 4 picks the look.
struct BossFigure {
  Node* figure = nullptr;
};
BossFigure BuildBossFigure(Scene& scene, Node& parent, int kind);
// "walk", "strike", "skill", "die".
const std::vector<ClipRef>& BossClips();

// The drop items' images ("item_coin", "item_ammo", "item_heal", "item_bigheal", "item_heal_fx"),
// painted once per process; plain data headless, uploaded by the renderer when first drawn.
void RegisterZombieArt();

// The thrower's weapon: child 0 grows with the clip "scale", child 1 spins with "rotation".
Node& BuildThrownWeapon(Scene& scene, Node& parent);

}  // namespace ds
