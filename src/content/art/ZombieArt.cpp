/*
 * Builds zombies, bosses and a thrown weapon as trees of simple meshes, makes the key-framed clips
 * that move them, and paints the item badges. Zombies and bosses share one skeleton: BuildRig
 * makes the joints, HeadVariant and BodyVariant hang looks on them, and a ClipPlayer on "Figure"
 * gets the clips. Clips find joints by path, so the names in BuildRig and the paths in Key must
 * change together. Clip lists and textures are made once, on first use, in function-local statics;
 * the figures then share the lists.
 */
#include "content/art/ZombieArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/anim/ClipPlayer.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"

namespace ds {

namespace {

// A joint carries a position and no size of its own, so parts hung below it keep the sizes they
// are given and swing about the joint.
Node& Pivot(Scene& s, Node& parent, const char* name, const Vec3& at) {
  Node& n = s.CreateNode(name, &parent);
  n.localPosition = at;
  return n;
}

// Size goes in as the node's scale, so a part should stay a leaf: a child would be stretched with
// it. The default emission is zero; the eyes are what pass one.
Node& Part(Scene& s, Node& parent, const std::string& name, const char* mesh, const Vec3& at, const Vec3& size,
           const Vec4& colour, const Vec4& emission = Vec4(0)) {
  Node& n = s.CreateNode(name, &parent);
  n.localPosition = at;
  n.localScale = size;
  auto& r = n.Add<MeshRenderer>();
  r.mesh = mesh;
  r.color = colour;
  r.emission = emission;
  return n;
}

// Pads to two digits, so 3 with "Body" gives "Body03". Variants are both named and looked up
// through this function, which keeps the two in step.
std::string Numbered(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
  return buf;
}

// Sickly skins, torn clothes.
constexpr std::array<Vec4, 6> kSkins{{{0.45f, 0.58f, 0.38f, 1},
                                      {0.55f, 0.62f, 0.48f, 1},
                                      {0.38f, 0.48f, 0.40f, 1},
                                      {0.60f, 0.55f, 0.50f, 1},
                                      {0.42f, 0.52f, 0.55f, 1},
                                      {0.50f, 0.45f, 0.35f, 1}}};
// Twelve shirts for twelve crowd bodies, so none repeats; the six skins go round twice, heads 0
// and 6 sharing the first.
constexpr std::array<Vec4, 12> kShirts{{{0.55f, 0.15f, 0.12f, 1},
                                        {0.20f, 0.28f, 0.50f, 1},
                                        {0.35f, 0.35f, 0.30f, 1},
                                        {0.62f, 0.55f, 0.35f, 1},
                                        {0.18f, 0.38f, 0.22f, 1},
                                        {0.45f, 0.30f, 0.45f, 1},
                                        {0.70f, 0.70f, 0.68f, 1},
                                        {0.25f, 0.22f, 0.20f, 1},
                                        {0.72f, 0.40f, 0.15f, 1},
                                        {0.15f, 0.45f, 0.50f, 1},
                                        {0.50f, 0.10f, 0.25f, 1},
                                        {0.40f, 0.42f, 0.18f, 1}}};
constexpr Vec4 kTrousers{0.22f, 0.22f, 0.28f, 1};
constexpr Vec4 kBlood{0.45f, 0.04f, 0.04f, 1};
constexpr Vec4 kEyeGlow{1.0f, 0.85f, 0.2f, 1};

// One head variant: a skull shape, a skin, and now and then hair, a jaw or a wound.
void HeadVariant(Scene& s, Node& head, int i, const Vec4& skinOverride, bool useOverride) {
  // Features hang on remainders of the index, so each variant comes out the same on every run.
  // Head 7, for example: 7 % 3 = 1 gives a cube skull, 7 % 4 = 3 the widest one (0.36) and
  // blood-coloured eyes, 7 % 5 = 2 a jaw; being odd it has no hair.
  Node& v = s.CreateNode(Numbered("Head", i), &head);
  const Vec4 skin = useOverride ? skinOverride : kSkins[static_cast<size_t>(i) % kSkins.size()];
  const bool boxy = i % 3 == 1;
  const float w = 0.30f + 0.02f * static_cast<float>(i % 4);
  Part(s, v, "Skull", boxy ? "cube" : "sphere", {0, 0.17f, 0}, {w, 0.34f, 0.32f}, skin);
  const Vec4 glow = i % 4 == 3 ? kBlood : kEyeGlow;
  Part(s, v, "EyeL", "cube", {-0.07f, 0.2f, 0.15f}, {0.05f, 0.04f, 0.03f}, glow, glow * 0.8f);
  Part(s, v, "EyeR", "cube", {0.07f, 0.2f, 0.15f}, {0.05f, 0.04f, 0.03f}, glow, glow * 0.8f);
  // Made 0.02 wider than the skull, so the hair overhangs the sides instead of lying flush with
  // them.
  if (i % 2 == 0) Part(s, v, "Hair", "cube", {0, 0.33f, -0.02f}, {w + 0.02f, 0.07f, 0.3f}, {0.12f, 0.1f, 0.08f, 1});
  if (i % 5 == 2) Part(s, v, "Jaw", "cube", {0, 0.02f, 0.08f}, {0.2f, 0.06f, 0.16f}, skin * 0.8f);
  if (i % 3 == 0) Part(s, v, "Wound", "cube", {0.1f, 0.24f, 0.12f}, {0.08f, 0.08f, 0.1f}, kBlood);
  // Decided by number, not by order of building: a figure given a single variant other than 0 must
  // show it itself, as BuildBossFigure does.
  if (i != 0) v.Hide();
}

// One body variant: a torso of some build and shirt, sometimes a belt, a vest or a bloody patch.
void BodyVariant(Scene& s, Node& spine, int i, const Vec4& shirtOverride, bool useOverride) {
  Node& v = s.CreateNode(Numbered("Body", i), &spine);
  const Vec4 shirt = useOverride ? shirtOverride : kShirts[static_cast<size_t>(i) % kShirts.size()];
  // Build runs from 1.0 to 1.18 over each four indices, and every fifth body is thinner by 0.12:
  // body 4 gets 1 + 0 − 0.12 = 0.88, body 9 gets 1.06 − 0.12 = 0.94.
  const float bulk = 1.f + 0.06f * static_cast<float>(i % 4) - (i % 5 == 4 ? 0.12f : 0.f);
  Part(s, v, "Torso", "cube", {0, 0.33f, 0}, {0.48f * bulk, 0.62f, 0.28f * bulk}, shirt);
  if (i % 2 == 1) Part(s, v, "Belt", "cube", {0, 0.04f, 0}, {0.5f * bulk, 0.07f, 0.3f * bulk}, {0.2f, 0.14f, 0.08f, 1});
  // As deep as the torso but moved 0.02 forward, so it stands proud of the chest while its back
  // stays inside the body.
  if (i % 3 == 2) Part(s, v, "Vest", "cube", {0, 0.38f, 0.02f}, {0.5f * bulk, 0.42f, 0.28f * bulk}, shirt * 0.6f);
  // The depth offset follows the bulk, which keeps the thin patch on the chest's surface for thin
  // and stout bodies alike.
  if (i % 4 == 0) Part(s, v, "Stain", "cube", {0.08f, 0.3f, 0.15f * bulk}, {0.16f, 0.2f, 0.02f}, kBlood);
  if (i != 0) v.Hide();
}

// Plain pointers to nodes created through the scene; the struct owns nothing. The spine takes the
// body variants, the head joint the head variants.
struct Rig {
  Node* figure;
  Node* spine;
  Node* head;
};

// Each limb's joint sits at its upper end with the mesh hung below, so rotating the joint swings
// the limb from hip or shoulder. Heights add up to a standing figure: hips at 0.95, a 0.9 leg and
// half of the 0.08 foot leave the sole about 0.01 above the origin.
Rig BuildRig(Scene& s, Node& parent, const Vec4& skin, const Vec4& legs) {
  Node& figure = s.CreateNode("Figure", &parent);
  Node& hips = Pivot(s, figure, "Hips", {0, 0.95f, 0});
  Node& legL = Pivot(s, hips, "LegL", {-0.13f, 0, 0});
  Part(s, legL, "Leg", "cube", {0, -0.45f, 0}, {0.17f, 0.9f, 0.2f}, legs);
  Part(s, legL, "Foot", "cube", {0, -0.9f, 0.06f}, {0.18f, 0.08f, 0.3f}, legs * 0.6f);
  Node& legR = Pivot(s, hips, "LegR", {0.13f, 0, 0});
  Part(s, legR, "Leg", "cube", {0, -0.45f, 0}, {0.17f, 0.9f, 0.2f}, legs);
  Part(s, legR, "Foot", "cube", {0, -0.9f, 0.06f}, {0.18f, 0.08f, 0.3f}, legs * 0.6f);
  // The spine hangs below the hips and carries arms and head. Pitching the hips therefore tips the
  // whole body, while pitching the spine bends the upper half and leaves the legs alone.
  Node& spine = Pivot(s, hips, "Spine", {0, 0.05f, 0});
  Node& armL = Pivot(s, spine, "ArmL", {-0.31f, 0.58f, 0});
  Part(s, armL, "Arm", "cube", {0, -0.32f, 0}, {0.13f, 0.64f, 0.13f}, skin);
  Node& armR = Pivot(s, spine, "ArmR", {0.31f, 0.58f, 0});
  Part(s, armR, "Arm", "cube", {0, -0.32f, 0}, {0.13f, 0.64f, 0.13f}, skin);
  // The joint starts without children, so head variants get child indices from 0 up;
  // BuildZombieFigure counts on that.
  Node& head = Pivot(s, spine, "Head", {0, 0.66f, 0});
  return {&figure, &spine, &head};
}

// A whole-body pose; clips are made of poses keyed on every channel, so no clip leaves a limb
// where the previous one put it.
struct Pose {
  // The defaults are the standing pose that many clips start from and return to: a slight forward
  // lean, arms held out in front. Angles are in degrees; an arm hangs at 0, reaches forward near
  // −80 and points up near −170, measured from the spine. The hip height must match the one in
  // BuildRig.
  float hipsY = 0.95f, hipsPitch = 0, hipsRoll = 0;
  float spinePitch = 12, spineRoll = 0, spineYaw = 0;
  float headPitch = 0, headRoll = 0;
  float armLPitch = -80, armRPitch = -80, armLRoll = 0, armRRoll = 0;
  float legLPitch = 0, legRPitch = 0;
};

// Paths start at "Hips" because the player sits on its parent, "Figure". Only the hips get a
// position key; the other joints keep the offsets BuildRig gave them.
void Key(AnimationClip& c, float t, const Pose& p) {
  c.Track("Hips").Pos(t, {0, p.hipsY, 0}).Rot(t, {p.hipsPitch, 0, p.hipsRoll});
  c.Track("Hips/Spine").Rot(t, {p.spinePitch, p.spineYaw, p.spineRoll});
  c.Track("Hips/Spine/Head").Rot(t, {p.headPitch, 0, p.headRoll});
  c.Track("Hips/Spine/ArmL").Rot(t, {p.armLPitch, 0, p.armLRoll});
  c.Track("Hips/Spine/ArmR").Rot(t, {p.armRPitch, 0, p.armRRoll});
  c.Track("Hips/LegL").Rot(t, {p.legLPitch, 0, 0});
  c.Track("Hips/LegR").Rot(t, {p.legRPitch, 0, 0});
}

// A walk cycle: legs swing by `stride`, arms sway, the hips bob; `limp` shortens one leg's swing.
AnimationClip Walk(const std::string& name, float length, float stride, float hunch, float limp, float headRoll) {
  AnimationClip c(name, length);
  // Five keys for four quarter steps: the last repeats the first pose, so the cycle closes without
  // a jump.
  for (int k = 0; k <= 4; ++k) {
    const float t = length * static_cast<float>(k) / 4.f;
    // Runs 1, 0, −1, 0, 1 over the keys: legs spread, passing, spread the other way, passing,
    // spread.
    const float phase = k % 4 == 0 ? 1.f : k % 4 == 2 ? -1.f : 0.f;
    Pose p;
    p.spinePitch = hunch;
    p.headRoll = headRoll;
    p.legLPitch = stride * phase;
    // With stride 22 and limp 0.7, as in "walk_b", the right leg swings only about 6.6 degrees
    // while the left swings the full 22.
    p.legRPitch = -stride * phase * (1 - limp);
    p.armLPitch = -80 - 8 * phase;
    p.armRPitch = -80 + 8 * phase;
    p.spineRoll = 4 * phase;
    // Straight legs reach lower when they pass under the body than when spread, so the hips are
    // high on the odd keys and low on the even ones.
    p.hipsY = k % 2 == 1 ? 0.98f : 0.93f;
    Key(c, t, p);
  }
  return c;
}

// The names given here must agree with those in ZombieClipNames, through which the zombie's
// animation lists refer to them.
std::vector<ClipRef> MakeZombieClips() {
  std::vector<ClipRef> out;
  // Each finished clip is moved into a shared const object, since one copy serves all figures and
  // must not change afterwards.
  auto add = [&](AnimationClip c) { out.push_back(std::make_shared<const AnimationClip>(std::move(c))); };
  {  // Out of the floor: buried to the chest, clawing up, standing.
    AnimationClip c("rise", 2.2f);
    Pose a;
    // Puts the spine joint at −0.85; with the 35 degree lean the crown of the head, 1.0 further
    // along, comes out roughly level with the figure's origin.
    a.hipsY = -0.9f;
    a.spinePitch = 35;
    a.armLPitch = a.armRPitch = -160;
    // Copied from the first pose, so only what moves is restated. The arms now differ, which makes
    // the climb look uneven.
    Pose b = a;
    b.hipsY = 0.2f;
    b.spinePitch = 40;
    b.armLPitch = -120;
    b.armRPitch = -140;
    Pose c2;
    c2.spinePitch = 20;
    Key(c, 0, a);
    Key(c, 1.0f, b);
    Key(c, 1.8f, c2);
    Key(c, 2.2f, Pose{});
    add(std::move(c));
  }
  add(Walk("walk_a", 1.2f, 25, 12, 0, 0));
  add(Walk("walk_b", 1.4f, 22, 18, 0.7f, 18));
  add(Walk("walk_c", 1.0f, 28, 28, 0.2f, -8));
  add(Walk("run", 0.7f, 42, 22, 0, 0));
  {  // A two-handed swipe.
    // The blow itself takes 0.2 s, from 0.3 to 0.5, in which the arms sweep 110 degrees; wind-up
    // and recovery are slower.
    AnimationClip c("attack_a", 0.8f);
    Pose wind;
    wind.armLPitch = wind.armRPitch = -140;
    wind.spinePitch = -5;
    Pose hit;
    hit.armLPitch = hit.armRPitch = -30;
    hit.spinePitch = 30;
    Key(c, 0, Pose{});
    Key(c, 0.3f, wind);
    Key(c, 0.5f, hit);
    Key(c, 0.8f, Pose{});
    add(std::move(c));
  }
  {  // A lunging bite.
    AnimationClip c("attack_b", 0.8f);
    Pose lunge;
    lunge.spinePitch = 40;
    // Takes back half of the spine's 40 degree bend, so the face points ahead rather than at the
    // floor.
    lunge.headPitch = -20;
    lunge.armLPitch = lunge.armRPitch = -100;
    lunge.armLRoll = 20;
    lunge.armRRoll = -20;
    lunge.legLPitch = -25;
    lunge.legRPitch = 15;
    Key(c, 0, Pose{});
    Key(c, 0.4f, lunge);
    Key(c, 0.8f, Pose{});
    add(std::move(c));
  }
  {  // Knocked back.
    AnimationClip c("damage_a", 0.6f);
    Pose back;
    back.spinePitch = -20;
    back.headPitch = -25;
    back.armLPitch = back.armRPitch = -40;
    // The hit pose is reached in 0.15 s and left over 0.45 s: a sharp jolt, then a slow recovery.
    // "damage_b" has the same timing.
    Key(c, 0, Pose{});
    Key(c, 0.15f, back);
    Key(c, 0.6f, Pose{});
    add(std::move(c));
  }
  {  // Twisted aside.
    AnimationClip c("damage_b", 0.6f);
    Pose twist;
    twist.spineRoll = 20;
    twist.spineYaw = 30;
    twist.headRoll = -20;
    twist.armLPitch = -20;
    Key(c, 0, Pose{});
    Key(c, 0.15f, twist);
    Key(c, 0.6f, Pose{});
    add(std::move(c));
  }
  {  // Falls backwards.
    AnimationClip c("die_a", 1.5f);
    Pose knees;
    knees.hipsY = 0.6f;
    knees.spinePitch = -20;
    knees.legLPitch = knees.legRPitch = -60;
    knees.armLPitch = knees.armRPitch = -20;
    Pose down;
    down.hipsY = 0.2f;
    down.hipsPitch = -85;
    // Cleared on purpose: the default lean of 12 would prop the chest up from the −85 degree hips.
    down.spinePitch = 0;
    down.armLPitch = -160;
    down.armRPitch = -10;
    Key(c, 0, Pose{});
    Key(c, 0.5f, knees);
    Key(c, 1.1f, down);
    // The same pose as the key before, so the body lies still for the last 0.4 s instead of
    // drifting on.
    Key(c, 1.5f, down);
    add(std::move(c));
  }
  {  // Falls forwards.
    AnimationClip c("die_b", 1.5f);
    Pose sag;
    sag.spinePitch = 45;
    sag.hipsY = 0.8f;
    sag.armLPitch = sag.armRPitch = -10;
    Pose down;
    down.hipsY = 0.18f;
    down.hipsPitch = 85;
    // Hip and spine pitch add up: 85 + 5 = 90 lays the torso flat, face down.
    down.spinePitch = 5;
    down.armLPitch = -170;
    down.armRPitch = -150;
    Key(c, 0, Pose{});
    Key(c, 0.4f, sag);
    Key(c, 1.0f, down);
    Key(c, 1.5f, down);
    add(std::move(c));
  }
  // From the sky: arms up while falling, a hard landing crouch, standing up.
  for (int v = 0; v < 2; ++v) {
    AnimationClip c(v == 0 ? "drop_a" : "drop_b", 1.6f);
    Pose fall;
    fall.armLPitch = fall.armRPitch = -170;
    fall.armLRoll = v == 0 ? 20.f : 40.f;
    // Mirrors the left arm, so both open outwards by the same angle.
    fall.armRRoll = -fall.armLRoll;
    fall.legLPitch = -20;
    fall.legRPitch = v == 0 ? 10.f : -30.f;
    Pose crouch;
    // Legs have no knee joint. Lowering the hips to 0.5 with the 0.9 legs hanging straight would
    // push them 0.4 through the floor, so they swing forward as well.
    crouch.hipsY = 0.5f;
    crouch.spinePitch = 45;
    crouch.legLPitch = crouch.legRPitch = -70;
    crouch.armLPitch = crouch.armRPitch = -30;
    // The fall is held for 0.15 s, the crouch from 0.45 to 1.1 s, and the last half second goes to
    // standing up.
    Key(c, 0, fall);
    Key(c, 0.15f, fall);
    Key(c, 0.45f, crouch);
    Key(c, 1.1f, crouch);
    Key(c, 1.6f, Pose{});
    add(std::move(c));
  }
  return out;
}

// Built with the same Key and Walk as the zombie clips, which works because bosses stand on the
// same rig. The name "walk" is also the default clip set in BuildBossFigure.
std::vector<ClipRef> MakeBossClips() {
  std::vector<ClipRef> out;
  auto add = [&](AnimationClip c) { out.push_back(std::make_shared<const AnimationClip>(std::move(c))); };
  add(Walk("walk", 1.3f, 22, 15, 0, 0));
  {  // An overhead smash.
    AnimationClip c("strike", 0.9f);
    Pose up;
    up.armLPitch = up.armRPitch = -175;
    up.spinePitch = -10;
    Pose smash;
    smash.armLPitch = smash.armRPitch = -40;
    smash.spinePitch = 40;
    smash.hipsY = 0.85f;
    Key(c, 0, Pose{});
    Key(c, 0.35f, up);
    Key(c, 0.55f, smash);
    Key(c, 0.9f, Pose{});
    add(std::move(c));
  }
  {  // Arms raised to the sky: the throw or the healing.
    AnimationClip c("skill", 1.6f);
    Pose raise;
    raise.armLPitch = raise.armRPitch = -170;
    raise.armLRoll = 25;
    raise.armRRoll = -25;
    raise.spinePitch = -15;
    raise.headPitch = -30;
    Key(c, 0, Pose{});
    Key(c, 0.4f, raise);
    Key(c, 1.2f, raise);
    Key(c, 1.6f, Pose{});
    add(std::move(c));
  }
  {
    // Sinks to the knees, then tips forward onto its face; keying the last pose twice holds the
    // body still from 1.4 s on.
    AnimationClip c("die", 1.8f);
    Pose knees;
    knees.hipsY = 0.55f;
    knees.legLPitch = knees.legRPitch = -70;
    knees.spinePitch = 30;
    knees.armLPitch = knees.armRPitch = -10;
    Pose down;
    down.hipsY = 0.2f;
    down.hipsPitch = 85;
    down.armLPitch = down.armRPitch = -170;
    Key(c, 0, Pose{});
    Key(c, 0.6f, knees);
    Key(c, 1.4f, down);
    Key(c, 1.8f, down);
    add(std::move(c));
  }
  return out;
}

void AddClips(ClipPlayer& p, const std::vector<ClipRef>& clips) {
  for (auto& c : clips) p.AddClip(c);
}

// A 64 × 64 item image: a rounded badge of `base` with a symbol painted by `mark(x, y)` (x and y
// in [-1, 1]) in `ink`, and a soft dark rim so it reads on the floor.
template <class Mark>
std::vector<std::uint8_t> Badge(const Vec4& base, const Vec4& ink, Mark mark) {
  // Must equal the 64 × 64 passed to RegisterTexture for each badge, as the returned bytes carry
  // no size.
  constexpr int n = 64;
  std::vector<std::uint8_t> px(static_cast<size_t>(n * n * 4));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples pixel centres, so the image is symmetrical: columns 0 and 63 give about −0.984 and
      // 0.984.
      const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1, v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // Brightness falls from 1.1 at the centre to about 0.8 where the rim begins. Order matters
      // from here: the rim replaces the shading, then the symbol covers both.
      Vec4 c = base * (1.1f - 0.35f * r);
      if (r > 0.86f) c = base * 0.35f;
      if (mark(u, v)) c = ink;
      // Set last, because the shading above scales alpha along with the colour. Corners outside
      // the circle become transparent.
      c.a = r > 0.98f ? 0.f : 1.f;
      // The clamp is needed: beside the coin's bar, red is 0.95 × 1.065, about 1.01, which would
      // not fit in a byte.
      for (int k = 0; k < 4; ++k)
        px[static_cast<size_t>((y * n + x) * 4 + k)] = static_cast<std::uint8_t>(std::clamp(c[k], 0.f, 1.f) * 255);
    }
  return px;
}

// Two overlapping bars. Both sizes are measured from the centre, so arm 0.45 and width 0.14 give
// bars 0.9 long and 0.28 thick.
bool Cross(float u, float v, float arm, float width) {
  return (std::abs(u) < width && std::abs(v) < arm) || (std::abs(v) < width && std::abs(u) < arm);
}

}  // namespace

