/*
 * Holds the list of known script commands and looks rows up by code or by name. Each lookup is a
 * linear scan over the same static list, and the first matching row wins. A code with no row falls
 * back to the raw shape.
 */
#include "script/command_table.h"

namespace qvx {
namespace {

// Pointers to the header's rows, kept in ascending code order, which ScriptCommands returns as is.
// A row missing from this list cannot be found by any lookup, even though its constant exists.
constexpr const ScriptCommand* kRows[] = {
    &command::kMusic,           &command::kVoice,        &command::kSoundEffect,      &command::kCapture,
    &command::kResetLayers,     &command::kLayerEffect,  &command::kClearLayer,       &command::kLoadPicture,
    &command::kLayerRectangles, &command::kMessageKind,  &command::kPictureSeen,      &command::kIgnored,
    &command::kFilmSeen,        &command::kFilm,         &command::kFilmSettings,     &command::kMouseMode,
    &command::kPreloadPicture,  &command::kFrameTime,    &command::kRestoreFrameTime, &command::kDebugLine,
    &command::kDebugLabel1,     &command::kDebugLabel2,  &command::kNothing,          &command::kSceneValue,
    &command::kWindowDesign,    &command::kStoredValue1, &command::kStoredValue2,     &command::kAutoMessage,
    &command::kDisableClicks,   &command::kDisableSkip,  &command::kDisableMenus,     &command::kCutInMode,
    &command::kAcceptedValue,   &command::kSkipFilm,     &command::kGameCommand,
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const ScriptCommand* const> ScriptCommands() { return kRows; }

const ScriptCommand* FindScriptCommand(uint32_t code) {
  for (const ScriptCommand* row : kRows) {
    if (row->code == code) return row;
  }
  return nullptr;
}

const ScriptCommand* FindScriptCommand(std::string_view name) {
  for (const ScriptCommand* row : kRows) {
    if (row->name == name) return row;
  }
  return nullptr;
}

// Unknown codes decode as kRaw, the same shape the "nothing" row declares.
CommandShape GetCommandShape(uint32_t code) {
  const ScriptCommand* row = FindScriptCommand(code);
  return row != nullptr ? row->shape : CommandShape::kRaw;
}

}  // namespace qvx
