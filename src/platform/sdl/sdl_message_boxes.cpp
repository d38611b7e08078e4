/*
 * Shows a message box through SDL: the CP932 text and caption are converted to UTF-8, a Yes/No or
 * OK button set is built with the Return (and, for OK, Escape) default that the caller's default
 * answer asks for, and the chosen button's id is mapped back to an answer. When SDL cannot show a
 * box, the same request goes to the console presenter instead.
 */
#include "platform/sdl/sdl_message_boxes.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/sdl_window.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

uint32_t IconFlags(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kError:
      return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::kWarning:
      return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::kInformation:
      return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::kNone:
      return 0;
  }
  // Reached only for a value outside the listed enumerators, which then gets no icon flag.
  return 0;
}

}  // namespace

MessageBoxAnswer SdlMessageBoxes::Show(std::string_view textCp932, std::string_view captionCp932,
                                       MessageBoxButtons buttons, MessageBoxIcon icon, MessageBoxAnswer defaultAnswer) {
  std::string text = Cp932ToUtf8(textCp932);
  std::string caption = Cp932ToUtf8(captionCp932);

  std::vector<SDL_MessageBoxButtonData> buttonData;
  if (buttons == MessageBoxButtons::kYesNo) {
    const uint32_t returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Return goes to No only when the default answer is kNo; any other default leaves it on Yes,
    // and neither button takes the Escape key.
    bool noIsDefault = defaultAnswer == MessageBoxAnswer::kNo;
    // Each button's id is the answer's own enum value, so the switch after the call reads the
    // answer straight back.
    buttonData.push_back({noIsDefault ? 0u : returnKey, static_cast<int>(MessageBoxAnswer::kYes), "Yes"});
    buttonData.push_back({noIsDefault ? returnKey : 0u, static_cast<int>(MessageBoxAnswer::kNo), "No"});
  } else {
    buttonData.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                          static_cast<int>(MessageBoxAnswer::kOk), "OK"});
  }

  SDL_MessageBoxData data{};
  data.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = parent_ != nullptr ? parent_->GetSdlWindow() : nullptr;
  // Title and message point into the local UTF-8 strings, which live until after
  // SDL_ShowMessageBox returns.
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(buttonData.size());
  data.buttons = buttonData.data();

  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    LogInfo("no message box could be shown (%s); printing it instead", NativeText(SDL_GetError()).c_str());
    // The fallback gets the original CP932 strings, not the converted ones, so it does its own
    // conversion.
    return console_.Show(textCp932, captionCp932, buttons, icon, defaultAnswer);
  }
  switch (chosen) {
    case static_cast<int>(MessageBoxAnswer::kOk):
      return MessageBoxAnswer::kOk;
    case static_cast<int>(MessageBoxAnswer::kYes):
      return MessageBoxAnswer::kYes;
    case static_cast<int>(MessageBoxAnswer::kNo):
      return MessageBoxAnswer::kNo;
    default:
      return defaultAnswer;  // closed without choosing a button
  }
}

}  // namespace qvx
