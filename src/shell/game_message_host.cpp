/*
 * Sets up the message mode's link to the game object. GameMessageHost answers the mode's host
 * calls by forwarding them to CGame: it reads input from the mouse and keys, auto mode and message
 * speed from the system file, the read marks, the voice state and the frame steps, and it passes
 * drawing requests on. GameMessageParts builds the pieces the mode draws with: a backlog store
 * configured from "init\BackLog.xtx", a font built from the game list and loaded with the user
 * fonts, a renderer bound to that font, the markup options and the player's names. The voice note
 * is a one-shot handoff: NoteMessageVoice records a length and TakeMessageVoice consumes it.
 */
#include "shell/game_message_host.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/input_state.h"
#include "base/name_list.h"
#include "graphics/my_font.h"
#include "graphics/screen.h"
#include "modes/mode_registry.h"
#include "modes/print_message.h"
#include "persist/system_file.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "shell/game.h"
#include "sound/sound_buffer.h"

namespace qvx {
namespace {

int GameInt(const CGame& game, const char* key, int fallback) {
  // The value starts as the fallback, so the fallback is what comes back whenever GetSettingInt
  // leaves it untouched.
  int value = fallback;
  game.GetGameList().GetSettingInt(&value, key);
  return value;
}

// What the backlog store takes from "init\BackLog.xtx"; a game without the list keeps the defaults
// (quietly: the list belongs to the backlog screen, which says so itself).
BacklogSettings ReadBacklogSettings() {
  BacklogSettings settings;
  CNameList list;
  if (list.Load("init\\BackLog.xtx", false, true)) settings.Read(list);
  return settings;
}

// The game's own fonts: "userFontNumber" n > 0 picks the name "userFont<n>FileName", which names
// both kinds of user font, told apart by their folders: the picture "sys\<name>" is the user picture
// font (pictograms 21 to 50) and "kiv\<name>.mft" the bitmap font. Each is taken when it is there. A
// name found in neither place is reported by the bitmap font's missing-file box, and the system
// font draws instead.
void LoadUserFonts(const CGame& game, CMyFont* font) {
  const int n = GameInt(game, "userFontNumber", 0);
  if (n <= 0) return;
  std::string name;
  if (!game.GetGameList().GetSettingString(&name, "userFont" + std::to_string(n) + "FileName") || name.empty()) {
    return;
  }
  // The bitmap font is loaded when the picture font failed, or when its ".mft" file exists. With a
  // picture font but no ".mft", only the picture font is used. With neither, LoadUserFont runs and
  // reports the missing file.
  const bool pictograms = font->LoadUserPictureFont(name.c_str());
  const std::optional<std::string> bitmapFont = ResolveDataPath("kiv\\" + name + ".mft");
  if (!pictograms || (bitmapFont && FileExists(*bitmapFont))) font->LoadUserFont(name.c_str());
}

}  // namespace

GameMessageHost::GameMessageHost(CGame* game) : game_(game) {
  // Defaults to 1, the right button, when the game list has no "windowOffMouseButton".
  hideButton_ = GameInt(*game, "windowOffMouseButton", 1);
  cutinFeature_ = GameInt(*game, "useCutinFlag", 0) != 0;
}

MessageInput GameMessageHost::ReadInput() {
  MessageInput input;
  const CMouseStatus* mouse = game_->GetMouse();
  input.leftPressed = mouse->IsPressed(0);
  input.rightPressed = mouse->IsPressed(1);
  input.leftHeld = mouse->IsHeld(0);
  input.rightHeld = mouse->IsHeld(1);
  // While the wheel lock count is positive, the mode sees no wheel movement at all.
  input.wheel = game_->GetWheelLock() > 0 ? 0 : mouse->GetWheel();
  input.enter = game_->IsKeyPressed(game_key::kEnter);
  input.space = game_->IsKeyPressed(game_key::kSpace);
  input.keyA = game_->IsKeyPressed('A');
  // An out-of-range value such as -1 makes hideButton always false, which turns the hide button
  // off.
  input.hideButton = hideButton_ >= 0 && hideButton_ < kMouseButtons && mouse->IsPressed(hideButton_);
  return input;
}

void GameMessageHost::Resume() { game_->Resume(); }
bool GameMessageHost::IsSkipOn() const { return game_->IsSkipKeyOn(); }
void GameMessageHost::SetSkip(bool on) { game_->SetSkipKey(on); }

bool GameMessageHost::IsAutoModeOn() const {
  const CCommonSystemFile* file = game_->GetSystemFile();
  // Without a system file, auto mode reads as off and SetAutoMode does nothing.
  return file != nullptr && file->GetInt(sysfile::kAutoMode) != 0;
}

void GameMessageHost::SetAutoMode(bool on) {
  if (CCommonSystemFile* file = game_->GetSystemFile()) file->SetInt(sysfile::kAutoMode, on ? 1 : 0);
}

int GameMessageHost::GetMessageSpeed() const {
  const CCommonSystemFile* file = game_->GetSystemFile();
  // Speed 2 is assumed when there is no system file.
  return file != nullptr ? file->GetInt(sysfile::kMessageSpeed) : 2;
}

bool GameMessageHost::IsSkipUnreadSet() const { return game_->SkipPassesUnread(); }

bool GameMessageHost::TakeMessageVoice(int* lengthMs) {
  // The note is consumed on the first take, so each NoteMessageVoice yields at most one voice
  // wait. A negative length is reported as 0.
  if (!voicePending_) return false;
  voicePending_ = false;
  *lengthMs = std::max(0, voiceMs_);
  return true;
}

bool GameMessageHost::IsVoicePlaying() const {
  GameSound* sound = game_->GetSound();
  if (sound == nullptr) return false;
  // Both voice slots are checked, and any one of them still playing counts as playing.
  for (int channel = 0; channel < 2; ++channel) {
    const CSoundBuffer* slot = sound->GetChannels().GetVoiceSlot(channel);
    if (slot != nullptr && slot->IsPlaying()) return true;
  }
  return false;
}

void GameMessageHost::MarkMessageRead(int32_t id) {
  CCommonSystemFile* file = game_->GetSystemFile();
  if (file == nullptr || id == -1) return;
  // The id carries the script number in its high 16 bits and the message number in its low 16; -1
  // means the message has no id. For example, 0x00030005 marks message 5 of script 3. The unsigned
  // shift keeps an id with its top bit set from becoming a negative script number.
  file->SetMessageRead(static_cast<int>(static_cast<uint32_t>(id) >> 16), id & 0xFFFF);
}

bool GameMessageHost::IsMessageRead(int32_t id) const {
  const CCommonSystemFile* file = game_->GetSystemFile();
  if (file == nullptr || id == -1) return false;
  return file->IsMessageRead(static_cast<int>(static_cast<uint32_t>(id) >> 16), id & 0xFFFF);
}

void GameMessageHost::AddBacklogLine(std::string_view text, uint32_t colour) {
  if (GameMessageParts* parts = game_->GetMessageParts()) {
    // The colour is 0xRRGGBB, so 0x00FF8040 becomes red 255, green 128, blue 64. The line is
    // dropped when the game has no message parts.
    parts->backlog.AddLine(text, static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                           static_cast<int>(colour & 0xFF));
  }
}

// The frame steps this frame stands for: the frame-skip control's count, read without taking it (the
// effect layers take the same steps later in the frame).
int GameMessageHost::GetFrameSteps() { return std::max(1, game_->GetFrameSkip().GetSkipCount()); }
int GameMessageHost::GetLastFrameMs() const { return game_->GetLastFrameMs(); }
int GameMessageHost::GetForcedAuto() const { return game_->GetForcedAuto(); }
bool GameMessageHost::AreClicksDisabled() const { return game_->AreClicksDisabled(); }
bool GameMessageHost::IsSkipDisabled() const { return game_->IsSkipDisabled(); }
bool GameMessageHost::AreMenusDisabled() const { return game_->AreMenusDisabled(); }
bool GameMessageHost::IsSceneReplay() const { return game_->IsSceneReplay(); }
bool GameMessageHost::HasMode(int id) const { return game_->GetMode(id) != nullptr; }

void GameMessageHost::SetReturnMode(int target, int returnTo) {
  // The return target is handed to the target mode as its parameter; a target the game lacks is
  // ignored.
  if (CCommonGeneral* mode = game_->GetMode(target)) mode->SetParameter(returnTo);
}

void GameMessageHost::PlaySystemSound(int number, int volumeClass) { game_->PlaySystemSound(number, volumeClass); }
int GameMessageHost::HandleShortcuts() { return game_->HandleShortcuts(game_->GetCurrentMode()); }
bool GameMessageHost::TakeSkipFilmPress() { return game_->TakeSkipFilmPress(); }
int32_t GameMessageHost::PollWindowButtons() { return game_->PollWindowButtons(); }
void GameMessageHost::ResetWindowButtons() { game_->ResetWindowButtons(); }
void GameMessageHost::ShowWindowButtons() { game_->ShowWindowButtons(); }

void GameMessageHost::DrawTransition(int transition, int step, int steps) {
  game_->DrawEffectTransition(transition, step, steps);
}

void GameMessageHost::DrawUpperLayers() { game_->DrawUpperEffectLayer(); }

void GameMessageHost::RequestFullRedraw() { qvx::RequestFullRedraw(); }
bool GameMessageHost::IsFullRedraw() const { return qvx::IsFullRedraw(); }

MyFontSettings ReadFontSettings(const CGame& game) {
  MyFontSettings settings;
  settings.screenWidth = game.GetScreenWidth();
  settings.screenHeight = game.GetScreenHeight();
  // Only the value 1 is kept; any other setting, such as 0 or 3, becomes 2.
  settings.codeByte = GameInt(game, "codeByte", 2) == 1 ? 1 : 2;
  game.GetGameList().GetSettingString(&settings.defaultFont, "defaultFont");
  settings.rubiFlag = GameInt(game, "rubiFlag", 0);
  settings.rubiPercent = GameInt(game, "rubiPercent", 40);
  settings.rubiDeltaY = GameInt(game, "rubiDeltaY", 0);
  settings.rubiSukima = GameInt(game, "rubiSukima", 1);
  settings.rubiColorR = GameInt(game, "rubiColorR", 255);
  settings.rubiColorG = GameInt(game, "rubiColorG", 255);
  settings.rubiColorB = GameInt(game, "rubiColorB", 255);
  settings.rubiColorFix = GameInt(game, "rubiColorFix", 0);
  return settings;
}

// The backlog settings are read before the store is built, because the store takes them in its
// constructor. The renderer starts with no font and is bound to the font only after the font has
// been created and its user fonts loaded.
GameMessageParts::GameMessageParts(CGame* game) : backlog(ReadBacklogSettings()), host(game), choiceHost(game) {
  // The store begins as the title screen leaves it: the first message and the bar line.
  backlog.Clear();
  font = std::make_unique<CMyFont>(ReadFontSettings(*game));
  LoadUserFonts(*game, font.get());
  renderer.SetFont(font.get());
  // The code byte and the ruby flag are taken back from the font rather than from the game list,
  // so the markup and the renderer use the same values.
  markup.codeByte = font->GetCodeByte();
  markup.rubyOn = font->GetRubiFlag() != 0;
  markup.ellipsis = GameInt(*game, "santenUseFlag", 1) != 0;
  markup.dash = GameInt(*game, "dashUseFlag", 1) != 0;
  // The player's names: the system file's, else the project's defaults, else the placeholders.
  std::string family, given;
  if (const CCommonSystemFile* file = game->GetSystemFile()) {
    family = file->GetText(sysfile::kFamilyName, sysfile::kNameSize);
    given = file->GetText(sysfile::kGivenName, sysfile::kNameSize);
  }
  // A name left empty by the system file falls back to the project's "seiInitData" or
  // "meiInitData". If that is empty too, the setter is not called, and the strings keep whatever
  // names they already hold.
  if (family.empty()) game->GetGameList().GetSettingString(&family, "seiInitData");
  if (given.empty()) game->GetGameList().GetSettingString(&given, "meiInitData");
  if (!family.empty()) strings.SetFamilyName(family);
  if (!given.empty()) strings.SetGivenName(given);
}

GameMessageParts::~GameMessageParts() = default;

}  // namespace qvx
