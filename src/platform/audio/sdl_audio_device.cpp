// The SDL back end: SDL's audio device opened at the mixer's fixed output format (SDL converts when
// the hardware wants another), with SDL's audio thread pulling from the mixer.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio_device.h"
#include "platform/log.h"

namespace qvx {
namespace {

// Frames SDL asks for per callback; at the default 44100 Hz this is about 23 ms of sound per
// Render call.
constexpr int kCallbackFrames = 1024;

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  // Undoes Open in reverse order: the device first, so no callback runs into a half-destroyed
  // mixer, then the audio subsystem, and SDL_Quit only when no other subsystem is still
  // initialised.
  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    if (started_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      if (SDL_WasInit(0) == 0) SDL_Quit();
    }
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Empty on success, else what went wrong.
  std::string Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("SDL audio: ") + SDL_GetError();
    // Set before anything else can fail, so the destructor balances this SDL_InitSubSystem even
    // when the device does not open.
    started_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.GetOutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = kCallbackFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no allowed changes, SDL keeps the requested format and converts for the hardware
    // itself, so `have` is not consulted.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return std::string("SDL audio device: ") + SDL_GetError();
    const char* driver = SDL_GetCurrentAudioDriver();
    LogInfo("sound output: %s, %d Hz", NativeText(driver != nullptr ? driver : "?").c_str(), mixer_.GetOutputRate());
    // Unpausing comes last, so the callbacks start only once the device is fully set up.
    SDL_PauseAudioDevice(device_, 0);
    return {};
  }

  bool IsOpen() const override { return true; }
  const char* GetName() const override { return "sdl"; }
  AudioFormat GetOutputFormat() const override { return mixer_.GetOutputFormat(); }
  std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) override { return mixer_.CreateBuffer(desc); }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    // Bytes to frames: a frame is 4 bytes (two 16-bit samples), so 4096 bytes are 1024 frames.
    size_t frames = static_cast<size_t>(length) / (sizeof(int16_t) * AudioMixer::kOutputChannels);
    self->mixer_.Render(reinterpret_cast<int16_t*>(stream), frames);
  }

  AudioMixer mixer_;
  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
  auto device = std::make_unique<SdlAudioDevice>();
  std::string error = device->Open();
  if (!error.empty()) {
    // Releasing the failed device closes what Open started before the null device logs the reason.
    device.reset();
    return CreateNullAudioDevice(error);
  }
  return device;
}

}  // namespace qvx
