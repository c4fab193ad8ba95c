// The sound effects, made from tones and filtered noise. Each clip is balanced to a loudness of
// its kind (clicks quiet, hits and shots loud) and kept below clipping.
#include <cmath>
#include <mutex>
#include <string>

#include "content/sound/SoundContent.h"
#include "content/sound/SoundParts.h"
#include "content/sound/Synth.h"

namespace ds::sound {
using namespace synth;

namespace {
// Loudness of each kind of sound (RMS, full scale = 1).
constexpr float kUiLevel = 0.09f;
constexpr float kHitLevel = 0.16f;
constexpr float kVoiceLevel = 0.13f;
constexpr float kShotLevel = 0.17f;
constexpr float kJingleLevel = 0.12f;

// Every clip ends here. The filter and the fades change a wave's loudness, so the balancing comes
// after them; done earlier, the clips would miss their level.
ClipPtr Finish(const char* name, Wave w, float level) {
  Highpass(w, 25);  // no offset: narrow square waves carry one
  FadeEnds(w, 0.002f, 0.01f);
  Balance(w, level);
  return MakeClip(name, kRate, w);
}

// A quick attack and an exponential-style tail make this the click or thump under most effects.
// Callers pass different seeds so that layers and variants do not share the same noise.
Wave NoiseBurst(float dur, float amp, float decay, std::uint32_t seed) {
  Wave w;
  Add(w, 0, dur, Tone{.osc = Osc::Noise, .amp = amp, .attack = 0.001f, .decay = decay, .seed = seed});
  return w;
}

// ---- menu ----
ClipPtr Click() {
  Wave w;
  Add(w, 0, 0.05f, Tone{.osc = Osc::Sine, .freq = 1400, .freqEnd = 900, .amp = 0.6f, .attack = 0.001f, .decay = 0.012f});
  Wave tick = NoiseBurst(0.01f, 0.3f, 0.002f, 11);
  Highpass(tick, 3000);
  Mix(w, tick);
  return Finish("menu_select", w, kUiLevel);
}

// Two falling notes a fifth apart (880 to 587 Hz). The second starts at 0.055 s, just before the
// first ends at 0.06 s, so no gap is heard.
ClipPtr Back() {
  Wave w;
  Add(w, 0, 0.06f, Tone{.osc = Osc::Triangle, .freq = 880, .amp = 0.5f, .decay = 0.03f});
  Add(w, 0.055f, 0.09f, Tone{.osc = Osc::Triangle, .freq = 587, .amp = 0.5f, .decay = 0.04f});
  return Finish("menu_back", w, kUiLevel);
}

// The 1568 Hz tone is a quiet fifth over the first note; the third tone enters 0.07 s later, so
// the chime seems to step up.
ClipPtr NoticeChime() {
  Wave w;
  Add(w, 0, 0.35f, Tone{.osc = Osc::Sine, .freq = 1047, .amp = 0.5f, .decay = 0.12f});
  Add(w, 0, 0.35f, Tone{.osc = Osc::Sine, .freq = 1568, .amp = 0.2f, .decay = 0.08f});
  Add(w, 0.07f, 0.3f, Tone{.osc = Osc::Sine, .freq = 1319, .amp = 0.4f, .decay = 0.1f});
  return Finish("menu_notice", w, kUiLevel);
}

// Two square notes, a fourth upward. The low-pass comes after both, to take the edge off their
// upper harmonics.
ClipPtr Coin() {
  Wave w;
  Add(w, 0, 0.08f, Tone{.osc = Osc::Square, .freq = 988, .amp = 0.35f, .decay = 0.05f, .duty = 0.25f});
  Add(w, 0.07f, 0.32f, Tone{.osc = Osc::Square, .freq = 1319, .amp = 0.35f, .decay = 0.12f, .duty = 0.25f});
  Lowpass(w, 6000);
  return Finish("menu_buy", w, kUiLevel * 1.2f);
}

// The low-pass runs before the tones are added, so it dulls the noise alone and leaves the two
// rising notes bright.
ClipPtr Equip() {
  Wave w = NoiseBurst(0.08f, 0.6f, 0.02f, 21);
  Lowpass(w, 1800);
  Add(w, 0, 0.12f, Tone{.osc = Osc::Sine, .freq = 180, .freqEnd = 90, .amp = 0.7f, .attack = 0.001f, .decay = 0.04f});
  Add(w, 0.1f, 0.12f, Tone{.osc = Osc::Triangle, .freq = 784, .amp = 0.3f, .decay = 0.06f});
  Add(w, 0.18f, 0.25f, Tone{.osc = Osc::Triangle, .freq = 1175, .amp = 0.3f, .decay = 0.1f});
  return Finish("menu_equip", w, kUiLevel * 1.2f);
}

// ---- level ----
ClipPtr Jingle(const char* name, const int (&notes)[5], float step) {
  // With a step of 0.12 s the notes start at 0, 0.12, 0.24, 0.36 and 0.48 s. The first four last
  // 0.192 s and overlap the next; the fifth rings for a full second. The array reference fixes the
  // length at five, which the loop relies on.
  Wave w;
  for (int i = 0; i < 5; ++i) {
    const float dur = i == 4 ? 1.0f : step * 1.6f;
    Add(w, i * step, dur, Tone{.osc = Osc::Square, .freq = Midi(notes[i]), .amp = 0.25f, .decay = i == 4 ? 0.45f : 0.12f, .release = 0.05f, .duty = 0.3f});
    // Twelve semitones down: a softer voice an octave below the tune.
    Add(w, i * step, dur, Tone{.osc = Osc::Triangle, .freq = Midi(notes[i] - 12), .amp = 0.3f, .decay = i == 4 ? 0.5f : 0.15f, .release = 0.05f});
  }
  Lowpass(w, 5000);
  Echo(w, 0.11f, 0.3f, 2);
  return Finish(name, w, kJingleLevel);
}

// The variant indexes the pitch table, so it must be 0 to 2. It also opens the low-pass (1200,
// 1600, 2000 Hz) and shifts both noise seeds, so repeated hits differ.
ClipPtr Impact(int v) {
  const float pitch[] = {110, 95, 130};
  Wave w = NoiseBurst(0.12f, 0.8f, 0.025f, 31u + v);
  Lowpass(w, 1200.f + 400.f * v);
  Add(w, 0, 0.14f, Tone{.osc = Osc::Sine, .freq = pitch[v], .freqEnd = pitch[v] * 0.5f, .amp = 0.9f, .attack = 0.001f, .decay = 0.04f});
  Wave squelch = NoiseBurst(0.1f, 0.4f, 0.04f, 41u + v);
  BandSweep(squelch, 1600, 500, 4);
  Mix(w, squelch, 0.01f);
  Saturate(w, 1.5f);
  return Finish(("impact_" + std::to_string(v)).c_str(), w, kHitLevel);
}

// Variant 0 falls from 150 to 67.5 Hz over 0.9 s. The splat starts at 0.55 s and ends at 0.75 s,
// inside the growl; later variants lengthen the growl and delay the splat with it. The variant
// must be 0 to 2.
ClipPtr EnemyDeath(int v) {
  const float f0[] = {150, 125, 175};
  Wave w = Growl(f0[v], f0[v] * 0.45f, 0.9f + 0.15f * v, 51u + v);
  Wave splat = NoiseBurst(0.2f, 0.5f, 0.05f, 61u + v);
  Lowpass(splat, 900);
  Mix(w, splat, 0.55f + 0.1f * v);
  return Finish(("enemy_death_" + std::to_string(v)).c_str(), w, kVoiceLevel);
}

// A short growl that drops by a fifth of its pitch, under noise whose band sweeps upward to
// suggest a swinging arm. The variant must be 0 to 2.
ClipPtr EnemyAttack(int v) {
  const float f0[] = {210, 180, 240};
  Wave w = Growl(f0[v], f0[v] * 0.8f, 0.35f, 71u + v);
  Wave swipe = NoiseBurst(0.3f, 0.6f, 0.12f, 81u + v);
  BandSweep(swipe, 500, 3000, 3);
  Mix(w, swipe, 0.08f, 0.8f);
  return Finish(("enemy_attack_" + std::to_string(v)).c_str(), w, kVoiceLevel);
}

// The cry drops an octave in one second, and the fall of the body lands at 0.6 s, while the voice
// is still fading.
ClipPtr PlayerDeath(int v) {
  const float f0 = v == 0 ? 240.f : 200.f;
  Wave w;
  Add(w, 0, 1.0f, Tone{.osc = Osc::Saw, .freq = f0, .freqEnd = f0 * 0.5f, .amp = 0.5f, .attack = 0.03f, .decay = 0.5f, .release = 0.2f, .vibratoHz = 6, .vibratoDepth = 0.02f});
  BandSweep(w, 900, 500, 2);
  Wave thud = NoiseBurst(0.25f, 0.8f, 0.06f, 91u + v);
  Lowpass(thud, 500);
  Add(thud, 0, 0.25f, Tone{.osc = Osc::Sine, .freq = 70, .freqEnd = 40, .amp = 0.8f, .attack = 0.001f, .decay = 0.08f});
  Mix(w, thud, 0.6f);
  return Finish(("player_death_" + std::to_string(v)).c_str(), w, kVoiceLevel);
}

ClipPtr Pickup() {
  Wave w;
  const int notes[] = {76, 79, 84, 88};
  // Notes start 0.05 s apart but last 0.25 s, so all four sound together from 0.15 s.
  for (int i = 0; i < 4; ++i)
    Add(w, i * 0.05f, 0.25f, Tone{.osc = Osc::Sine, .freq = Midi(notes[i]), .amp = 0.4f, .decay = 0.08f});
  Echo(w, 0.07f, 0.35f, 2);
  return Finish("item_pickup", w, kUiLevel * 1.3f);
}

// The second jingle is the first tune five semitones lower (72 becomes 67) and played faster.
std::vector<SoundGroup> MakeGroups() {
  const int won[5] = {72, 76, 79, 84, 88};
  const int won2[5] = {67, 71, 74, 79, 83};
  return {
      {"Menu", {Click(), Back(), NoticeChime(), Coin(), Equip()}},
      {"Level Completed", {Jingle("level_completed_0", won, 0.12f), Jingle("level_completed_1", won2, 0.1f)}},
      {"Impact", {Impact(0), Impact(1), Impact(2)}},
      {"Enemy Death", {EnemyDeath(0), EnemyDeath(1), EnemyDeath(2)}},
      {"Enemy Attack", {EnemyAttack(0), EnemyAttack(1), EnemyAttack(2)}},
      {"Player Death", {PlayerDeath(0), PlayerDeath(1)}},
      {"itemEffect", {Pickup()}},
  };
}

// ---- guns ----
ClipPtr Shot(int gun) {
  Wave w;
  // The cases make only the raw blast; echo, saturation and level are shared below. An unknown
  // number leaves through the default with a null clip.
  switch (gun) {
    case 1: {  // the handgun: short and sharp
      w = NoiseBurst(0.18f, 0.9f, 0.03f, 101);
      Lowpass(w, 5000);
      Add(w, 0, 0.1f, Tone{.osc = Osc::Sine, .freq = 180, .freqEnd = 60, .amp = 0.8f, .attack = 0.001f, .decay = 0.03f});
      break;
    }
    case 2: {  // the rifle: brighter crack, quick tail
      w = NoiseBurst(0.14f, 1.0f, 0.02f, 102);
      Highpass(w, 300);
      Add(w, 0, 0.08f, Tone{.osc = Osc::Square, .freq = 140, .freqEnd = 50, .amp = 0.5f, .attack = 0.001f, .decay = 0.02f});
      break;
    }
    case 3: {  // the shotgun: wide, low, longer
      w = NoiseBurst(0.35f, 1.0f, 0.07f, 103);
      Lowpass(w, 2500);
      Add(w, 0, 0.25f, Tone{.osc = Osc::Sine, .freq = 110, .freqEnd = 40, .amp = 1.0f, .attack = 0.001f, .decay = 0.07f});
      break;
    }
    case 4: {  // the rocket launcher: a whoosh out of the tube
      w = NoiseBurst(0.6f, 0.8f, 0.25f, 104);
      BandSweep(w, 300, 2500, 2);
      Add(w, 0, 0.2f, Tone{.osc = Osc::Sine, .freq = 90, .freqEnd = 45, .amp = 0.9f, .attack = 0.002f, .decay = 0.06f});
      break;
    }
    default: return nullptr;
  }
  Echo(w, 0.06f, 0.25f, 2);  // the warehouse walls
  // Saturating after the echo thickens the reflections along with the blast.
  Saturate(w, 1.8f);
  return Finish(("gun" + std::to_string(gun) + "_shot").c_str(), w, kShotLevel);
}

// A metallic click: a noise tick ringing at a few high partials.
void Clack(Wave& w, float at, float pitch, std::uint32_t seed) {
  // The high-pass runs before the partials are added; otherwise it would weaken a low one such as
  // the tube's 900 Hz. The 2.7 ratio is not a whole number, which makes the ring sound metallic
  // and not like a note.
  Wave c = NoiseBurst(0.03f, 0.7f, 0.004f, seed);
  Highpass(c, 1500);
  Add(c, 0, 0.06f, Tone{.osc = Osc::Sine, .freq = pitch, .amp = 0.3f, .attack = 0.001f, .decay = 0.012f});
  Add(c, 0, 0.05f, Tone{.osc = Osc::Sine, .freq = pitch * 2.7f, .amp = 0.15f, .attack = 0.001f, .decay = 0.008f});
  Mix(w, c, at);
}

ClipPtr Reload(int gun) {
  if (gun < 1 || gun > 4) return nullptr;
  Wave w = Silence(0.1f);
  // Higher gun numbers click higher: gun 3 gets 2550 Hz, so its three clacks ring at 2550, 2040
  // and 3060 Hz. Gun 4 uses fixed pitches instead.
  const float base = 1800.f + 250.f * gun;
  if (gun == 4) {  // a heavy tube: slide out, clank in
    Wave slide = NoiseBurst(0.35f, 0.3f, 0.3f, 111);
    BandSweep(slide, 600, 1500, 3);
    Mix(w, slide, 0.05f);
    Clack(w, 0.45f, 900, 112);
    Clack(w, 0.75f, 1300, 113);
  } else {
    Clack(w, 0.0f, base, 120u + gun);           // magazine out
    Clack(w, 0.3f, base * 0.8f, 130u + gun);    // magazine in
    Clack(w, 0.55f, base * 1.2f, 140u + gun);   // the slide
  }
  return Finish(("gun" + std::to_string(gun) + "_reload").c_str(), w, kUiLevel * 1.4f);
}

std::vector<ClipPtr> MakeRise() {
  std::vector<ClipPtr> out;
  const float f0[] = {95, 120, 80, 140};
  for (int v = 0; v < 4; ++v) {
    // Odd variants rise in pitch and even ones fall: 120 goes to 150 Hz, 95 to 76 Hz. Lengths run
    // from 1.3 to 1.9 s.
    Wave w = Growl(f0[v], f0[v] * (v % 2 ? 1.25f : 0.8f), 1.3f + 0.2f * v, 151u + v);
    out.push_back(Finish(("zombie_rise_" + std::to_string(v)).c_str(), w, kVoiceLevel * 0.9f));
  }
  return out;
}

struct Effects {
  std::vector<SoundGroup> groups = MakeGroups();
  // Guns are numbered from 1 and the arrays from 0, so gun n sits at n - 1.
  ClipPtr shots[4] = {Shot(1), Shot(2), Shot(3), Shot(4)};
  ClipPtr reloads[4] = {Reload(1), Reload(2), Reload(3), Reload(4)};
  std::vector<ClipPtr> rise = MakeRise();
};

const Effects& TheEffects() {
  // The first caller waits while all the clips are made. Initialising a local static is
  // thread-safe in C++, and the object lasts until the program exits, so references into it can be
  // kept.
  static const Effects effects;  // built once, on first use
  return effects;
}
}  // namespace

// The voice shared by the death, attack and rise sounds: two rough saw waves, shaped by two
// sliding bands, with breath noise on top.
Wave Growl(float f0, float f1, float dur, std::uint32_t seed) {
  Wave w;
  Tone t{.osc = Osc::Saw, .freq = f0, .freqEnd = f1, .amp = 0.6f, .attack = 0.06f, .release = dur * 0.4f,
         .vibratoHz = 5.5f, .vibratoDepth = 0.04f, .roughness = 0.6f, .seed = seed};
  Add(w, 0, dur, t);
  // At 100 Hz the second voice runs at 101 Hz, so the pair beats about once a second and sounds
  // thicker than one.
  t.freq *= 1.01f;  // a second, slightly detuned throat
  t.freqEnd = f1 * 1.013f;
  t.amp = 0.4f;
  t.seed = seed + 1000;
  Add(w, 0, dur, t);
  // Two vowel-like bands, an "aa" sliding toward "oo".
  Wave a = w, b = w;
  // Each band filters its own copy of the full voice; run one after the other on the same wave,
  // they would leave little but their overlap.
  BandSweep(a, 750, 450, 5);
  BandSweep(b, 1200, 800, 6);
  w = a;
  Mix(w, b, 0, 0.6f);
  Wave breath = NoiseBurst(dur, 0.15f, dur * 0.5f, seed + 2000);
  BandSweep(breath, 1500, 900, 2);
  Mix(w, breath);
  return w;
}

const std::vector<SoundGroup>& Groups() { return TheEffects().groups; }
// The range test guards the array index; any other number gives null, which callers must expect.
ClipPtr GunShot(int gunNumber) { return gunNumber >= 1 && gunNumber <= 4 ? TheEffects().shots[gunNumber - 1] : nullptr; }
ClipPtr GunReload(int gunNumber) { return gunNumber >= 1 && gunNumber <= 4 ? TheEffects().reloads[gunNumber - 1] : nullptr; }
const std::vector<ClipPtr>& ZombieRise() { return TheEffects().rise; }

}  // namespace ds::sound
