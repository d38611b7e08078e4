// Voices inside the game: while the player skips read text (Ctrl), the voice spoken with a message
// that is already read is not played, and the heard marks keep out of the game's no-marking state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "persist/system_file.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/text_codec.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "sound/vaw_format.h"
#include "sound/voice_pack.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

constexpr int32_t kFirstMessage = 10;
constexpr int32_t kSecondMessage = 11;
constexpr int kAkane = 1;  // pair 1 of spt\charaname.xtx

// A derived game that can be in a scene replay (CGame itself has no scene replay).
class ReplayingGame : public CGame {
 public:
  using CGame::CGame;
  bool IsSceneReplay() const override { return replaying; }
  bool replaying = false;
};

class GameVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    platform_->audio = std::make_unique<OfflineAudioDevice>();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("spt/project.xtx", "sys\n");
    folder_.WriteList("spt/charaname.xtx", "なし なし ak あかね\n");
    WriteVoices();
    // The scene: each message comes after the voice spoken with it.
    ScriptAssembler a;
    a.Voice("ak0001", {1, 0});
    a.Message(1, Cp932FromUtf8Literal("あかね\r\nおはよう"), kFirstMessage);
    a.Voice("ak0002", {2, 0});
    a.Message(1, Cp932FromUtf8Literal("あかね\r\nまたね"), kSecondMessage);
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::vector<uint8_t> bytes = a.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
  }
  // Two short voices of character code "ak" in cdvaw\ak.vtb and cdvaw\ak.vpk.
  void WriteVoices() {
    std::vector<VoiceEntry> voices;
    for (const char* name : {"ak0001", "ak0002"}) {
      std::vector<uint8_t> pcm(22050, 0);
      for (size_t i = 0; i < pcm.size(); i += 2) pcm[i + 1] = (i / 50) % 2 ? 0x20 : 0xE0;
      voices.push_back(
          {name, WriteVaw(vaw::kKindPcm, MakePcmFormat(1, 22050, 16), static_cast<uint32_t>(pcm.size()), pcm)});
    }
    VoicePack pack;
    std::string error;
    ASSERT_TRUE(BuildVoicePack(voices, &pack, &error)) << error;
    folder_.WriteBytes("cdvaw/ak.vtb", std::string(pack.table.begin(), pack.table.end()));
    folder_.WriteBytes("cdvaw/ak.vpk", std::string(pack.pack.begin(), pack.pack.end()));
  }
  std::unique_ptr<ReplayingGame> StartGame(const std::string& settings) {
    folder_.WriteList("init/game.xtx", "frameTime 50\nnoSceneListFlag 1\n" + settings);
    systemFile_.SetScriptCount(1);
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<ReplayingGame>(*platform_, &systemFile_, 320, 240, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

// The voices that reach channel 0 in the first frame (the first voice and message) and after a few
// more (the skip passes read messages on to the second). The voice comes before its message, so the
// read mark that decides is that of the message after it.
TEST_F(GameVoiceTest, SkippingReadTextLeavesTheirVoicesSilent) {
  struct Case {
    const char* what;
    bool skipping;
    bool firstRead, secondRead;
    int skipUnread;  // system parameter 2
    const char* firstFrame;
    const char* later;
  };
  const Case cases[] = {
      {"skipping read text", true, true, true, 0, "", ""},
      {"skipping up to unread text: its voice plays", true, true, false, 0, "", "ak0002"},
      // Skipping switched on in the frame a message arrives passes that message, read or not.
      {"skipping through unread text that keeps its voice", true, false, false, 0, "ak0001", "ak0002"},
      {"not skipping, read text keeps its voice", false, true, true, 0, "ak0001", "ak0001"},
      {"skipping unread text too", true, false, false, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    systemFile_.Reset();
    if (c.firstRead) systemFile_.SetMessageRead(0, kFirstMessage);
    if (c.secondRead) systemFile_.SetMessageRead(0, kSecondMessage);
    systemFile_.SetInt(sysfile::kSkipUnread, c.skipUnread);
    auto game = StartGame("");
    game->SetSkipKey(c.skipping);
    SoundChannels& channels = game->GetSound()->GetChannels();
    game->FrameStep(50);
    EXPECT_EQ(channels.GetVoiceName(0), c.firstFrame);
    EXPECT_EQ(channels.GetVoiceSlot(0)->IsPlaying(), *c.firstFrame != '\0');
    for (int i = 0; i < 4; ++i) game->FrameStep(50);
    EXPECT_EQ(channels.GetVoiceName(0), c.later);
  }
}

// With "mustSetVoiceFlag" 0 a voice marks its character heard only outside the game's no-marking
// state, which is the scene replay.
TEST_F(GameVoiceTest, NoHeardMarksInTheSceneReplay) {
  for (bool replaying : {false, true}) {
    SCOPED_TRACE(replaying ? "scene replay" : "story");
    systemFile_.Reset();
    auto game = StartGame("mustSetVoiceFlag 0\n");
    game->replaying = replaying;
    game->FrameStep(50);
    EXPECT_EQ(game->GetSound()->GetChannels().GetVoiceName(0), "ak0001");
    EXPECT_EQ(systemFile_.IsVoiceHeard(kAkane), !replaying);
  }
}

}  // namespace
}  // namespace qvx
