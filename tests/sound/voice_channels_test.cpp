// Voices: the voice table lookup, loading from a character's pack, the voice command with its
// backlog, heard marks, skip rules and voice wait, the player's voice cuts, and replay by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/name_list.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/log.h"
#include "shell/test_game_folder.h"
#include "sound/sound_channels.h"
#include "sound/voice_table.h"
#include "sound/wave_buffer.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::MakePcmVaw;
using testing::MakeTone;
using testing::WriteFileBytes;

// Each entry is a name and an offset, and a found voice's length is the gap to the next entry's
// offset. Traced: ak0001 runs from 0 to 100, so 100. Ak0002 matches AK0002 ignoring case and takes
// 250 - 100 = 150, not the later ak0002 at 300. AK000003 gives 300 - 250 = 50. back sits at 500
// with 400 after it, and ak00 is only a prefix, so neither is found.
TEST(VoiceTableTest, LookupTable) {
  std::vector<uint8_t> table =
      WriteVoiceTable({{"ak0001", 0}, {"AK0002", 100}, {"ak000003", 250}, {"ak0002", 300}, {"back", 500}, {"", 400}});
  const struct {
    const char* name;
    bool found;
    uint32_t offset;
    int64_t length;
  } cases[] = {
      {"ak0001", true, 0, 100},    {"Ak0002", true, 100, 150},  // the first of two entries of that name
      {"AK000003", true, 250, 50},                              // eight characters, no terminator in the table
      {"ak0000031", false, 0, 0},                               // nine characters never match
      {"back", false, 0, 0},                                    // the next entry's offset lies before it
      {"ak00", false, 0, 0},       {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<VoiceLocation> location = FindVoiceInTable(table, c.name);
    ASSERT_EQ(location.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(location->offset, c.offset);
    EXPECT_EQ(location->length, c.length);
  }
  std::vector<uint8_t> endMark = WriteVoiceTable({{"zz01", 0}, {"zz02", 64}});
  EXPECT_EQ(FindVoiceInTable(endMark, "zz02")->length, -1);  // runs to the end of the pack
  // Dropping the last five bytes leaves the record after zz01 incomplete, so zz01 is treated like
  // a last entry and also gets -1 instead of 64.
  std::vector<uint8_t> ragged(endMark.begin(), endMark.end() - 5);
  EXPECT_EQ(FindVoiceInTable(ragged, "zz01")->length, -1);
}

// Flag n is bit n / 32 of word n % 32. Traced: 33 reads word 1, bit 1, which is set, and 1023
// reads word 31, bit 31. 1 reads word 1, bit 0, and 32 reads word 0, bit 1; both are clear.
// Numbers outside 0 to 1023, and a null word array, read as not set.
TEST(VoiceTableTest, CutFlagsLiveInWordFlagMod32) {
  uint32_t words[32] = {};
  words[0] = 1u;
  words[1] = 1u << 1;
  words[31] = 1u << 31;
  EXPECT_TRUE(IsVoiceCutFlagSet(words, 0));
  EXPECT_TRUE(IsVoiceCutFlagSet(words, 33));
  EXPECT_TRUE(IsVoiceCutFlagSet(words, 1023));
  EXPECT_FALSE(IsVoiceCutFlagSet(words, 1));
  EXPECT_FALSE(IsVoiceCutFlagSet(words, 32));
  EXPECT_FALSE(IsVoiceCutFlagSet(words, -1));
  EXPECT_FALSE(IsVoiceCutFlagSet(words, 1024));
  EXPECT_FALSE(IsVoiceCutFlagSet(nullptr, 0));
}

// A game folder with the voices of character code "ak": three voices in one pack.
class VoiceTest : public ::testing::Test {
 protected:
  // Builds one pack holding the three voices back to back, plus a table giving each name its start
  // offset. With 2205, 4410 and 6615 mono frames at 22050 Hz, the voices last 100, 200 and 300 ms,
  // the waits the tests below expect.
  void SetUp() override {
    std::vector<uint8_t> pack;
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (size_t i = 0; i < 3; ++i) {
      voices_.push_back(MakeTone(2205 * (i + 1), 1, 22050, 441, 4000 * (i + 1)));
      entries.emplace_back(names_[i], static_cast<uint32_t>(pack.size()));
      std::vector<uint8_t> entry = MakePcmVaw(voices_[i], 1, 22050);
      pack.insert(pack.end(), entry.begin(), entry.end());
    }
    // A nameless entry at the pack's end gives ak000003 a following offset, so its length is the
    // size of its own entry.
    entries.emplace_back("", static_cast<uint32_t>(pack.size()));
    // Table and pack are found by the voice name's first two letters, here ak, under cdvaw.
    WriteFileBytes(folder_.game() / "cdvaw" / "ak.vtb", WriteVoiceTable(entries));
    WriteFileBytes(folder_.game() / "cdvaw" / "ak.vpk", pack);
    system_.CreateDevice(false);
    channels_.Create(nullptr, nullptr, 0);
    // The character list lets the channels map a voice name's two-letter code to a character
    // number, for heard marks and cuts.
    channels_.SetCharacterList(&characters_);
  }

  // Loads a name list from text held in memory, in the form the character list below uses.
  static CNameList ListOf(const std::string& text) {
    CNameList list;
    list.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return list;
  }
  void Voice(std::vector<int> args, const std::string& name) {
    channels_.VoiceCommand(static_cast<int>(args.size()), args.data(), name);
  }
  bool VoicePlaying(int c) { return channels_.GetVoiceSlot(c)->IsPlaying(); }

  const char* names_[3] = {"ak0001", "ak0002", "ak000003"};
  std::vector<std::vector<int16_t>> voices_;
  // Members are built in declaration order, so device_ exists before system_ takes its address,
  // and system_ and host_ exist before channels_.
  testing::TestGameFolder folder_;
  OfflineAudioDevice device_;
  CSoundSystem system_{&device_};
  testing::FakeSoundHost host_;
  // Pair 0 is never matched. ak belongs to Akane (2), the first pair whose name starts with those
  // letters ignoring case, even though akira (3) matches too.
  CNameList characters_ = ListOf("none,0\r\nHaruka,0\r\nAkane,0\r\nakira,0\r\n");
  SoundChannels channels_{&system_, &host_};
};

TEST_F(VoiceTest, LoadVoiceReadsTheEntryAndRemembersTheName) {
  CWaveBuffer wave;
  // The table is chosen by the code ak ignoring case, and the buffer keeps the name as it was
  // written.
  ASSERT_TRUE(wave.LoadVoice("AK0002"));
  EXPECT_EQ(wave.GetName(), "AK0002");
  // Two bytes per 16-bit sample.
  EXPECT_EQ(wave.GetSampleBytes(), voices_[1].size() * 2);
  ASSERT_TRUE(wave.LoadVoice("ak000003"));
  EXPECT_EQ(wave.GetSampleBytes(), voices_[2].size() * 2);
  // Both loads share the one table kept for ak.
  EXPECT_EQ(GetVoiceTableCount(), 1u);

  // The same voice again costs nothing: not even the pack is opened.
  std::filesystem::rename(folder_.game() / "cdvaw" / "ak.vpk", folder_.game() / "cdvaw" / "moved");
  // AK000003 equals the loaded ak000003 ignoring case, so it succeeds with the pack gone, while
  // ak0001 needs the pack and fails.
  EXPECT_TRUE(wave.LoadVoice("AK000003"));
  EXPECT_FALSE(wave.LoadVoice("ak0001"));
  EXPECT_EQ(wave.GetName(), "ak000003");  // a failed load keeps the name
  std::filesystem::rename(folder_.game() / "cdvaw" / "moved", folder_.game() / "cdvaw" / "ak.vpk");
  EXPECT_TRUE(wave.LoadVoice("ak0001"));
  EXPECT_EQ(wave.GetSampleBytes(), voices_[0].size() * 2);

  // A nine-character name, a code without a table, and a name too short for a two-letter code all
  // fail, and none of them adds a kept table.
  EXPECT_FALSE(wave.LoadVoice("ak0000031"));
  EXPECT_FALSE(wave.LoadVoice("zz0001"));  // no table for this code
  EXPECT_FALSE(wave.LoadVoice("a"));
  EXPECT_EQ(GetVoiceTableCount(), 1u);
}

// One table holding only x is written for each of 101 codes, c0 to m0, each a letter and a digit.
// Loading ak plus one name per code reads 102 distinct tables. The kept count stops at 100, so a
// table counts even when its lookup misses.
TEST_F(VoiceTest, AtMostAHundredTablesAreKept) {
  std::vector<uint8_t> table = WriteVoiceTable({{"x", 0}, {"", 10}});
  for (int i = 0; i < 101; ++i) {
    std::string code = {static_cast<char>('c' + i / 10), static_cast<char>('0' + i % 10)};
    WriteFileBytes(folder_.game() / "cdvaw" / (code + ".vtb"), table);
  }
  CWaveBuffer wave;
  wave.LoadVoice("ak0001");
  for (int i = 0; i < 101; ++i) {
    std::string code = {static_cast<char>('c' + i / 10), static_cast<char>('0' + i % 10)};
    wave.LoadVoice(code + "01");
  }
  EXPECT_EQ(GetVoiceTableCount(), 100u);
  EXPECT_TRUE(wave.LoadVoice("ak0002"));  // a code already kept still loads
}

// Channel 0 sends the voice to the backlog, the heard marks and the voice wait.
TEST_F(VoiceTest, VoiceCommandPlaysRecordsMarksAndSetsTheWait) {
  host_.volumes[SoundKind::kVoice] = 80;
  Voice({5, 0, 10}, "ak0002");
  EXPECT_TRUE(VoicePlaying(0));
  // Host volume 80 with a third argument of 10 gives the same -1000 that volume 90 alone gives in
  // ReplayByNamePlaysOnceOnChannelZero.
  EXPECT_EQ(channels_.GetVoiceSlot(0)->GetBuffer()->GetVolume(), -1000);
  EXPECT_EQ(host_.backlog, std::vector<std::string>{"ak0002"});
  EXPECT_EQ(host_.heard, std::vector<int>{2});  // "Akane" is pair 2
  // The wait is ak0002's length: 4410 frames at 22050 Hz is 200 ms, which is also kept as the
  // voice length.
  EXPECT_EQ(host_.voiceWaits, std::vector<int>{200});
  EXPECT_EQ(channels_.GetVoiceLength(), 200);
  // The channel record keeps the voice number 5 from the first argument.
  EXPECT_EQ((*channels_.GetVoiceRecord(0))[SoundChannelRecord::kNumber], 5);
}

// Channel 2 follows the sound-voice kind, so switching voices off leaves it playing, and volume 50
// gives -5000.
TEST_F(VoiceTest, SoundVoiceChannelsUseTheirOwnKind) {
  host_.off[SoundKind::kVoice] = true;
  host_.volumes[SoundKind::kSoundVoice] = 50;
  Voice({1, 2}, "ak0001");
  EXPECT_TRUE(VoicePlaying(2));
  EXPECT_EQ(channels_.GetVoiceSlot(2)->GetBuffer()->GetVolume(), -5000);
  EXPECT_TRUE(host_.backlog.empty());  // only channels 0 and 1 go to the backlog
  EXPECT_TRUE(host_.voiceWaits.empty());
  // Channel 1 follows the voice kind, which is now off.
  Voice({1, 1}, "ak0001");
  EXPECT_FALSE(VoicePlaying(1));
  EXPECT_EQ(host_.voiceWaits, std::vector<int>{100});  // loaded, timed, silent
}

TEST_F(VoiceTest, CutCharacterIsLoadedAndTimedButSilent) {
  // By the n % 32 rule, flag 2 is word 2, bit 0, so setting that word to 1 cuts character 2,
  // Akane, whose code is ak.
  host_.cutWords[2] = 1;  // flag 2: character 2
  Voice({1, 0}, "ak0003");
  EXPECT_TRUE(host_.voiceWaits.empty());  // not in the pack
  // AK000003 is in the pack, so its 300 ms is still waited on, but the cut keeps it silent.
  Voice({1, 0}, "AK000003");
  EXPECT_FALSE(VoicePlaying(0));
  EXPECT_EQ(host_.voiceWaits, std::vector<int>{300});
  // Replay by name obeys the same cut.
  channels_.PlayVoiceByName("ak0001");
  EXPECT_FALSE(VoicePlaying(0));
  // Only the two-letter code decides. AKxx counts as Akane's even though no such voice exists,
  // while hz and qq match no character.
  EXPECT_TRUE(channels_.IsVoiceCut("AKxx"));
  EXPECT_FALSE(channels_.IsVoiceCut("hz01"));
  EXPECT_FALSE(channels_.IsVoiceCut("qq01"));
}

// Fast-forward always silences the voice. Skipping silences it when the message was read, or when
// the skip passes unread messages too.
TEST_F(VoiceTest, SkipStatesDecideWhetherTheVoicePlays) {
  const struct {
    const char* name;
    bool fastForward, skipping, passesUnread, read;
    bool plays;
  } cases[] = {
      {"normal", false, false, false, false, true},
      {"fast-forward", true, false, false, false, false},
      {"skipping an unread message", false, true, false, false, true},
      {"skipping a read message", false, true, false, true, false},
      {"skipping that passes unread", false, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopping everything first keeps one case's voice from counting as playing in the next.
    channels_.StopAllChannels();
    host_.fastForward = c.fastForward;
    host_.skipping = c.skipping;
    host_.skipPassesUnread = c.passesUnread;
    host_.messageRead = c.read;
    Voice({1, 0}, "ak0001");
    EXPECT_EQ(VoicePlaying(0), c.plays);
  }
}

// Argument 3 set to 1 makes the voice loop. Stopping all channels and then resuming the looping
// ones restarts it, so the loop survives a plain stop. A voice command that fast-forward silences
// instead stops the channel and zeroes the loop.
TEST_F(VoiceTest, SkippingStopsALoopingVoiceAndClearsItsLoop) {
  Voice({1, 3, 0, 1}, "ak0001");
  ASSERT_TRUE(VoicePlaying(3));
  channels_.StopAllChannels();
  channels_.ResumeLoopingChannels();
  EXPECT_TRUE(VoicePlaying(3));
  host_.fastForward = true;
  Voice({1, 3, 0, 1}, "ak0002");
  EXPECT_FALSE(VoicePlaying(3));
  EXPECT_EQ((*channels_.GetVoiceRecord(3))[SoundChannelRecord::kLoop], 0);
}

// A voice number of -1 stops the channel and clears its loop flag.
TEST_F(VoiceTest, MinusOneStopsTheChannel) {
  Voice({1, 1, 0, 1}, "ak0001");
  ASSERT_TRUE(VoicePlaying(1));
  Voice({-1, 1}, "ak0001");
  EXPECT_FALSE(VoicePlaying(1));
  EXPECT_EQ((*channels_.GetVoiceRecord(1))[SoundChannelRecord::kLoop], 0);
  EXPECT_TRUE(host_.backlog.size() == 1);  // the stop is not a voice for the backlog
  // After the command on channel -1, the device has nothing left playing.
  Voice({1, 4}, "ak0001");
  Voice({1, -1}, "ak0001");
  EXPECT_EQ(device_.GetPlayingCount(), 0);
}

// Skipping a read message keeps the voice silent, yet by default it is still marked heard.
TEST_F(VoiceTest, HeardMarksFollowTheMarkingRules) {
  host_.skipping = true;
  host_.messageRead = true;
  Voice({1, 0}, "ak0001");
  EXPECT_EQ(host_.heard, std::vector<int>{2});  // marked unconditionally by default
  // With the first option off, the same silent voice is no longer marked.
  channels_.SetVoiceOptions(false, 0);
  Voice({1, 0}, "ak0001");
  EXPECT_EQ(host_.heard, std::vector<int>{2});
  host_.skipping = false;
  // The host's noMarking switch suppresses the mark even for a voice that plays.
  host_.noMarking = true;
  Voice({1, 0}, "ak0001");
  EXPECT_EQ(host_.heard, std::vector<int>{2});
  host_.noMarking = false;
  Voice({1, 0}, "ak0001");
  Voice({1, 0}, "zz0001");  // no character: never marked
  EXPECT_EQ(host_.heard, (std::vector<int>{2, 2}));
}

// Names are held to 62 characters, whether they come from a voice command or from a save.
TEST_F(VoiceTest, LongVoiceNamesAreCutAndFailedLoadsReported) {
  std::string longName(80, 'a');
  Voice({1, 0}, longName);
  EXPECT_EQ(channels_.GetVoiceName(0), std::string(62, 'a'));
  channels_.SetVoiceName(3, longName);  // restored from a save
  EXPECT_EQ(channels_.GetVoiceName(3), std::string(62, 'a'));
  // A one-character name is stored as empty.
  channels_.SetVoiceName(4, "x");
  EXPECT_EQ(channels_.GetVoiceName(4), "");

  std::vector<std::string> lines;
  // Captures log lines, and puts the previous sink back before the check so a failure cannot leave
  // the capture installed.
  LogSink previous = SetLogSink([&](LogLevel, const std::string& text) { lines.push_back(text); });
  // With these options, a voice missing from the pack is logged as Err LoadVoice: followed by its
  // name.
  channels_.SetVoiceOptions(true, 2);
  Voice({1, 0}, "ak0042");
  SetLogSink(previous);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Err LoadVoice:ak0042"), lines.end());
}

// Replay plays once on channel 0 at the voice kind's volume, where 90 gives -1000, and it plays
// nothing while the voice kind is off.
TEST_F(VoiceTest, ReplayByNamePlaysOnceOnChannelZero) {
  host_.volumes[SoundKind::kVoice] = 90;
  channels_.PlayVoiceByName("AK0002");
  ASSERT_TRUE(VoicePlaying(0));
  EXPECT_FALSE(channels_.GetVoiceSlot(0)->GetBuffer()->IsLooping());
  EXPECT_EQ(channels_.GetVoiceSlot(0)->GetBuffer()->GetVolume(), -1000);
  host_.off[SoundKind::kVoice] = true;
  channels_.StopAllChannels();
  channels_.PlayVoiceByName("ak0001");
  EXPECT_FALSE(VoicePlaying(0));
}

// Voice names map to characters by their first two letters, ignoring case, searching from pair 1
// up: ha is Haruka (1) and AK is Akane (2). no could only match pair 0, and a single letter has no
// code.
TEST_F(VoiceTest, CharacterLookupSkipsPairZeroAndIgnoresCase) {
  EXPECT_EQ(channels_.GetCharacterOfVoice("ha0001"), 1);
  EXPECT_EQ(channels_.GetCharacterOfVoice("AK"), 2);
  EXPECT_EQ(channels_.GetCharacterOfVoice("no0001"), -1);
  EXPECT_EQ(channels_.GetCharacterOfVoice("a"), -1);
}

}  // namespace
}  // namespace qvx
