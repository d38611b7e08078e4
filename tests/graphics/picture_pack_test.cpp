// Picture packs: the index format and its checks, kind selection and base names, and the engine's
// lookup through levels, lower-casing, present and absent names, first and last entries.
#include "graphics/picture_pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "picture_support.h"

namespace qvx {
namespace {

using picturetest::LogCapture;
using picturetest::TempGameFolder;

// Encodes a w by h picture of one colour as a plain 24-bit .dwq. With masked set, every seventh
// pixel (index 0, 7, 14, ...) gets mask 0 and the others get 40 + i % 200, so the mask holds zeros
// and partial values from 40 to 239.
std::vector<uint8_t> Solid(int w, int h, uint32_t color, bool masked) {
  dwq::Picture32 p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<size_t>(w) * h, color);
  if (masked) {
    for (int i = 0; i < w * h; ++i) p.mask.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0 : 40 + i % 200));
  }
  return dwq::WritePlain24(p, {});
}

// Builds the index and data with BuildPack and writes them as dwq/<pack>.gtb and dwq/<pack>.gpk.
// When BuildPack refuses, the ASSERT returns from this helper before any file is written; the test
// is marked failed, but the caller goes on.
void WritePack(const TempGameFolder& folder, const std::string& pack, std::vector<PackBuildInput> entries) {
  std::vector<uint8_t> index, data;
  std::string error;
  ASSERT_TRUE(BuildPack(std::move(entries), &index, &data, &error)) << error;
  folder.Write("dwq/" + pack + ".gtb", index);
  folder.Write("dwq/" + pack + ".gpk", data);
}