void RegisterZombieArt() {
  // Initialising a local static runs the lambda once, even if several threads arrive together;
  // later calls find it done and register nothing again.
  static const bool done = [] {
    const Vec4 white{1, 1, 1, 1};
    RegisterTexture("item_coin", 64, 64, Badge({0.95f, 0.75f, 0.2f, 1}, {0.6f, 0.4f, 0.05f, 1}, [](float u, float v) {
      const float r = std::sqrt(u * u + v * v);
      return (r > 0.5f && r < 0.6f) || (std::abs(u) < 0.09f && std::abs(v) < 0.35f);
    }));
    // Each cartridge is a 0.2 wide column whose top narrows to a point: its upper edge is at 0.45
    // on the centre line and falls to 0.3 at the sides.
    RegisterTexture("item_ammo", 64, 64, Badge({0.3f, 0.35f, 0.25f, 1}, {0.85f, 0.65f, 0.25f, 1}, [](float u, float v) {
      // Three cartridges standing side by side.
      for (float cx : {-0.35f, 0.f, 0.35f})
        if (std::abs(u - cx) < 0.1f && v > -0.45f && v < 0.3f + 0.15f * (1 - std::abs(u - cx) / 0.1f)) return true;
      return false;
    }));
    RegisterTexture("item_heal", 64, 64, Badge(white * 0.92f, {0.85f, 0.1f, 0.1f, 1}, [](float u, float v) {
      return Cross(u, v, 0.45f, 0.14f);
    }));
    RegisterTexture("item_bigheal", 64, 64, Badge({0.8f, 0.1f, 0.12f, 1}, white, [](float u, float v) {
      return Cross(u, v, 0.6f, 0.2f);
    }));
    RegisterTexture("item_heal_fx", 64, 64, Badge({0.25f, 0.85f, 0.35f, 1}, {0.9f, 1, 0.9f, 1}, [](float u, float v) {
      return Cross(u, v, 0.5f, 0.16f);
    }));
    return true;
  }();
  (void)done;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for callers to hold.
const std::vector<ClipRef>& ZombieClips() {
  static const std::vector<ClipRef> clips = MakeZombieClips();
  return clips;
}

const std::vector<ClipRef>& BossClips() {
  static const std::vector<ClipRef> clips = MakeBossClips();
  return clips;
}

ZombieFigure BuildZombieFigure(Scene& s, Node& parent) {
  Rig rig = BuildRig(s, parent, kSkins[0], kTrousers);
  ZombieFigure f;
  f.figure = rig.figure;
  for (int i = 0; i < kZombieHeadCount; ++i) {
    HeadVariant(s, *rig.head, i, {}, false);
    // The index works as a lookup since the variants are the head joint's only children, added in
    // this order.
    f.heads.push_back(rig.head->Child(static_cast<size_t>(i)));
  }
  for (int i = 0; i < kZombieBodyCount; ++i) {
    BodyVariant(s, *rig.spine, i, {}, false);
    // Found by name, because the spine already holds both arms and the head, so child i would not
    // be body i.
    f.bodies.push_back(rig.spine->FindChild(Numbered("Body", i)));
  }
  auto& player = rig.figure->Add<ClipPlayer>();
  AddClips(player, ZombieClips());
  player.crowdFigure = true;
  return f;
}

BossFigure BuildBossFigure(Scene& s, Node& parent, int kind) {
  static constexpr std::array<Vec4, 4> kBossSkin{{{0.35f, 0.50f, 0.30f, 1},
                                                  {0.55f, 0.35f, 0.30f, 1},
                                                  {0.40f, 0.45f, 0.60f, 1},
                                                  {0.30f, 0.30f, 0.30f, 1}}};
  static constexpr std::array<Vec4, 4> kBossShirt{{{0.5f, 0.1f, 0.1f, 1},
                                                   {0.25f, 0.2f, 0.15f, 1},
                                                   {0.85f, 0.85f, 0.8f, 1},
                                                   {0.1f, 0.1f, 0.12f, 1}}};
  // Out-of-range kinds fall back to the nearest look: 0 gives the first, 9 the fourth.
  const size_t k = static_cast<size_t>(std::clamp(kind, 1, 4) - 1);
  Rig rig = BuildRig(s, parent, kBossSkin[k], kTrousers * 0.8f);
  // Yields heads 0, 3, 6 or 9. As multiples of three they all have the round skull and the wound;
  // the bodies are 1 to 4.
  HeadVariant(s, *rig.head, static_cast<int>(k) * 3, kBossSkin[k], true);
  BodyVariant(s, *rig.spine, static_cast<int>(k) + 1, kBossShirt[k], true);
  // Only one head was built, so it is child 0 whatever its number; the body again needs its name.
  // Without these two calls most kinds would have a hidden head or body.
  rig.head->Child(0)->Show();
  rig.spine->FindChild(Numbered("Body", static_cast<int>(k) + 1))->Show();
  // Spikes on the shoulders tell a boss from a crowd zombie at a glance.
  const Vec4 spike{0.8f, 0.75f, 0.6f, 1};
  // Hung on the spine rather than the figure, so the spikes lean and twist with the shoulders.
  Part(s, *rig.spine, "SpikeL", "cube", {-0.28f, 0.7f, 0}, {0.1f, 0.22f, 0.1f}, spike);
  Part(s, *rig.spine, "SpikeR", "cube", {0.28f, 0.7f, 0}, {0.1f, 0.22f, 0.1f}, spike);
  auto& player = rig.figure->Add<ClipPlayer>();
  AddClips(player, BossClips());
  player.defaultClip = "walk";
  player.wrapMode = WrapMode::Loop;
  return {rig.figure};
}

Node& BuildThrownWeapon(Scene& s, Node& parent) {
  Node& weapon = s.CreateNode("Weapon", &parent);
  weapon.localPosition = {0, 3.5f, 0};
  // Child 0 grows as it is thrown.
  Node& grow = s.CreateNode("Grow", &weapon);
  // Growing and spinning sit on sibling nodes, each with its own player, so the shadow grows
  // without turning and the cleaver turns without growing. "Grow" must be created before "Spin",
  // as users rely on the child order.
  auto& growClips = grow.Add<ClipPlayer>();
  AnimationClip scale("scale", 1.3f, WrapMode::Once);
  scale.Track("").Scale(0, Vec3(0.3f)).Scale(1.3f, Vec3(1));
  growClips.AddClip(std::move(scale));
  growClips.defaultClip = "scale";
  growClips.playAutomatically = true;
  // At full scale this lies 3.4 below a weapon held 3.5 up, so 0.1 above the parent's origin.
  Part(s, grow, "Shadow", "cylinder", {0, -3.4f, 0}, {1.2f, 0.01f, 1.2f}, {0.05f, 0.05f, 0.05f, 0.6f});
  // Child 1 spins: a cleaver of a handle and a blade.
  Node& spin = s.CreateNode("Spin", &weapon);
  auto& spinClips = spin.Add<ClipPlayer>();
  AnimationClip rot("rotation", 1.f, WrapMode::Loop);
  // Quarter turns spell out the direction; keys at 0 and 360 alone would be the same orientation
  // twice. The last key matches the first, so the loop runs on smoothly.
  for (int i = 0; i <= 4; ++i) rot.Track("").Rot(0.25f * static_cast<float>(i), {90.f * static_cast<float>(i), 0, 0});
  spinClips.AddClip(std::move(rot));
  spinClips.defaultClip = "rotation";
  spinClips.playAutomatically = true;
  Part(s, spin, "Handle", "cylinder", {0, -0.4f, 0}, {0.12f, 0.45f, 0.12f}, {0.35f, 0.22f, 0.1f, 1});
  Part(s, spin, "Blade", "cube", {0, 0.35f, 0.15f}, {0.08f, 0.7f, 0.55f}, {0.7f, 0.72f, 0.75f, 1});
  weapon.Hide();
  return weapon;
}

}  // namespace ds
