/*
 * Plays the scene's audio sources through an SDL output device. Update copies each source's
 * volume, pan, pitch and play state into a voice of its own, and starts one-shots as separate
 * voices that no longer follow their source. SDL's audio thread calls Callback, which has Mix add
 * the voices into the output buffer. Both sides share the voice lists, so Update changes them only
 * while holding the device lock. Clips are WAV files converted once to stereo float at the
 * device's rate, then kept by name.
 */
#include "desktop/DesktopAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/render/Camera.h"

namespace desktop {
namespace {

// Sources louder than this distance's share fade with distance (metres).
constexpr float kFullVolumeDistance = 5.0f;

// An amplitude ratio, not a power ratio: -20 dB gives 0.1 and 0 dB gives 1.
float Decibels(float db) {
  return std::pow(10.0f, db / 20.0f);
}

// The mixer's volume for a group: the exposed "<group> - Volume" parameter (or "<group> SFX -
// Volume", as the ambient group's is named), times the master's.
float MixerGain(const platform::AudioSource& s) {
  const auto& group = s.outputAudioMixerGroup;
  if (!group || !group->audioMixer) return 1;
  float gain = 1, db = 0;
  // The first name the mixer knows wins, so a group is never scaled by both.
  for (const std::string& name : {group->name + " - Volume", group->name + " SFX - Volume"})
    if (group->audioMixer->GetFloat(name, &db)) {
      gain *= Decibels(db);
      break;
    }
  // For the master group itself the loop has already applied this parameter; without the name test
  // it would count twice.
  if (group->name != "Master" && group->audioMixer->GetFloat("Master - Volume", &db))
    gain *= Decibels(db);
  return gain;
}

// Index and generation together make the key, so a later object reusing an index gets a fresh
// voice instead of inheriting the old one's position.
uint64_t KeyOf(const platform::AudioSource& s) {
  const platform::Handle h = s.handle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

}  // namespace

DesktopAudio::DesktopAudio(std::string folder) : folder_(std::move(folder)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::Log::Info(std::string("No audio device (") + SDL_GetError() +
                        "): the game is silent");
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &DesktopAudio::Callback;
  want.userdata = this;
  // Only the frequency may differ from the request; SDL converts the rest itself, so Mix can rely
  // on interleaved stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    platform::Log::Info(std::string("No audio device (") + SDL_GetError() +
                        "): the game is silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Must be known before the first Clip call, which resamples to this rate; Mix does no rate
  // conversion of its own.
  rate_ = have.freq;
  // SDL opens devices paused; callbacks begin here.
  SDL_PauseAudioDevice(device_, 0);
}

DesktopAudio::~DesktopAudio() {
  if (device_) {
    // Closing ends the callbacks before the voices they read are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::shared_ptr<const DesktopAudio::Samples> DesktopAudio::LoadWav(const std::string& path,
                                                                   int rate, std::string* error) {
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
    *error = "cannot read " + path + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2, rate) < 0) {
    SDL_FreeWAV(buffer);
    *error = path + " has a sound format that cannot be played";
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate result: 16-bit
  // mono, for instance, grows fourfold as stereo float.
  std::vector<Uint8> work(static_cast<size_t>(length) *
                          static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    *error = path + ": " + SDL_GetError();
    return nullptr;
  }
  auto out = std::make_shared<Samples>();
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  out->data.resize(bytes / sizeof(float));
  std::memcpy(out->data.data(), work.data(), out->data.size() * sizeof(float));
  return out;
}

std::shared_ptr<const DesktopAudio::Samples> DesktopAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::string error;
  auto samples = LoadWav(folder_ + "/" + name + ".wav", rate_, &error);
  if (!samples) platform::Log::Warning("Audio clip '" + name + "': " + error + "; it plays silent");
  // A failed load is stored as null too, so a missing file is tried and logged only once.
  return clips_[name] = samples;
}

void DesktopAudio::Update() {
  if (!device_) return;
  const platform::Camera* camera = platform::Camera::main();
  const platform::Vector3 ear = camera ? camera->transform().position() : platform::Vector3{};
  const platform::Vector3 right = camera ? camera->transform().right() : platform::Vector3::right();
  const std::vector<platform::AudioSource*> sources =
      platform::FindObjectsOfType<platform::AudioSource>();
  SDL_LockAudioDevice(device_);
  for (auto& [key, v] : voices_) v.seen = false;
  for (platform::AudioSource* s : sources) {
    auto [it, fresh] = voices_.try_emplace(KeyOf(*s));
    Voice& v = it->second;
    v.seen = true;
    // A new voice adopts the current count, so only one-shots counted after this point are heard.
    if (fresh) v.oneShots = s->oneShotCount;
    float gain = s->mute ? 0 : s->volume * MixerGain(*s);
    float pan = s->panStereo;
    if (camera) {
      const platform::Vector3 to = s->transform().position() - ear;
      const float d = to.magnitude();
      // Full volume up to 5 m, then inversely with distance: at 20 m the gain is 5 / 20, a
      // quarter.
      if (d > kFullVolumeDistance) gain *= kFullVolumeDistance / d;
      // Closer than half a metre the direction is ignored, which also avoids dividing by zero. A
      // source directly to the right adds 0.7 to the pan.
      if (d > 0.5f) pan += 0.7f * platform::Vector3::Dot(to / d, right);
    }
    v.gain = gain;
    v.pan = std::clamp(pan, -1.0f, 1.0f);
    v.pitch = std::max(0.0f, s->pitch);
    v.loop = s->loop;
    if (s->isPlaying() && s->clip) {
      // A changed play count means a new start, so the same clip played again restarts from its
      // beginning. With the count unchanged the position stays, which lets a paused voice resume
      // where it was.
      if (v.playCount != s->playCount) {
        v.samples = Clip(s->clip->name);
        v.position = 0;
        v.finished = false;
        v.playCount = s->playCount;
      }
      v.paused = false;
    } else if (s->time() == 0) {
      v.finished = true;  // stopped and rewound
    } else {
      v.paused = true;  // held where it was
    }
    if (s->oneShotCount != v.oneShots) {
      v.oneShots = s->oneShotCount;
      if (s->lastOneShot)
        if (auto shot = Clip(s->lastOneShot->name)) {
          Voice one;
          one.samples = shot;
          one.gain = gain * s->lastOneShotVolume;
          one.pan = v.pan;
          one.pitch = v.pitch;
          shots_.push_back(std::move(one));
        }
    }
  }
  std::erase_if(voices_, [](const auto& kv) { return !kv.second.seen; });
  // Mix only marks a shot finished; it is removed here, under the lock.
  std::erase_if(shots_, [](const Voice& v) { return v.finished || !v.samples; });
  SDL_UnlockAudioDevice(device_);
}

int DesktopAudio::playingVoices() const {
  int n = 0;
  for (const auto& [key, v] : voices_) n += v.samples && !v.paused && !v.finished ? 1 : 0;
  return n + static_cast<int>(shots_.size());
}

void DesktopAudio::Callback(void* self, unsigned char* stream, int length) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  // SDL does not clear the buffer, and Mix only adds to it.
  std::fill(out, out + frames * 2, 0.0f);
  static_cast<DesktopAudio*>(self)->Mix(out, frames);
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void DesktopAudio::Mix(float* out, int frames) {
  auto play = [&](Voice& v) {
    if (!v.samples || v.paused || v.finished || v.pitch <= 0) return;
    const size_t n = v.samples->frames();
    if (n == 0) {
      v.finished = true;
      return;
    }
    // Panning only lowers the opposite side: pan 0.5 gives left half gain and right full gain, and
    // the centre leaves both full.
    const float left = v.gain * (1 - std::max(0.0f, v.pan)),
                right = v.gain * (1 + std::min(0.0f, v.pan));
    const float* d = v.samples->data.data();
    for (int f = 0; f < frames; ++f) {
      // The fraction is dropped without interpolation: at pitch 1.5 the frames read are 0, 1, 3,
      // 4.
      auto i = static_cast<size_t>(v.position);
      if (i >= n) {
        if (!v.loop) {
          v.finished = true;
          return;
        }
        // Keeps the overshoot so a loop stays in time: with 100 frames, position 100.5 continues
        // at 0.5.
        v.position = std::fmod(v.position, static_cast<double>(n));
        i = static_cast<size_t>(v.position);
      }
      out[2 * f] += d[2 * i] * left;
      out[2 * f + 1] += d[2 * i + 1] * right;
      v.position += v.pitch;
    }
  };
  for (auto& [key, v] : voices_) play(v);
  for (Voice& v : shots_) play(v);
}

}  // namespace desktop
