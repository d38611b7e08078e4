#include "script/compiler/language_tables.h"


namespace qvx {
namespace {

constexpr OperatorSpelling kBinaryOperators[] = {
    {"=", ExprOp::kAssign, 1, true},
    {"+=", ExprOp::kAddAssign, 1, true},
    {"-=", ExprOp::kSubAssign, 1, true},
    {"*=", ExprOp::kMulAssign, 1, true},
    {"/=", ExprOp::kDivAssign, 1, true},
    {"%=", ExprOp::kModAssign, 1, true},
    {"&=", ExprOp::kAndAssign, 1, true},
    {"|=", ExprOp::kOrAssign, 1, true},
    {"^=", ExprOp::kXorAssign, 1, true},
    {"!:=", ExprOp::kNotAssign, 1, true},
    {"||", ExprOp::kLogicalOr, 2, false},
    {"^^", ExprOp::kLogicalXor, 3, false},
    {"&&", ExprOp::kLogicalAnd, 4, false},
    {"|", ExprOp::kBitOr, 5, false},
    {"^", ExprOp::kBitXor, 6, false},
    {"&", ExprOp::kBitAnd, 7, false},
    {"==", ExprOp::kEqual, 8, false},
    {"!=", ExprOp::kNotEqual, 8, false},
    {"?=", ExprOp::kEqualCompound, 8, false},
    {"===", ExprOp::kLogicalEqual, 8, false},
    {"<", ExprOp::kLess, 9, false},
    {">", ExprOp::kGreater, 9, false},
    {"<=", ExprOp::kLessEqual, 9, false},
    {">=", ExprOp::kGreaterEqual, 9, false},
    {"+", ExprOp::kAdd, 10, false},
    {"-", ExprOp::kSub, 10, false},
    {"*", ExprOp::kMul, 11, false},
    {"/", ExprOp::kDiv, 11, false},
    {"%", ExprOp::kMod, 11, false},
};

constexpr CommandName kCommandNames[] = {
    {"music", kCommandMusic},
    {"voice", kCommandVoice},
    {"sound", kCommandSoundEffect},
    {"capture", kCommandCapture},
    {"reset_layers", kCommandResetLayers},
    {"layer_effect", kCommandLayerEffect},
    {"clear_layer", kCommandClearLayer},
    {"load_picture", kCommandLoadPicture},
    {"layer_rect", kCommandLayerRectangles},
    {"message_kind", kCommandMessageKind},
    {"picture_seen", kCommandPictureSeen},
    {"ignored", kCommandIgnored},
    {"film_seen", kCommandFilmSeen},
    {"film", kCommandFilm},
    {"film_settings", kCommandFilmSettings},
    {"mouse_mode", kCommandMouseMode},
    {"preload_picture", kCommandPreloadPicture},
    {"frame_time", kCommandFrameTime},
    {"restore_frame_time", kCommandRestoreFrameTime},
    {"debug_line", kCommandDebugLine},
    {"debug_label1", kCommandDebugLabel1},
    {"debug_label2", kCommandDebugLabel2},
    {"nothing", kCommandNothing},
    {"scene_value", 0x33330053},
    {"window_design", 0x33330054},
    {"stored_value1", 0x33330055},
    {"stored_value2", 0x33330056},
    {"auto_message", 0x33330057},
    {"disable_clicks", 0x33330058},
    {"disable_skip", 0x33330059},
    {"disable_menus", 0x3333005A},
    {"cutin_mode", 0x3333005B},
    {"accepted_value", 0x3333005C},
    {"skip_film", 0x3333005D},
    {"game_command", 0x3333005E},
};

constexpr EndStatement kEndStatements[] = {
    {"restart", kCodeEndRestart},
    {"title", kCodeEndTitle},
    {"scene", kCodeEndScene},
    {"script", kCodeReturnScript},
};

constexpr std::string_view kReservedWords[] = {
    "if",   "elif",   "else",  "while",    "break",  "continue", "goto",        "sub",
    "entry", "call",  "return", "end",     "yield",  "alt",      "call_script", "jump_script", "system",
    "func", "cmd",    "msg",   "fullmsg",  "addmsg", "wait",     "transition",  "choice", "ask",
    "case", "nop",    "record", "data",    "word",   "rpn",      "cutin",
};

}  // namespace

std::span<const OperatorSpelling> BinaryOperators() {
  return kBinaryOperators;
}

const OperatorSpelling* FindBinaryOperator(std::string_view spelling) {
  for (const OperatorSpelling& entry : BinaryOperators()) {
    if (entry.spelling == spelling) return &entry;
  }
  return nullptr;
}

const OperatorSpelling* FindBinaryOperator(uint32_t operatorWord) {
  for (const OperatorSpelling& entry : BinaryOperators()) {
    if (static_cast<uint32_t>(entry.op) == operatorWord) return &entry;
  }
  return nullptr;
}

std::span<const CommandName> CommandNames() {
  return kCommandNames;
}

std::optional<uint32_t> FindCommandCode(std::string_view name) {
  for (const CommandName& entry : CommandNames()) {
    if (entry.name == name) return entry.code;
  }
  return std::nullopt;
}

std::string_view FindCommandName(uint32_t code) {
  for (const CommandName& entry : CommandNames()) {
    if (entry.code == code) return entry.name;
  }
  return {};
}

std::span<const EndStatement> EndStatements() { return kEndStatements; }

bool IsReservedWord(std::string_view word) {
  for (std::string_view reserved : kReservedWords) {
    if (reserved == word) return true;
  }
  return false;
}

}  // namespace qvx
