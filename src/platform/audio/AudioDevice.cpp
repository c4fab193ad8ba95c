/*
 * Plays clips through OpenAL while a context is open and otherwise imitates playback with a clock
 * of its own. The public calls look up an entry by id, store the new value in it and pass it on to
 * the OpenAL source if the entry has one; an unknown id does nothing. Because the entries hold the
 * full state, a device can open or close midway and sources carry on from what is stored. Update
 * has to be called regularly, as it moves the clock and frees temporary sources that have ended.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds {
namespace {
// OpenAL is right-handed with -z ahead; the game looks along +z with +x to the right.
void ToAl(const Vec3& v, float out[3]) {
  // Flipping one axis changes the handedness: (1, 2, 3) becomes (1, 2, -3), and the game's ahead
  // (0, 0, 1) becomes OpenAL's (0, 0, -1).
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Distance fall-off of positioned sounds, in metres: full volume within a few tiles, half at
// twice that, and no quieter past the far wall of the largest warehouse.
constexpr float kReferenceDistance = 4.f;
// With the clamped inverse model and the default roll-off of 1, the gain between the two limits is
// 4 / distance: 0.5 at 8 m, and 0.1 from 40 m on.
constexpr float kMaxDistance = 40.f;
constexpr size_t kRecordCap = 4096;
}  // namespace

// Holds the state that outlives an open device (entries, clock, listener, record) beside the
// OpenAL handles, which closeAl drops. A handle of 0 means there is no OpenAL object behind it.
struct AudioDevice::Impl {
  struct Source {
    ALuint al = 0;
    ClipPtr clip;
    bool loop = false;
    float volume = 1;
    bool positioned = false;
    Vec3 position{0};
    bool playing = false;
    // Reading of `now` at the last start; it decides when a clip ends while the entry has no
    // OpenAL source.
    double started = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Pointers from find() stay good when other entries are added, but not once their own entry is
  // erased.
  std::unordered_map<SourceId, Source> sources;
  std::deque<SourceId> temporary;  // oldest first
  // By clip id. Buffers are shared by the sources that play the same clip and stay until the
  // device closes.
  std::unordered_map<std::uint64_t, ALuint> buffers;
  SourceId nextId = 1;
  double now = 0;
  Vec3 listenerPos{0}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
  std::vector<PlayRecord> record;
  std::uint64_t playCount = 0;

  bool open() const { return context != nullptr; }

  Source* find(SourceId id) {
    auto it = sources.find(id);
    return it == sources.end() ? nullptr : &it->second;
  }
  const Source* find(SourceId id) const {
    auto it = sources.find(id);
    return it == sources.end() ? nullptr : &it->second;
  }

  ALuint buffer(const AudioClip& clip) {
    auto it = buffers.find(clip.id);
    if (it != buffers.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      Log::Warn("audio: cannot load the clip '", clip.name, "'");
      alDeleteBuffers(1, &b);
      b = 0;
    }
    // A failed upload is stored as 0 too, so the clip is not tried again, nor the warning
    // repeated, until the device has been closed and reopened.
    buffers[clip.id] = b;
    return b;
  }

  // The OpenAL source behind an entry, made on demand while a device is open.
  ALuint al(Source& s) {
    if (!open()) return 0;
    if (s.al == 0) {
      alGenSources(1, &s.al);
      if (alGetError() != AL_NO_ERROR) {
        s.al = 0;
        return 0;
      }
      alSourcef(s.al, AL_REFERENCE_DISTANCE, kReferenceDistance);
      alSourcef(s.al, AL_MAX_DISTANCE, kMaxDistance);
      // Setters called before this point changed the entry alone, so the new source must be given
      // its loop, gain and placement here.
      applyAll(s);
    }
    return s.al;
  }

  void applyAll(Source& s) {
    if (!s.al) return;
    alSourcei(s.al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s.al, AL_GAIN, s.volume);
    applyPlacement(s);
  }

  // A flat source is placed at the origin relative to the listener, so its distance is zero and it
  // neither fades nor moves when the listener does.
  void applyPlacement(Source& s) {
    if (!s.al) return;
    float p[3] = {0, 0, 0};
    if (s.positioned) ToAl(s.position, p);
    alSourcei(s.al, AL_SOURCE_RELATIVE, s.positioned ? AL_FALSE : AL_TRUE);
    alSourcefv(s.al, AL_POSITION, p);
  }

  void applyListener() {
    if (!open()) return;
    float p[3], o[6];
    ToAl(listenerPos, p);
    // OpenAL takes the orientation as six floats, the forward vector and then the up vector.
    ToAl(listenerForward, o);
    ToAl(listenerUp, o + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, o);
  }

  // OpenAL's own state decides when there is a source. Otherwise the clock does: a clip of 1.5 s
  // started at 2.0 counts as playing until the clock reaches 3.5, and a looping one until it is
  // stopped.
  bool playing(const Source& s) const {
    if (!s.playing || !s.clip) return false;
    if (s.al) {
      ALint state = 0;
      alGetSourcei(s.al, AL_SOURCE_STATE, &state);
      return state == AL_PLAYING;
    }
    return s.loop || now - s.started < s.clip->Length();
  }

  void remember(const Source& s) {
    ++playCount;
    // Dropping a quarter at once avoids shifting the whole vector on each play: at 4096 entries
    // the oldest 1024 go. `playCount` is not lowered, so it can exceed the record's size.
    if (record.size() >= kRecordCap) record.erase(record.begin(), record.begin() + kRecordCap / 4);
    record.push_back({s.clip ? s.clip->name : "", s.volume, s.positioned, s.position, s.loop, now});
  }

  void start(Source& s) {
    if (!s.clip) return;
    // The flag, start time and record are set before OpenAL is touched, so a play without a device
    // is recorded just the same.
    s.playing = true;
    s.started = now;
    remember(s);
    if (ALuint src = al(s)) {
      // OpenAL refuses a new buffer on a source that is playing or paused, so the stop must come
      // first. It also makes a repeated Play start from the beginning.
      alSourceStop(src);
      alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer(*s.clip)));
      applyAll(s);
      alSourcePlay(src);
    }
  }

  void destroy(SourceId id) {
    auto it = sources.find(id);
    if (it == sources.end()) return;
    if (it->second.al) {
      alSourceStop(it->second.al);
      alDeleteSources(1, &it->second.al);
    }
    sources.erase(it);
  }

  // The order matters: a buffer still attached to a source cannot be deleted, so sources go first,
  // and the context must go before its device. Entries keep their `playing` flag and start time,
  // so the clock takes over for them.
  void closeAl() {
    for (auto& [id, s] : sources) {
      if (s.al) {
        alSourceStop(s.al);
        alDeleteSources(1, &s.al);
        s.al = 0;
      }
    }
    for (auto& [id, b] : buffers)
      if (b) alDeleteBuffers(1, &b);
    buffers.clear();
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
      context = nullptr;
    }
    if (device) {
      alcCloseDevice(device);
      device = nullptr;
    }
  }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(const char* deviceName) {
  // When a device is already open, `deviceName` is ignored.
  if (impl_->open()) return true;
  impl_->device = alcOpenDevice(deviceName);
  if (!impl_->device) {
    Log::Info("audio: no sound device opened; playing silently");
    return false;
  }
  impl_->context = alcCreateContext(impl_->device, nullptr);
  if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
    Log::Warn("audio: the sound device gave no context; playing silently");
    // Also releases a half-opened device, where there may be no context.
    impl_->closeAl();
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  impl_->applyListener();
  // Sources made while silent get their OpenAL side now; the ones sounding start over.
  for (auto& [id, s] : impl_->sources) {
    const bool sounding = impl_->playing(s);  // by the silent clock, before OpenAL takes over
    // Restarts from the beginning without going through start(), so the record gains no second
    // entry. `sounding` implies a clip, which makes the dereference below valid.
    if (impl_->al(s) && sounding) {
      alSourcei(s.al, AL_BUFFER, static_cast<ALint>(impl_->buffer(*s.clip)));
      alSourcePlay(s.al);
    }
  }
  const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  Log::Info("audio: playing on '", name ? name : "?", "'");
  return true;
}

void AudioDevice::Close() {
  // Makes a second Close, such as the destructor's after an explicit one, do nothing.
  if (!impl_->open() && !impl_->device) return;
  impl_->closeAl();
  Log::Info("audio: sound device closed");
}

bool AudioDevice::IsOpen() const { return impl_->open(); }

AudioDevice::SourceId AudioDevice::CreateSource() {
  const SourceId id = impl_->nextId++;
  impl_->sources.emplace(id, Impl::Source{});
  return id;
}

void AudioDevice::DestroySource(SourceId id) { impl_->destroy(id); }

void AudioDevice::SetClip(SourceId id, ClipPtr clip) {
  if (auto* s = impl_->find(id)) {
    if (s->al) {
      // The old buffer can be detached only from a stopped source. The new clip then waits for a
      // Play.
      alSourceStop(s->al);
      alSourcei(s->al, AL_BUFFER, 0);
    }
    s->playing = false;
    s->clip = std::move(clip);
  }
}

ClipPtr AudioDevice::Clip(SourceId id) const {
  const auto* s = impl_->find(id);
  return s ? s->clip : nullptr;
}

void AudioDevice::SetLoop(SourceId id, bool loop) {
  if (auto* s = impl_->find(id)) {
    s->loop = loop;
    if (s->al) alSourcei(s->al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void AudioDevice::SetVolume(SourceId id, float volume) {
  if (auto* s = impl_->find(id)) {
    s->volume = std::clamp(volume, 0.f, 1.f);
    if (s->al) alSourcef(s->al, AL_GAIN, s->volume);
  }
}

float AudioDevice::Volume(SourceId id) const {
  const auto* s = impl_->find(id);
  return s ? s->volume : 0.f;
}

void AudioDevice::SetPositioned(SourceId id, bool positioned) {
  if (auto* s = impl_->find(id)) {
    s->positioned = positioned;
    impl_->applyPlacement(*s);
  }
}

void AudioDevice::SetPosition(SourceId id, const Vec3& position) {
  if (auto* s = impl_->find(id)) {
    s->position = position;
    impl_->applyPlacement(*s);
  }
}

void AudioDevice::Play(SourceId id) {
  if (auto* s = impl_->find(id)) impl_->start(*s);
}

void AudioDevice::Stop(SourceId id) {
  if (auto* s = impl_->find(id)) {
    s->playing = false;
    if (s->al) alSourceStop(s->al);
  }
}

bool AudioDevice::IsPlaying(SourceId id) const {
  const auto* s = impl_->find(id);
  return s && impl_->playing(*s);
}

// The source lends only its placement. Its own volume is not multiplied in, and the position is
// copied at the start, so the sound does not follow the source afterwards.
void AudioDevice::PlayOneShot(SourceId id, const ClipPtr& clip, float volume) {
  const auto* s = impl_->find(id);
  if (!s || !clip) return;
  if (s->positioned)
    PlayOnce(clip, volume, s->position);
  else
    PlayOnce(clip, volume);
}

void AudioDevice::PlayOnce(const ClipPtr& clip, float volume, std::optional<Vec3> position) {
  if (!clip) return;
  // Makes room before adding: with 48 sounding, the oldest is cut off, so the new one is the 48th
  // again.
  while (static_cast<int>(impl_->temporary.size()) >= kMaxTemporary) {
    impl_->destroy(impl_->temporary.front());
    impl_->temporary.pop_front();
  }
  const SourceId id = CreateSource();
  Impl::Source& s = impl_->sources[id];
  s.clip = clip;
  s.volume = std::clamp(volume, 0.f, 1.f);
  s.positioned = position.has_value();
  if (position) s.position = *position;
  impl_->temporary.push_back(id);
  impl_->start(s);
}

void AudioDevice::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
  impl_->listenerPos = position;
  impl_->listenerForward = forward;
  impl_->listenerUp = up;
  impl_->applyListener();
}

Vec3 AudioDevice::ListenerPosition() const { return impl_->listenerPos; }

void AudioDevice::Update(double realDelta) {
  impl_->now += realDelta;
  auto& t = impl_->temporary;
  // Runs after the clock has moved, so a silent clip that ended within this delta goes now.
  // Erasing from a deque invalidates iterators, hence the one erase returns.
  for (auto it = t.begin(); it != t.end();) {
    const auto* s = impl_->find(*it);
    if (!s || !impl_->playing(*s)) {
      impl_->destroy(*it);
      it = t.erase(it);
    } else {
      ++it;
    }
  }
}

double AudioDevice::Now() const { return impl_->now; }
const std::vector<PlayRecord>& AudioDevice::Played() const { return impl_->record; }
std::uint64_t AudioDevice::PlayCount() const { return impl_->playCount; }
// Touches only the record and the count; the clock and the sounding sources go on.
void AudioDevice::ClearRecord() {
  impl_->record.clear();
  impl_->playCount = 0;
}
int AudioDevice::ActiveTemporaryCount() const { return static_cast<int>(impl_->temporary.size()); }

AudioDevice& Audio() {
  // Never destroyed: sources of scenes that outlive static destruction still find it. The
  // program closes it at exit, which also finishes a wave file.
  static AudioDevice* device = new AudioDevice;
  return *device;
}

namespace {
// Tests run one scenario after another: each starts with an empty record.
const bool g_reset = ProcessState::Register([] { Audio().ClearRecord(); });
}  // namespace

}  // namespace ds
