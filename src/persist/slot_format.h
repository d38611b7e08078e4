// The layout of a saved game, "data%d.sav" in the save folder: a sequence of sections, each with the
// 32-byte header of the system file (u32 size including the header, u32 id, 8 zero bytes, a 16-byte
// name). All values are little-endian; offsets are counted from the start of their section.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx::slotfile {

// Section header.
constexpr size_t kSectionHeaderSize = 32;
constexpr size_t kSectionNameOffset = 16;
constexpr size_t kSectionNameSize = 16;

// Section ids in file order; the extension section k (1-based) has id kExtensionIdBase + k.
constexpr uint32_t kHeaderId = 0;
constexpr uint32_t kInfoId = 1;
constexpr uint32_t kGameStatusId = 2;
constexpr uint32_t kThumbnailId = 3;
constexpr uint32_t kVariablesId = 4;
constexpr uint32_t kEffectId = 5;
constexpr uint32_t kEffectNamesId = 6;
constexpr uint32_t kMessageId = 7;
constexpr uint32_t kExtClassId = 8;
constexpr uint32_t kCutinId = 9;
constexpr uint32_t kExtensionIdBase = 99;

// Section sizes, the header included.
constexpr size_t kHeaderSectionSize = 32;
constexpr size_t kInfoSize = 64;
constexpr size_t kGameStatusSize = 7088;
constexpr size_t kThumbnailHeaderSize = 48;  // MINICG: header, w, h, two zero words; pixels follow
constexpr size_t kVariablesSize = 4128;
constexpr size_t kEffectSize = 16416;
constexpr size_t kEffectNamesSize = 4128;
constexpr size_t kMessageSize = 16416;
constexpr size_t kExtClassSize = 12832;
constexpr size_t kCutinSize = 1056;

// The sections every slot has (header, INFO, GAMESTATUS, MINICG, GAMEVAR, EFFECT, EFFECTFILENAME,
// MESSAGE); OMAKECLASS, CUTIN and the extension sections follow when INFO says so.
constexpr int kFixedSectionCount = 8;

// INFO.
constexpr size_t kInfoSectionCount = 32;
constexpr size_t kInfoVersion = 36;
constexpr size_t kInfoExtensionCount = 40;
constexpr size_t kInfoHasExtClass = 44;
constexpr size_t kInfoHasCutin = 48;

// MINICG.
constexpr size_t kThumbnailWidth = 32;
constexpr size_t kThumbnailHeight = 36;
constexpr size_t kThumbnailPixels = 48;

// GAMEVAR: the game variables 0..999 as i32; the rest of the section is zero.
constexpr size_t kVariables = 32;
constexpr int kVariableCount = 1000;

// EFFECT: 16 layer records of 1024 bytes. EFFECTFILENAME: 16 cells of 256 bytes, each a name of at most
// 254 bytes and zero bytes after it. MESSAGE: 64 cells of 256 bytes, text lines of the same shape.
constexpr int kLayerCount = 16;
constexpr size_t kLayerRecordBytes = 1024;
constexpr size_t kTextCellBytes = 256;
constexpr int kMessageLineCount = 64;
constexpr size_t kEffectBytes = kLayerCount * kLayerRecordBytes;
constexpr size_t kEffectNameBytes = kLayerCount * kTextCellBytes;

// OMAKECLASS: 100 x 32 i32 values of the extension-class table.
constexpr int kExtClassValueCount = 3200;

// CUTIN: the message mode's cut-in state, then the game's cut-in mode.
constexpr size_t kCutinState = 32;
constexpr size_t kCutinStateBytes = 1020;
constexpr size_t kCutinMode = 1052;

// GAMESTATUS (i32 unless stated).
constexpr size_t kDateTime = 32;  // 8 values: year, month, day, weekday, hour, minute, second, millisecond
constexpr size_t kGameMonth = 64;
constexpr size_t kGameDay = 68;
constexpr size_t kGameWeekday = 76;
constexpr size_t kMode = 80;
constexpr size_t kWrittenMark = 84;
constexpr size_t kCallStackForm = 88;
constexpr size_t kScriptLayer = 96;
constexpr size_t kScriptNumberLevel1 = 104;
constexpr size_t kScriptNumberLevel2 = 108;
constexpr size_t kMessageNumber = 112;
constexpr size_t kMessageLineCountField = 116;
constexpr size_t kMessageValue = 120;
constexpr size_t kScriptNumberLevel3 = 124;
constexpr size_t kChoiceId = 128;
constexpr size_t kChoiceLineCount = 132;
constexpr size_t kChoiceQuestionCount = 136;
constexpr size_t kMusicNumber = 144;
constexpr size_t kMusicPlays = 148;
constexpr size_t kSnapshotValue = 176;
constexpr size_t kFrameTime = 180;
constexpr size_t kSpecialNumber = 184;
constexpr size_t kGameValue188 = 188;
constexpr size_t kLayerOffBits = 192;
constexpr size_t kSoundRecords = 208;  // 8 channel records of 16 x i32
constexpr size_t kGameValues720 = 720;  // 3 values
constexpr size_t kVoiceRecords = 736;   // 8 channel records of 16 x i32
constexpr size_t kVoiceNames = 1248;    // 8 names of 64 bytes
constexpr size_t kTitle = 1760;         // 32 bytes
constexpr size_t kFamilyName = 1792;    // 16 bytes
constexpr size_t kGivenName = 1808;     // 16 bytes
constexpr size_t kPositions = 1888;     // 4 interpreter positions, levels 0..3
constexpr size_t kGameValue1904 = 1904;
constexpr size_t kGameFlag1908 = 1908;
constexpr size_t kChoiceValues = 1920;     // 3 values
constexpr size_t kGameValues1936 = 1936;   // 3 values
constexpr size_t kCallStacks = 1952;       // 4 stacks of 1024 bytes: depth, then 255 entries
constexpr size_t kCallStackBytes = 1024;
constexpr size_t kComments = 6064;  // 4 comment slots of 256 bytes

constexpr int kChannelCount = 8;
constexpr int kChannelRecordWords = 16;
constexpr size_t kVoiceNameBytes = 64;
constexpr size_t kTitleBytes = 32;
constexpr size_t kNameBytes = 16;
constexpr int kInterpreterCount = 4;
constexpr int kCallStackEntries = 255;
constexpr int kCommentCount = 4;
constexpr size_t kCommentBytes = 256;

// Values a loadable slot keeps to.
constexpr int kMinMode = 1;
constexpr int kMaxMode = 99;
constexpr int kMaxScriptLayer = 3;
constexpr int kMaxCallDepth = 249;
// With call-stack form 1 the first 250 entries are call-site numbers, the last 5 return positions.
constexpr int kCallSiteEntries = 250;
// A frame time above a second is no pace a game runs at; such a slot is damaged.
constexpr int kMaxFrameTimeMs = 1000;

// Bounds of what the setup may ask for and a file may hold.
constexpr size_t kMaxHeaderNameLength = 15;
constexpr int kMaxExtensionSections = 64;
constexpr int64_t kMaxExtensionBytes = 64 * 1024;
constexpr int kMaxThumbnailSide = 1024;
constexpr size_t kMaxSlotFileBytes = 16u << 20;

}  // namespace qvx::slotfile
