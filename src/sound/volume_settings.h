// The player's volumes and switches as system parameters: where each lives in the system file's
// settings record, and how movies and sound voices may borrow another kind's values.
//
//   parameter  meaning                          record offset
//   100..104   music, sound, voice, movie, sound-voice volume   240 248 244 252 276
//   105        message speed                    200
//   200..204   the same kinds' switches         256 264 260 268 280
//   2, 4, 6    skip passes unread, full screen, automatic mode   204 148 228
//   300 + i    extra settings of the first kind (i below their count)   1856 + 4 i
//   400 + i    extra settings of the second kind                         1920 + 4 i
//
// "movieVolumeNotUse" 1/2/3 makes movies read the music / sound / voice values (and setting 103 or
// 203 change nothing); "soundVoiceVolumeNotUse" (default 1) makes sound voices read the voice values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sound/sound_channels.h"

namespace qvx {

class CCommonSystemFile;
class CNameList;

struct VolumeOptions {
  int movieVolumeNotUse = 0;
  int soundVoiceVolumeNotUse = 1;
  int extraFirstCount = 0;  // the configuration screen's extra settings of each kind
  int extraSecondCount = 0;
};

// The most extra settings of each kind the settings record holds: the first kind's 16 words end
// where the second kind's begin (1920), and the second kind's end with the record (2112).
constexpr int kMaxExtraFirstCount = 16;
constexpr int kMaxExtraSecondCount = 48;

// Reads "movieVolumeNotUse" and "soundVoiceVolumeNotUse" from the game list (null: defaults).
VolumeOptions ReadVolumeOptions(const CNameList* gameList);

// The record offset a parameter reads (following the borrowing), or nullopt for numbers outside
// the table.
std::optional<size_t> SystemParameterReadOffset(int parameter, const VolumeOptions& options);
// The offset a parameter writes, or nullopt when writing it changes nothing.
std::optional<size_t> SystemParameterWriteOffset(int parameter, const VolumeOptions& options);

// Any other parameter reads 0.
int32_t ReadSystemParameter(const CCommonSystemFile& file, int parameter, const VolumeOptions& options);
// True when the record changed hands (the caller then applies the immediate effects, see
// MusicControl::OnSystemParameterSet).
bool WriteSystemParameter(CCommonSystemFile* file, int parameter, int32_t value, const VolumeOptions& options);

// The volume and switch parameter of a kind.
int VolumeParameterOf(SoundKind kind);
int SwitchParameterOf(SoundKind kind);

constexpr int kParameterMusicVolume = 100;
constexpr int kParameterMusicSwitch = 200;
constexpr int kParameterSkipUnread = 2;

}  // namespace qvx