// Assembles index bytes by hand, without BuildPack's sorting or checks, so tests can write
// unsorted or damaged indexes. The layout is a count, then one name offset per entry into the name
// area, then one data offset per entry, then the NUL-terminated names back to back. For {{"abc",
// 0}} with count 1 that is 4 + 4 + 4 + 4 = 16 bytes, with the names starting at byte 12.
std::vector<uint8_t> Index(const std::vector<std::pair<std::string, uint32_t>>& entries, int32_t count) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v) {
    // Each 32-bit value is stored little-endian, low byte first.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::string names;
  std::vector<uint32_t> nameOffsets;
  for (const auto& e : entries) {
    nameOffsets.push_back(static_cast<uint32_t>(names.size()));
    names += e.first;
    names.push_back('\0');
  }
  // The count is written as given, not taken from entries, so it can disagree with the tables that
  // follow.
  put(static_cast<uint32_t>(count));
  for (uint32_t o : nameOffsets) put(o);
  for (const auto& e : entries) put(e.second);
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

// Kinds are picked by a case-insensitive name prefix: ta is 0, bg 1, ev 2, sys\sc 3, sys\sm 4 and
// any other sys name 5. A name with no known prefix, or one shorter than any prefix, gets -1.
TEST(PicturePack, SlotSelectionByNamePrefix) {
  const std::pair<const char*, int> cases[] = {
      {"ta_face", 0},      {"TA\\face", 0},   {"bg01", 1}, {"BG01", 1},  {"ev03a", 2}, {"sys\\scTitle", 3},
      {"SYS\\SM_menu", 4}, {"sys\\other", 5}, {"sys", 5},  {"logo", -1}, {"t", -1},    {"", -1},
  };
  for (const auto& [name, slot] : cases) EXPECT_EQ(SelectPackSlot(name), slot) << name;
  // File names are the kind's short name, then the level digit, then the extension.
  EXPECT_EQ(PackIndexName(3, 1), "dwq\\sc1.gtb");
  EXPECT_EQ(PackDataName(5, 0), "dwq\\sys0.gpk");
}

// The base name is the part after the last backslash, with A-Z lowered. A double-byte character is
// stepped over as a whole, so a 0x5C second byte does not count as a separator.
TEST(PicturePack, BaseNameIsLoweredAfterTheLastSeparator) {
  EXPECT_EQ(PackBaseName("sys\\scTitle"), "sctitle");
  EXPECT_EQ(PackBaseName("ta\\face"), "face");
  EXPECT_EQ(PackBaseName("BG01"), "bg01");
  // 0x95 0x5C is one two-byte character whose second byte is not a separator; its bytes stay.
  EXPECT_EQ(PackBaseName("ev\\\x95\x5C"
                         "AB"),
            std::string("\x95\x5C"
                        "ab"));
  // 0x82 0x41 is also one character: its second byte equals 'A' but is not lowered, while the
  // ASCII Z after it is.
  EXPECT_EQ(PackBaseName("\x82\x41Z"), std::string("\x82\x41z"));
  // 254 bytes is the longest base name accepted; at 255 no base name is returned.
  EXPECT_EQ(PackBaseName(std::string(254, 'a')), std::string(254, 'a'));
  EXPECT_FALSE(PackBaseName(std::string(255, 'a')));
}

// BuildPack lowers the names, sorts them and lays the data out in sorted order: alpha {3} at 0,
// mid {4, 5, 6} at 1 and zeta {1, 2} at 4, giving 3 4 5 6 1 2. Find expects a name already
// lowered, so "MID" is not found. aaa, zzz and beta probe before the first entry, after the last
// and between two.
TEST(PicturePack, BuildSortsLowersAndFindsFirstAndLast) {
  std::vector<uint8_t> index, data;
  std::string error;
  ASSERT_TRUE(BuildPack({{"Zeta", {1, 2}}, {"alpha", {3}}, {"MID", {4, 5, 6}}}, &index, &data, &error));
  std::optional<PackIndex> parsed = PackIndex::Parse(index, &error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->count(), 3);
  EXPECT_EQ(parsed->entry(0).name, "alpha");
  EXPECT_EQ(parsed->entry(2).name, "zeta");
  EXPECT_EQ(parsed->Find("alpha"), 0);
  EXPECT_EQ(parsed->Find("mid"), 1);
  EXPECT_EQ(parsed->Find("zeta"), 2);
  EXPECT_EQ(parsed->Find("MID"), -1);
  EXPECT_EQ(parsed->Find("aaa"), -1);
  EXPECT_EQ(parsed->Find("zzz"), -1);
  EXPECT_EQ(parsed->Find("beta"), -1);
  EXPECT_EQ(*parsed->entry(0).size, 1u);
  EXPECT_EQ(parsed->entry(1).dataOffset, 1u);
  EXPECT_FALSE(parsed->entry(2).size) << "the last entry's size is not recorded";
  EXPECT_EQ(data, (std::vector<uint8_t>{3, 4, 5, 6, 1, 2}));
  // Names that collide once lowered are refused, and so is an empty entry list.
  EXPECT_FALSE(BuildPack({{"a", {1}}, {"A", {2}}}, &index, &data, &error)) << "names equal after lowering";
  EXPECT_FALSE(BuildPack({}, &index, &data, &error));
}

// CP932 names whose second byte is 0x5C (ソ 0x83 0x5C, 表 0x95 0x5C) are stored whole, sorted in
// unsigned byte order and found; the A-Z of their ASCII part are lowered, their second bytes never.
TEST(PicturePack, BuildStoresDoubleByteNamesWithABackslashSecondByte) {
  std::vector<uint8_t> index, data;
  std::string error;
  ASSERT_TRUE(BuildPack({{"BG\x95\x5C\x8E\xA6", {1}}, {"bg\x83\x5C", {2}}, {"bg\x83\x41", {3}}, {"bgZ", {4}}}, &index,
                        &data, &error))
      << error;
  std::optional<PackIndex> parsed = PackIndex::Parse(index, &error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->count(), 4);
  // Bytes compare unsigned, so 'z' (0x7A) sorts before the lead bytes 0x83 and 0x95. Under the
  // same lead byte 0x83, 0x41 sorts before 0x5C.
  const std::string names[] = {"bgz", "bg\x83\x41", "bg\x83\x5C", "bg\x95\x5C\x8E\xA6"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(parsed->entry(i).name, names[i]) << i;
    EXPECT_EQ(parsed->Find(names[i]), i) << i;
  }
  // The index's report holds no complaint about these names.
  EXPECT_TRUE(parsed->report().Clean()) << parsed->report().Describe();
}

TEST(PicturePack, DamagedIndexesAreRefused) {
  // Dropping the last byte leaves the only name without its terminating NUL.
  std::vector<uint8_t> unterminated = Index({{"abc", 0}}, 1);
  unterminated.pop_back();
  // Each layout must be refused with a non-empty error. For a one-name index of 14 bytes, a count
  // of 0x10000000 asks for 8 bytes of tables per entry, far past the file. 0x90000000 lies above 2
  // GiB (0x80000000).
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty file", {}},
      {"zero count", Index({}, 0)},
      {"negative count", Index({{"a", 0}}, -1)},
      {"count larger than the file", Index({{"a", 0}}, 0x10000000)},
      {"only entry's data offset past 2 GiB", Index({{"a", 0x90000000u}}, 1)},
      {"only entry's name not terminated", unterminated},
  };
  for (const auto& [name, bytes] : cases) {
    std::string error;
    EXPECT_FALSE(PackIndex::Parse(bytes, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  // Byte 4 is the low byte of the first name offset. 50 points far past the two-byte name area
  // "a\0" of this 14-byte index. Only the refusal is checked here, not the error text.
  std::vector<uint8_t> outside = Index({{"a", 0}}, 1);
  outside[4] = 50;  // name offset past the name area
  std::string error;
  EXPECT_FALSE(PackIndex::Parse(outside, &error));
}

// What the engine's lookup finds in an index whose names are not in strict order: it bisects as
// the format's own search does, so an entry that search cannot reach is not found here either.
struct SearchCase {
  const char* name;
  std::vector<std::string> names;                  // in index order
  std::vector<std::pair<std::string, int>> finds;  // looked-up name, entry found (-1: none)
};

// Parse keeps such indexes instead of refusing them, including a repeated name, an empty name and
// a 300-byte name longer than any base name.
TEST(PicturePack, IndexesOutOfOrderAreKeptAndSearchedAsTheFormatSearches) {
  const SearchCase cases[] = {
      {"one name out of order", {"b", "a", "c"}, {{"a", 1}, {"b", -1}, {"c", 2}, {"d", -1}, {"0", -1}}},
      {"a name twice", {"a", "a", "b"}, {{"a", 1}, {"b", 2}, {"c", -1}}},
      {"an empty name", {"", "a", "b"}, {{"", 0}, {"a", 1}, {"b", 2}}},
      {"a name longer than a base name", {"a", "zz", std::string(300, 'z')}, {{"a", 0}, {"zz", 1}, {"zzz", -1}}},
      {"names in reverse", {"e", "d", "c", "b", "a"}, {{"c", 2}, {"a", -1}, {"e", -1}, {"d", -1}, {"b", -1}}},
      {"names in reverse, two", {"b", "a"}, {{"a", 1}, {"b", 0}}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, uint32_t>> entries;
    // Data offsets 0, 10, 20, ... rise with index order, so only the names are out of order.
    for (const std::string& name : c.names) entries.emplace_back(name, static_cast<uint32_t>(entries.size() * 10));
    std::string error;
    std::optional<PackIndex> index = PackIndex::Parse(Index(entries, static_cast<int32_t>(entries.size())), &error);
    if (!index) {
      ADD_FAILURE() << "refused: " << error;
      continue;
    }
    ASSERT_EQ(index->count(), static_cast<int>(c.names.size()));
    for (const auto& [name, found] : c.finds) EXPECT_EQ(index->Find(name), found) << "looking up \"" << name << "\"";
  }
}

// The names n100, n102, ... up to n178 all have three digits, so byte order matches numeric order.
// Each odd neighbour (n101, n103, ...) falls between two present names or after the last, and n0
// sorts before all of them since '0' is below '1'. Counts from 1 to 40 exercise the bisection at
// both even and odd sizes.
TEST(PicturePack, EverySortedIndexFindsAllItsNamesAndNothingElse) {
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (int i = 0; i < n; ++i) entries.emplace_back("n" + std::to_string(100 + 2 * i), static_cast<uint32_t>(i));
    std::string error;
    std::optional<PackIndex> index = PackIndex::Parse(Index(entries, n), &error);
    ASSERT_TRUE(index) << error;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(index->Find("n" + std::to_string(100 + 2 * i)), i);
      EXPECT_EQ(index->Find("n" + std::to_string(101 + 2 * i)), -1);
    }
    EXPECT_EQ(index->Find("n0"), -1);
  }
}

TEST(PicturePack, AnEntryReachesToTheNextHigherDataOffset) {
  // Offsets out of order and shared: each entry runs to the nearest offset above its own; the one
  // with the highest offset has no recorded size.
  std::string error;
  std::optional<PackIndex> index = PackIndex::Parse(Index({{"a", 20}, {"b", 0}, {"c", 20}, {"d", 50}}, 4), &error);
  ASSERT_TRUE(index) << error;
  // a and c, both at 20, reach 50 and get 30; b at 0 reaches 20, with the shared offset counted
  // once.
  EXPECT_EQ(index->entry(0).size, std::optional<uint32_t>(30));
  EXPECT_EQ(index->entry(1).size, std::optional<uint32_t>(20));
  EXPECT_EQ(index->entry(2).size, std::optional<uint32_t>(30));
  EXPECT_EQ(index->entry(3).size, std::nullopt);
}

// Each test writes its packs into folder_ before calling Start. Start brings graphics up at 64 by
// 48 with the given number of pack levels, and TearDown shuts graphics down again.
class PackLookup : public ::testing::Test {
 protected:
  void Start(int levels) { ASSERT_TRUE(InitGraphics(64, 48, GraphicsSettings{levels, 1})); }
  void TearDown() override { ShutdownGraphics(); }
  TempGameFolder folder_;
};

// A name present in both levels is taken from level 1 (0x11, not 0x10), and a name only in level 0
// is still found there. LoadDWQ returns 1 when it loads a picture.
TEST_F(PackLookup, HighestLevelHoldingTheNameWins) {
  WritePack(folder_, "bg0", {{"bg01", Solid(4, 4, 0x000010, false)}, {"bg02", Solid(4, 4, 0x000020, false)}});
  WritePack(folder_, "bg1", {{"bg01", Solid(4, 4, 0x000011, false)}});
  Start(2);
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  EXPECT_TRUE(picture.FromPack());
  EXPECT_EQ(picture.GetPixels()[0], 0x000011u);
  ASSERT_EQ(picture.LoadDWQ("BG02"), 1) << "the base name is lowered";
  EXPECT_EQ(picture.GetPixels()[0], 0x000020u);
}

// With zero levels the pack is not read at all, so the loose dwq/bg01.dwq serves even though bg0
// holds bg01.
TEST_F(PackLookup, LevelZeroMeansNoPacks) {
  WritePack(folder_, "bg0", {{"bg01", Solid(4, 4, 0x000010, false)}});
  folder_.Write("dwq/bg01.dwq", Solid(2, 2, 0x000099, false));
  Start(0);
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  EXPECT_FALSE(picture.FromPack());
  EXPECT_EQ(picture.GetPixels()[0], 0x000099u);
}

// Each kind's pack is searched with the base name only: sys\scTitle goes to sc0 as "sctitle",
// sys\other to sys0 as "other" and ta\face to ta0 as "face".
TEST_F(PackLookup, KindsFolderNamesAndAbsentNames) {
  WritePack(folder_, "sc0", {{"sctitle", Solid(3, 3, 0x0000C0, false)}});
  WritePack(folder_, "sys0", {{"other", Solid(3, 3, 0x0000C1, false)}});
  WritePack(folder_, "ta0", {{"face", Solid(3, 3, 0x0000C2, false)}});
  // The loose file keeps its folder, dwq/sys/, while the pack entries use base names.
  folder_.Write("dwq/sys/missing.dwq", Solid(2, 2, 0x0000C3, false));
  Start(1);
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("sys\\scTitle"), 1);
  EXPECT_EQ(picture.GetPixels()[0], 0x0000C0u);
  ASSERT_EQ(picture.LoadDWQ("sys\\other"), 1);
  EXPECT_EQ(picture.GetPixels()[0], 0x0000C1u);
  ASSERT_EQ(picture.LoadDWQ("ta\\face"), 1);
  EXPECT_EQ(picture.GetPixels()[0], 0x0000C2u);
  // Not in the pack of its kind: the loose file.
  ASSERT_EQ(picture.LoadDWQ("sys\\missing"), 1);
  EXPECT_FALSE(picture.FromPack());
  EXPECT_EQ(picture.GetPixels()[0], 0x0000C3u);
  // A name that is in no pack and has no loose file loads nothing, and LoadDWQ returns 0. The log
  // is captured while this load fails.
  LogCapture log;
  EXPECT_EQ(picture.LoadDWQ("ta\\nobody"), 0);
}

// With the data file removed, the index alone does not serve, and the loose file is loaded
// instead.
TEST_F(PackLookup, MissingDataFileFallsBackToTheLooseFile) {
  WritePack(folder_, "ev0", {{"ev01", Solid(3, 3, 0x000001, false)}});
  std::filesystem::remove(folder_.path() / "dwq" / "ev0.gpk");
  folder_.Write("dwq/ev01.dwq", Solid(3, 3, 0x000002, false));
  Start(1);
  LogCapture log;
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("ev01"), 1);
  EXPECT_EQ(picture.GetPixels()[0], 0x000002u);
}

