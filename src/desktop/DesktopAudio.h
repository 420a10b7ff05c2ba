#pragma once
// Sound through the default audio device (SDL audio). After every frame the scene's audio
// sources are read and their voices kept in step: what plays, from where in its clip, at
// which volume (the source's, the mixer group's decibels, and the distance from the main
// camera), pitch and stereo position; one-shots play over them. Clips are WAV files under
// content/audio/. No audio device means silence, never a failure; a missing clip is warned
// about once, naming the file, and stays silent.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace desktop {

/// @brief The audio output. Main thread, apart from the device's own mixing thread.
class DesktopAudio {
 public:
  /// @brief Opens the default device; reads clips from `folder`.
  explicit DesktopAudio(std::string folder);
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  /// @brief Whether a device is playing (false: silent).
  [[nodiscard]] bool open() const noexcept { return device_ != 0; }
  /// @brief Brings the voices in step with the scene's audio sources (after each frame).
  void Update();
  /// @brief Voices playing now (tests and the log).
  [[nodiscard]] int playingVoices() const;

  /// @brief A clip's samples at the device's rate, interleaved stereo.
  struct Samples {
    std::vector<float> data;
    [[nodiscard]] size_t frames() const noexcept { return data.size() / 2; }
  };
  /// @brief Loads a WAV file into device-rate stereo; null (and `error`) when it cannot.
  [[nodiscard]] static std::shared_ptr<const Samples> LoadWav(const std::string& path, int rate,
                                                              std::string* error);

 private:
  struct Voice {
    std::shared_ptr<const Samples> samples;
    double position = 0;
    float gain = 0, pan = 0, pitch = 1;
    bool loop = false, paused = false, seen = false, finished = false;
    int playCount = -1, oneShots = 0;
  };
  std::shared_ptr<const Samples> Clip(const std::string& name);
  static void Callback(void* self, unsigned char* stream, int length);
  void Mix(float* out, int frames);

  std::string folder_;
  uint32_t device_ = 0;
  int rate_ = 48000;
  std::unordered_map<std::string, std::shared_ptr<const Samples>> clips_;
  std::unordered_map<uint64_t, Voice> voices_;  // by the source's handle
  std::vector<Voice> shots_;
};

}  // namespace desktop
