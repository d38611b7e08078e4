// The SDL back end on SDL's dummy audio driver: SDL's own thread pulls from the mixer in real time,
// so a short sound is heard to its end. Without the dummy driver the factory gives the null device,
// which creates no buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio_device.h"

namespace qvx {
namespace {

TEST(AudioSdlTest, DummyDriverPlaysASoundToItsEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<AudioDevice> device = CreateSdlAudioDevice();
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr);
  if (!device->IsOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_STREQ(device->GetName(), "sdl");
  EXPECT_EQ(device->GetOutputFormat().channels, 2);
  EXPECT_EQ(device->GetOutputFormat().bitsPerSample, 16);

  AudioBufferDesc desc;
  desc.format = AudioFormat{1, 22050, 16};
  desc.bytes = 22050 / 10 * 2;  // a tenth of a second
  auto buffer = device->CreateBuffer(desc);
  ASSERT_NE(buffer, nullptr);
  buffer->Play(false);
  EXPECT_TRUE(buffer->IsPlaying());
  // Bounded wait for the mixing thread; the sound needs 100 ms.
  for (int i = 0; i < 500 && buffer->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(buffer->IsPlaying());
}

TEST(AudioSdlTest, NullDeviceCreatesNoBuffers) {
  std::unique_ptr<AudioDevice> device = CreateNullAudioDevice("test");
  EXPECT_FALSE(device->IsOpen());
  EXPECT_STREQ(device->GetName(), "null");
  AudioBufferDesc desc;
  desc.bytes = 400;
  EXPECT_EQ(device->CreateBuffer(desc), nullptr);
}

}  // namespace
}  // namespace qvx