TEST_F(PackLookup, FirstAndLastEntriesWithMasksDecode) {
  // The last entry has no recorded size: its mask runs to the end of the data file.
  const std::vector<uint8_t> first = Solid(9, 7, 0x000A0A, true), last = Solid(11, 5, 0x000B0B, true);
  // ta_m sits between the other two, so ta_a's size comes from the next offset. ta_z, last in
  // sorted order and highest in offset, runs to the end of the data.
  WritePack(folder_, "ta0", {{"ta_a", first}, {"ta_m", Solid(2, 2, 0, true)}, {"ta_z", last}});
  Start(1);
  for (const auto& [name, bytes] : {std::pair{"ta_a", first}, std::pair{"ta_z", last}}) {
    SCOPED_TRACE(name);
    CPicture fromPack, loose;
    ASSERT_EQ(fromPack.LoadDWQ(name), 1);
    ASSERT_EQ(loose.LoadFromMemory(bytes), 1);
    ASSERT_TRUE(fromPack.HasMask());
    const size_t count = static_cast<size_t>(loose.GetWidth()) * loose.GetHeight();
    // The pack's mask must match, byte for byte, the mask from decoding the same .dwq bytes
    // directly.
    EXPECT_EQ(std::vector<uint8_t>(fromPack.GetMask(), fromPack.GetMask() + count),
              std::vector<uint8_t>(loose.GetMask(), loose.GetMask() + count));
  }
}

