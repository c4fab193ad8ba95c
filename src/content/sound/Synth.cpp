/*
 * Builds sounds as plain float buffers at kRate. Add and Mix sum into a wave and lengthen it when
 * needed, while the filters, Saturate, FadeEnds and Balance rework the samples in place. No state
 * survives a call: filters start from zero and noise restarts from the tone's seed, so equal input
 * gives equal samples. Order matters to the caller: FoldLoop fixes the final length, so Echo or a
 * late Mix belongs before it, and Balance measures the wave as it stands, so later steps shift the
 * level it set.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace ds::synth {
namespace {
constexpr float kTwoPi = 6.28318530718f;

// Phase is in cycles, from 0 up to 1, not radians. The noise generator advances only for
// Osc::Noise, one step per sample.
float Shape(Osc osc, float phase, float duty, Noise& noise) {
  switch (osc) {
    case Osc::Sine: return std::sin(kTwoPi * phase);
    case Osc::Triangle: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    case Osc::Saw: return 2 * phase - 1;
    case Osc::Square: return phase < duty ? 1.f : -1.f;
    case Osc::Noise: return noise.Next();
  }
  return 0;
}
}  // namespace

// Rounds to the nearest sample and turns negative times into 0, which keeps the casts to size_t
// valid. For example, 0.3 s gives 6615 samples.
int Samples(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }
Wave Silence(float seconds) { return Wave(static_cast<size_t>(Samples(seconds)), 0.f); }
// Equal temperament around note 69 at 440 Hz; note 33 is three octaves lower, so 55 Hz.
float Midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

void Add(Wave& w, float at, float dur, const Tone& t) {
  const int start = Samples(at);
  const int n = Samples(dur);
  if (n <= 0) return;
  // Growing comes before the pointer into the buffer is taken, since a resize may move the
  // samples.
  if (w.size() < static_cast<size_t>(start + n)) w.resize(static_cast<size_t>(start + n), 0.f);
  Noise noise(t.seed);
  Noise rough(t.seed * 7919u + 13u);
  const float f1 = t.freqEnd > 0 ? t.freqEnd : t.freq;
  // Multiplying by a constant ratio makes the sweep even in pitch rather than in Hz: from 130 to
  // 42 Hz the midpoint is about 74 Hz, not 86. Both frequencies must be above zero for the
  // logarithm.
  const float sweep = std::exp(std::log(f1 / t.freq) / n);  // per-sample frequency ratio
  const float invRate = 1.f / kRate;
  const float decayK = t.decay > 0 ? std::exp(-invRate / t.decay) : 1.f;
  const int attackN = std::max(1, Samples(t.attack));
  // The release lies inside the tone's duration and is cut to fit it, so a short tone may still be
  // in its attack while it fades; the two factors then multiply.
  const int releaseN = std::max(1, std::min(n, Samples(t.release)));
  float phase = 0, vibPhase = 0, level = 1, roughLevel = 1, base = t.freq;
  float* out = w.data() + start;
  for (int i = 0; i < n; ++i) {
    float f = base;
    base *= sweep;
    if (t.vibratoDepth > 0) {
      f *= 1 + t.vibratoDepth * std::sin(kTwoPi * vibPhase);
      vibPhase += t.vibratoHz * invRate;
    }
    float env = level;
    if (i < attackN) env *= static_cast<float>(i) / attackN;
    if (i >= n - releaseN) env *= static_cast<float>(n - i) / releaseN;
    if (t.roughness > 0) {
      // A new level between 1 - roughness and 1 is drawn every 64 samples, about 2.9 ms. It has
      // its own generator, so roughness does not disturb the noise waveform.
      if (i % 64 == 0) roughLevel = 1 - t.roughness * 0.5f * (1 + rough.Next());
      env *= roughLevel;
    }
    out[i] += t.amp * env * Shape(t.osc, phase, t.duty, noise);
    phase += f * invRate;
    // Keeps only the fraction, because Shape expects a phase below 1 and a growing float would
    // lose precision.
    phase -= std::floor(phase);
    level *= decayK;
  }
}

void Mix(Wave& dst, const Wave& src, float at, float gain) {
  const size_t start = static_cast<size_t>(Samples(at));
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.f);
  float* d = dst.data() + start;
  for (size_t i = 0; i < src.size(); ++i) d[i] += src[i] * gain;
}

void Lowpass(Wave& w, float cutoffHz) {
  // Share of the gap to the input closed per sample; a 600 Hz cutoff gives about 0.157.
  const float a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
  float y = 0;
  for (float& s : w) {
    y += a * (s - y);
    s = y;
  }
}

void Highpass(Wave& w, float cutoffHz) {
  const float a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
  float low = 0;
  for (float& s : w) {
    low += a * (s - low);
    s -= low;
  }
}

void BandSweep(Wave& w, float f0, float f1, float q) {
  float low = 0, band = 0;
  const float damp = 1.f / std::max(q, 0.5f);
  const float n = static_cast<float>(std::max<size_t>(w.size(), 1));
  const float logRatio = std::log(f1 / f0);
  for (size_t i = 0; i < w.size(); ++i) {
    const float f = f0 * std::exp(logRatio * (static_cast<float>(i) / n));
    // The centre is capped at a sixth of the sample rate, 3675 Hz, which holds k to at most 1 and
    // the filter stable.
    const float k = 2 * std::sin(3.14159265f * std::min(f, kRate / 6.f) / kRate);
    low += k * band;
    const float high = w[i] - low - damp * band;
    band += k * high;
    w[i] = band;
  }
}

void Echo(Wave& w, float delay, float feedback, int repeats) {
  const size_t d = static_cast<size_t>(Samples(delay));
  if (d == 0) return;
  // Repeats are taken from this copy, because w changes and grows during the loop. With feedback
  // 0.3 and two repeats the gains are 0.3 and 0.09.
  const Wave dry = w;
  float g = feedback;
  for (int r = 1; r <= repeats; ++r, g *= feedback) Mix(w, dry, delay * r, g);
}

void Saturate(Wave& w, float drive) {
  // Dividing by tanh(drive) maps 1 to 1 and lifts quieter samples: at drive 1.2, 0.5 becomes about
  // 0.64. The drive must not be zero.
  for (float& s : w) s = std::tanh(s * drive) / std::tanh(drive);
}

void FadeEnds(Wave& w, float inSeconds, float outSeconds) {
  const size_t in = std::min(w.size(), static_cast<size_t>(Samples(inSeconds)));
  const size_t out = std::min(w.size(), static_cast<size_t>(Samples(outSeconds)));
  for (size_t i = 0; i < in; ++i) w[i] *= static_cast<float>(i) / in;
  for (size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= static_cast<float>(i) / out;
}

float Rms(const Wave& w) {
  if (w.empty()) return 0;
  double sum = 0;
  for (float s : w) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / w.size()));
}

float Peak(const Wave& w) {
  float p = 0;
  for (float s : w) p = std::max(p, std::fabs(s));
  return p;
}

void Balance(Wave& w, float targetRms, float peakCap) {
  const float rms = Rms(w);
  if (rms <= 0) return;
  float gain = targetRms / rms;
  const float peak = Peak(w) * gain;
  // The peak cap wins over the loudness target. With RMS 0.05, peak 0.6 and target 0.10 the gain
  // of 2 would peak at 1.2, so it drops to about 1.48 and the RMS ends near 0.074.
  if (peak > peakCap) gain *= peakCap / peak;
  for (float& s : w) s *= gain;
}

void FoldLoop(Wave& w, int length) {
  const size_t len = static_cast<size_t>(length);
  if (w.size() <= len) {
    w.resize(len, 0.f);
    return;
  }
  // The modulo wraps tails longer than one loop: with length 10 and 23 samples, 10 to 19 land on 0
  // to 9, and 20 to 22 on 0 to 2. Reads stay at or past len and writes below it, so no sample is
  // folded twice.
  for (size_t i = len; i < w.size(); ++i) w[i % len] += w[i];
  w.resize(len);
}

}  // namespace ds::synth
