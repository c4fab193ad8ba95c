#pragma once
// A small synthesiser for the game's sounds and music: oscillators with pitch sweeps and
// envelopes, noise, one-pole and state-variable filters, and loudness balancing. Everything is
// deterministic (its own noise generator), mono, at kRate.
#include <cstdint>
#include <functional>
#include <vector>

namespace ds::synth {

inline constexpr int kRate = 22050;
using Wave = std::vector<float>;

enum class Osc { Sine, Triangle, Saw, Square, Noise };

// The deterministic noise of the synthesiser (the game's own random source stays untouched).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {  // [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t state_;
};

struct Tone {
  Osc osc = Osc::Sine;
  float freq = 440;       // Hz at the start
  float freqEnd = 0;      // Hz at the end (exponential sweep); 0 keeps freq
  float amp = 0.5f;
  float attack = 0.005f;  // s
  float decay = 0;        // s, exponential time constant; 0 holds the level to the release
  float release = 0.02f;  // s, linear fade at the end
  float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
  float duty = 0.5f;      // square waves
  float roughness = 0;    // 0..1: noise on the amplitude (growls)
  std::uint32_t seed = 1;
};

Wave Silence(float seconds);
int Samples(float seconds);
// Adds a tone of `dur` seconds starting at `at` seconds; the wave grows when needed.
void Add(Wave& w, float at, float dur, const Tone& t);
// Mixes `src` (times gain) into `dst` at `at` seconds.
void Mix(Wave& dst, const Wave& src, float at = 0, float gain = 1);
// One-pole filters over the whole wave.
void Lowpass(Wave& w, float cutoffHz);
void Highpass(Wave& w, float cutoffHz);
// A state-variable band-pass whose centre moves from f0 to f1 over the wave.
void BandSweep(Wave& w, float f0, float f1, float q);
// Short echoes (delay in s, feedback gain), for rooms and metal.
void Echo(Wave& w, float delay, float feedback, int repeats);
// A soft limiter: tanh-style curve on the loudest parts.
void Saturate(Wave& w, float drive);
// Fades the ends so a clip starts and stops without a click.
void FadeEnds(Wave& w, float inSeconds, float outSeconds);
// Scales to a target RMS level, then lowers it again if the peak would pass `peakCap`.
void Balance(Wave& w, float targetRms, float peakCap = 0.89f);
// For loops: whatever rang past `length` samples is folded back onto the start.
void FoldLoop(Wave& w, int length);

float Rms(const Wave& w);
float Peak(const Wave& w);
float Midi(int note);  // frequency of a MIDI note number

}  // namespace ds::synth