// A damaged index is reported at start-up with a message naming its file, and the loose picture
// serves instead.
TEST_F(PackLookup, DamagedIndexIsSkippedWithAMessage) {
  folder_.Write("dwq/bg0.gtb", Index({{"bg01", 0}, {"a", 10}}, 3));  // tables longer than the file
  folder_.Write("dwq/bg0.gpk", Solid(2, 2, 0, false));
  folder_.Write("dwq/bg01.dwq", Solid(2, 2, 0x000077, false));
  // The capture must begin before Start, since the index is read and reported there.
  LogCapture log;
  Start(1);
  EXPECT_TRUE(log.Contains("bg0.gtb"));
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  EXPECT_EQ(picture.GetPixels()[0], 0x000077u);
}

// The pack data of two masked pictures, B first, and where each starts.
struct TwoPictures {
  std::vector<uint8_t> a = Solid(9, 7, 0x000A0A, true), b = Solid(11, 5, 0x000B0B, true);
  std::vector<uint8_t> data;
  uint32_t offsetA = 0, offsetB = 0;
  TwoPictures() {
    data = b;
    offsetA = static_cast<uint32_t>(data.size());
    data.insert(data.end(), a.begin(), a.end());
  }
};

// Loads `name` and checks that it is `expected` from the pack, mask included.
void ExpectPackPicture(const char* name, const std::vector<uint8_t>& expected) {
  SCOPED_TRACE(name);
  CPicture fromPack, loose;
  ASSERT_EQ(fromPack.LoadDWQ(name), 1);
  ASSERT_EQ(loose.LoadFromMemory(expected), 1);
  EXPECT_TRUE(fromPack.FromPack());
  ASSERT_EQ(fromPack.GetWidth(), loose.GetWidth());
  ASSERT_EQ(fromPack.GetHeight(), loose.GetHeight());
  // Only the first pixel is compared since the pictures are solid; the whole mask is compared
  // below.
  EXPECT_EQ(fromPack.GetPixels()[0], loose.GetPixels()[0]);
  ASSERT_TRUE(fromPack.HasMask());
  const size_t count = static_cast<size_t>(loose.GetWidth()) * loose.GetHeight();
  EXPECT_EQ(std::vector<uint8_t>(fromPack.GetMask(), fromPack.GetMask() + count),
            std::vector<uint8_t>(loose.GetMask(), loose.GetMask() + count));
}

