// Reads arbitrary bytes as a music list (".mml"). The names it gives are walked for a while (a list
// may repeat without end), then the list is played by a music stream on the offline device from a
// scratch game folder that holds one short music file, "wgq\a.wgq"; every other name is missing.
// A list whose entries never sound must still come to an end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/clock.h"
#include "sound/music_file.h"
#include "sound/music_list.h"
#include "sound/music_stream.h"
#include "sound/ogg_vorbis_encoder.h"

namespace {

using namespace qvx;

constexpr int kWalkedNames = 5000;
constexpr size_t kTenth = 4410;
constexpr int kTenths = 15;

void WriteShortMusic(const fuzz::ScratchGameFolder& folder) {
  std::vector<int16_t> tone(2 * 4410);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(0.06 * static_cast<double>(i / 2)));
  const std::vector<uint8_t> ogg = EncodeOggVorbis(tone, 2, wgq::kSampleRate, 0.1f);
  if (ogg.empty()) __builtin_trap();
  folder.Write("wgq/a.wgq", WriteMusicFile(ogg));
}

bool IsNameEnd(char c) { return c == '\0' || c == '\r' || c == ' ' || c == ',' || c == '[' || c == ']'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  static const bool ready = (WriteShortMusic(folder), true);
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CMusicList list;
  list.SetText(text);
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < kWalkedNames; ++n) {
      const char* name = list.Next();
      if (name == nullptr) break;
      const size_t length = std::strlen(name);
      if (length == 0 || length > CMusicList::kMaxNameLength) __builtin_trap();
      for (size_t i = 0; i < length; ++i) {
        if (IsNameEnd(name[i])) __builtin_trap();
      }
    }
    list.Rewind();
  }

  folder.Write("wgq/fz.mml", text);
  OfflineAudioDevice device;
  VirtualClock clock;
  CMusicStream stream(&device, &clock, CMusicStream::Threading::kManual);
  if (!stream.Start("fz", size > 0 ? data[0] % 3 : 0, false, 0)) __builtin_trap();
  std::vector<int16_t> out(kTenth * 2);
  for (int tenth = 0; tenth < kTenths && stream.GetRing()->IsPlaying(); ++tenth) {
    device.Render(out.data(), kTenth);
    stream.ProcessNotifications();
    clock.Advance(100);
    stream.RunTimeoutTick();
  }
  stream.Stop(false, 0);
  return 0;
}
