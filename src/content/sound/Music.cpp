// The music: a menu theme and the level themes, each an eight-bar loop of pad chords, a bass
// line, drums and an arpeggio, rendered so the end runs seamlessly into the start.
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "content/sound/SoundContent.h"
#include "content/sound/Synth.h"

namespace ds::sound {
using namespace synth;

namespace {
constexpr float kMusicLevel = 0.10f;  // below the effects, so shots and hits stay on top

struct Chord {
  int root;  // semitones above the key
  bool minor;
};

struct Style {
  const char* name;
  int bpm;
  int key;            // MIDI note of the key's root in the bass octave
  Chord bars[8];
  bool kickEveryBeat;
  bool drums;
  float padCutoff;
  float arpFrom;      // first bar (0-based) with the arpeggio; 8 = none
  Osc arpOsc;
  std::uint32_t seed;
};

void Pad(Wave& bus, float at, float dur, int key, Chord c) {
  const int notes[3] = {key + 12 + c.root, key + 12 + c.root + (c.minor ? 3 : 4), key + 12 + c.root + 7};
  for (int n : notes) {
    for (float detune : {0.997f, 1.004f}) {
      Add(bus, at, dur + 0.4f,
          Tone{.osc = Osc::Saw, .freq = Midi(n + 12) * detune, .amp = 0.07f, .attack = 0.25f, .release = 0.45f});
    }
  }
}

Wave Theme(const Style& s) {
  const float beat = 60.f / s.bpm;
  const float bar = beat * 4;
  const int length = Samples(bar * 8);
  Wave pad, bass, drums, arp;
  Noise pick(s.seed);
  for (int b = 0; b < 8; ++b) {
    const float t0 = b * bar;
    const Chord c = s.bars[b];
    Pad(pad, t0, bar, s.key, c);
    // Bass: the root on eighths, the fifth on the last one of the bar.
    for (int e = 0; e < 8; ++e) {
      const int note = s.key + c.root + (e == 7 ? 7 : 0) - 12;
      Add(bass, t0 + e * beat / 2, beat / 2,
          Tone{.osc = Osc::Saw, .freq = Midi(note + 12), .amp = 0.5f, .attack = 0.004f, .decay = 0.18f, .release = 0.03f});
    }
    if (s.drums) {
      for (int q = 0; q < 4; ++q) {
        const float tq = t0 + q * beat;
        if (s.kickEveryBeat || q % 2 == 0)
          Add(drums, tq, 0.3f, Tone{.osc = Osc::Sine, .freq = 130, .freqEnd = 42, .amp = 0.9f, .attack = 0.001f, .decay = 0.09f});
        if (q % 2 == 1) {
          Add(drums, tq, 0.18f, Tone{.osc = Osc::Noise, .amp = 0.35f, .attack = 0.001f, .decay = 0.05f, .seed = s.seed + 7u * b + q});
          Add(drums, tq, 0.1f, Tone{.osc = Osc::Triangle, .freq = 190, .amp = 0.3f, .attack = 0.001f, .decay = 0.03f});
        }
        for (int h = 0; h < 2; ++h)
          Add(drums, tq + h * beat / 2, 0.04f,
              Tone{.osc = Osc::Noise, .amp = h ? 0.08f : 0.12f, .attack = 0.001f, .decay = 0.012f, .seed = s.seed + 31u * b + q * 2 + h});
      }
    }
    if (b >= s.arpFrom) {
      const int tones[4] = {0, c.minor ? 3 : 4, 7, 12};
      for (int k = 0; k < 16; ++k) {
        const int idx = (k + static_cast<int>((pick.Next() + 1) * 1.5f)) % 4;
        Add(arp, t0 + k * beat / 4, beat / 4,
            Tone{.osc = s.arpOsc, .freq = Midi(s.key + 36 + c.root + tones[idx]), .amp = 0.18f, .attack = 0.003f, .decay = 0.07f, .duty = 0.25f});
      }
    }
  }
  Lowpass(pad, s.padCutoff);
  Lowpass(bass, 600);
  Lowpass(bass, 900);
  Lowpass(arp, 3500);
  Echo(arp, beat * 0.75f, 0.3f, 2);
  Wave mix;
  Mix(mix, pad, 0, 1.0f);
  Mix(mix, bass, 0, 0.8f);
  Mix(mix, drums, 0, 0.7f);
  Mix(mix, arp, 0, 0.6f);
  Highpass(mix, 25);
  FoldLoop(mix, length);
  Saturate(mix, 1.2f);
  Balance(mix, kMusicLevel);
  return mix;
}

// Keys are bass-octave MIDI notes: A1 = 33, D2 = 38, E2 = 40, C2 = 36.
const Style kMenu{"menu_theme", 80, 33, {{0, true}, {8, false}, {3, false}, {10, false}, {0, true}, {8, false}, {5, true}, {7, false}},
                  false, false, 900, 4, Osc::Triangle, 501};
const Style kLevels[] = {
    {"level_theme_0", 112, 38, {{0, true}, {0, true}, {8, false}, {10, false}, {0, true}, {0, true}, {8, false}, {7, false}},
     false, true, 1400, 4, Osc::Square, 601},
    {"level_theme_1", 124, 40, {{0, true}, {10, false}, {8, false}, {7, false}, {0, true}, {10, false}, {8, false}, {7, false}},
     true, true, 1800, 2, Osc::Saw, 701},
    {"level_theme_2", 100, 36, {{0, true}, {5, true}, {8, false}, {7, false}, {0, true}, {5, true}, {3, false}, {7, false}},
     false, true, 1100, 4, Osc::Square, 801},
};

ClipPtr Render(const Style& s) { return MakeClip(s.name, kRate, Theme(s)); }

// The level themes render side by side, apart from the menu's: only a level plays them, so the
// start-up leaves them for later (StartLevelThemes).
std::shared_future<std::vector<ClipPtr>>& LevelJob() {
  static std::shared_future<std::vector<ClipPtr>> job = std::async(std::launch::async, [] {
    std::vector<std::future<ClipPtr>> jobs;
    for (const Style& s : kLevels) jobs.push_back(std::async(std::launch::async, Render, std::cref(s)));
    std::vector<ClipPtr> levels;
    for (auto& j : jobs) levels.push_back(j.get());
    return levels;
  }).share();
  return job;
}
}  // namespace

ClipPtr MenuTheme() {
  static const ClipPtr menu = Render(kMenu);
  return menu;
}
void StartLevelThemes() { LevelJob(); }
const std::vector<ClipPtr>& LevelThemes() { return LevelJob().get(); }

}  // namespace ds::sound