// Counts the messages that contain text, each message once however often it holds the text.
size_t MessagesNaming(const LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const std::string& m : log.messages()) n += m.find(text) != std::string::npos;
  return n;
}

// Each layout gets its own folder and its own start-up, and graphics is shut down at the end so
// the next Start begins afresh; the fixture's TearDown ends the last one. In the first layout ta_a
// has the highest offset and so no recorded size, while ta_b's size runs up to ta_a's offset.
TEST_F(PackLookup, OffsetsGoingBackwardsAndSharedOffsetsLoadWholePictures) {
  const TwoPictures pics;
  const std::pair<const char*, std::vector<std::pair<std::string, uint32_t>>> layouts[] = {
      {"offsets going backwards", {{"ta_a", pics.offsetA}, {"ta_b", pics.offsetB}}},
      {"two names sharing one picture", {{"ta_b", pics.offsetB}, {"ta_c", pics.offsetB}, {"ta_d", pics.offsetA}}},
  };
  for (const auto& [layout, entries] : layouts) {
    SCOPED_TRACE(layout);
    TempGameFolder folder;
    folder.Write("dwq/ta0.gtb", Index(entries, static_cast<int32_t>(entries.size())));
    folder.Write("dwq/ta0.gpk", pics.data);
    LogCapture log;
    Start(1);
    for (const auto& [name, offset] : entries) {
      // The expected picture follows from the entry's offset, not from its name.
      ExpectPackPicture(name.c_str(), offset == pics.offsetA ? pics.a : pics.b);
    }
    ShutdownGraphics();
  }
}

