// The script commands (record class 0x66660007) the engine knows: one row per command with its code,
// its name in the qvx script language and the layout of its operand words. The interpreter decodes
// a command by its row's shape, the compiler and the disassembler spell it by its row's name, and the
// game routes it to a handler by its row's code. A code without a row is handed over raw.
//
// Adding a command: a named row below, its entry in the list in command_table.cpp, and the game's
// handler with its registration line in src/shell/game_commands.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script/script_format.h"

namespace qvx {

struct ScriptCommand {
  uint32_t code;
  std::string_view name;  // the name after "cmd" in the script language
  CommandShape shape;
};

namespace command {
inline constexpr ScriptCommand kMusic{0x33330007, "music", CommandShape::kValueList};
inline constexpr ScriptCommand kVoice{0x33330008, "voice", CommandShape::kNamedValueList};
inline constexpr ScriptCommand kSoundEffect{0x33330009, "sound", CommandShape::kValueList};
inline constexpr ScriptCommand kCapture{0x33330011, "capture", CommandShape::kNone};
inline constexpr ScriptCommand kResetLayers{0x33330012, "reset_layers", CommandShape::kNone};
inline constexpr ScriptCommand kLayerEffect{0x33330013, "layer_effect", CommandShape::kValueList};
inline constexpr ScriptCommand kClearLayer{0x33330014, "clear_layer", CommandShape::kValueList};
inline constexpr ScriptCommand kLoadPicture{0x33330015, "load_picture", CommandShape::kLayerAndName};
inline constexpr ScriptCommand kLayerRectangles{0x33330016, "layer_rect", CommandShape::kValueList};
inline constexpr ScriptCommand kMessageKind{0x33330017, "message_kind", CommandShape::kNone};
inline constexpr ScriptCommand kPictureSeen{0x33330018, "picture_seen", CommandShape::kValueList};
inline constexpr ScriptCommand kIgnored{0x33330019, "ignored", CommandShape::kValueList};
inline constexpr ScriptCommand kFilmSeen{0x3333001A, "film_seen", CommandShape::kValueList};
inline constexpr ScriptCommand kFilm{0x3333001B, "film", CommandShape::kValueList};
inline constexpr ScriptCommand kFilmSettings{0x3333001C, "film_settings", CommandShape::kValueList};
inline constexpr ScriptCommand kMouseMode{0x3333001E, "mouse_mode", CommandShape::kValue};
inline constexpr ScriptCommand kPreloadPicture{0x3333001F, "preload_picture", CommandShape::kLayerAndName};
inline constexpr ScriptCommand kFrameTime{0x33330028, "frame_time", CommandShape::kValueList};
inline constexpr ScriptCommand kRestoreFrameTime{0x33330029, "restore_frame_time", CommandShape::kNone};
inline constexpr ScriptCommand kDebugLine{0x33330042, "debug_line", CommandShape::kName};
inline constexpr ScriptCommand kDebugLabel1{0x33330050, "debug_label1", CommandShape::kName};
inline constexpr ScriptCommand kDebugLabel2{0x33330051, "debug_label2", CommandShape::kName};
// Its words are handed over as they stand, like a code without a row.
inline constexpr ScriptCommand kNothing{0x33330052, "nothing", CommandShape::kRaw};
inline constexpr ScriptCommand kSceneValue{0x33330053, "scene_value", CommandShape::kValue};
inline constexpr ScriptCommand kWindowDesign{0x33330054, "window_design", CommandShape::kValue};
inline constexpr ScriptCommand kStoredValue1{0x33330055, "stored_value1", CommandShape::kValue};
inline constexpr ScriptCommand kStoredValue2{0x33330056, "stored_value2", CommandShape::kValue};
inline constexpr ScriptCommand kAutoMessage{0x33330057, "auto_message", CommandShape::kValue};
inline constexpr ScriptCommand kDisableClicks{0x33330058, "disable_clicks", CommandShape::kValue};
inline constexpr ScriptCommand kDisableSkip{0x33330059, "disable_skip", CommandShape::kValue};
inline constexpr ScriptCommand kDisableMenus{0x3333005A, "disable_menus", CommandShape::kValue};
inline constexpr ScriptCommand kCutInMode{0x3333005B, "cutin_mode", CommandShape::kValue};
inline constexpr ScriptCommand kAcceptedValue{0x3333005C, "accepted_value", CommandShape::kValue};
inline constexpr ScriptCommand kSkipFilm{0x3333005D, "skip_film", CommandShape::kValue};
inline constexpr ScriptCommand kGameCommand{0x3333005E, "game_command", CommandShape::kValue};
}  // namespace command

// Every row above, in code order.
std::span<const ScriptCommand* const> ScriptCommands();
// The row of a code or of a name; null when there is none.
const ScriptCommand* FindScriptCommand(uint32_t code);
const ScriptCommand* FindScriptCommand(std::string_view name);
// The layout of a command's words: its row's shape, kRaw for a code without a row.
CommandShape GetCommandShape(uint32_t code);

}  // namespace qvx
