// Message boxes through SDL_ShowMessageBox, with the console presenter as the fallback when SDL
// cannot show one (no display).
#pragma once

#include "platform/message_box.h"

namespace qvx {

class SdlWindow;

class SdlMessageBoxes : public MessageBoxPresenter {
 public:
  // `parent` (may be null) is the main window the boxes belong to once it exists.
  explicit SdlMessageBoxes(const SdlWindow* parent = nullptr) : parent_(parent) {}
  MessageBoxAnswer Show(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                        MessageBoxIcon icon, MessageBoxAnswer defaultAnswer) override;

 private:
  const SdlWindow* parent_;
  ConsoleMessageBoxes console_;
};

}  // namespace qvx