TEST_F(PackLookup, AnOutOfOrderIndexIsUsedAndReportedOnce) {
  const TwoPictures pics;
  // bg02 stands before bg01: the search reaches bg01 and bg03, not bg02, which comes from its
  // loose file as it would from the format's own search.
  folder_.Write("dwq/bg0.gtb", Index({{"bg02", pics.offsetB}, {"bg01", pics.offsetA}, {"bg03", pics.offsetB}}, 3));
  folder_.Write("dwq/bg0.gpk", pics.data);
  folder_.Write("dwq/bg02.dwq", Solid(2, 2, 0x000099, false));
  LogCapture log;
  Start(1);
  EXPECT_EQ(MessagesNaming(log, "bg0.gtb"), 1u);
  EXPECT_EQ(MessagesNaming(log,
                           "1 name out of order, 1 data offset below the one before it, 1 name the lookup "
                           "cannot reach"),
            1u);
  ExpectPackPicture("bg01", pics.a);
  ExpectPackPicture("bg03", pics.b);
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("bg02"), 1);
  EXPECT_FALSE(picture.FromPack());
  EXPECT_EQ(picture.GetPixels()[0], 0x000099u);
  EXPECT_EQ(MessagesNaming(log, "bg0.gtb"), 1u) << "reported once, at start-up";
}

TEST_F(PackLookup, EntriesOutsideThePackAreRefusedAndTheRestServe) {
  const TwoPictures pics;
  // Level 1: ev01 in the pack; ev02's data lies past the end of the data file; ev03's name lies past
  // the end of the index. Level 0 holds a good ev02.
  std::vector<uint8_t> level1 =
      Index({{"ev01", pics.offsetA}, {"ev02", static_cast<uint32_t>(pics.data.size() + 100)}, {"ev03", 0}}, 3);
  // Byte 12 is the low byte of ev03's name offset, the third after the 4-byte count. 0xF0 = 240
  // lies past the 15 bytes of "ev01\0ev02\0ev03\0".
  level1[4 + 4 * 2] = 0xF0;  // ev03's name offset
  folder_.Write("dwq/ev1.gtb", level1);
  folder_.Write("dwq/ev1.gpk", pics.data);
  folder_.Write("dwq/ev0.gtb", Index({{"ev02", pics.offsetB}}, 1));
  folder_.Write("dwq/ev0.gpk", pics.data);
  folder_.Write("dwq/ev03.dwq", Solid(2, 2, 0x000033, false));
  LogCapture log;
  Start(2);
  // ev02 and ev03 are the two entries left out of ev1, while ev01 stays usable. ev0 is not
  // reported at all.
  EXPECT_EQ(MessagesNaming(log, "ev1.gtb: 2 entries outside the index or the pack data (not used);"), 1u);
  EXPECT_EQ(MessagesNaming(log, "ev0.gtb"), 0u);
  ExpectPackPicture("ev01", pics.a);
  // ev02, refused at level 1, comes from level 0's pack.
  ExpectPackPicture("ev02", pics.b);
  CPicture picture;
  // ev03 has no usable entry in any pack, so it comes from the loose file.
  ASSERT_EQ(picture.LoadDWQ("ev03"), 1);
  EXPECT_FALSE(picture.FromPack());
  EXPECT_EQ(picture.GetPixels()[0], 0x000033u);
  EXPECT_EQ(MessagesNaming(log, "ev1.gtb"), 1u);
}

}  // namespace
}  // namespace qvx
