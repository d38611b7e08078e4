#include "platform/message_box.h"

#include <cstdio>

#include "platform/text_codec.h"

namespace qvx {
namespace {

MessageBoxPresenter*& CurrentPresenter() {
  static MessageBoxPresenter* presenter = nullptr;
  return presenter;
}

MessageBoxListener& CurrentListener() {
  static MessageBoxListener listener;
  return listener;
}

}  // namespace

MessageBoxAnswer ConsoleMessageBoxes::Show(std::string_view textCp932, std::string_view captionCp932,
                                           MessageBoxButtons buttons, MessageBoxIcon, MessageBoxAnswer defaultAnswer) {
  std::string caption = Cp932ToUtf8(captionCp932);
  std::string text = Cp932ToUtf8(textCp932);
  const char* answer = "";
  if (buttons == MessageBoxButtons::kYesNo) answer = defaultAnswer == MessageBoxAnswer::kNo ? " [No]" : " [Yes]";
  std::fprintf(stderr, "qvx message [%s]: %s%s\n", caption.c_str(), text.c_str(), answer);
  return defaultAnswer;
}

MessageBoxAnswer ShowMessageBox(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                                MessageBoxIcon icon) {
  MessageBoxAnswer first = buttons == MessageBoxButtons::kYesNo ? MessageBoxAnswer::kYes : MessageBoxAnswer::kOk;
  return ShowMessageBox(textCp932, captionCp932, buttons, icon, first);
}

MessageBoxAnswer ShowMessageBox(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                                MessageBoxIcon icon, MessageBoxAnswer defaultAnswer) {
  if (const MessageBoxListener& listener = CurrentListener()) listener(textCp932, captionCp932);
  if (MessageBoxPresenter* presenter = CurrentPresenter()) {
    return presenter->Show(textCp932, captionCp932, buttons, icon, defaultAnswer);
  }
  ConsoleMessageBoxes console;
  return console.Show(textCp932, captionCp932, buttons, icon, defaultAnswer);
}

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
  MessageBoxPresenter* previous = CurrentPresenter();
  CurrentPresenter() = presenter;
  return previous;
}

MessageBoxListener SetMessageBoxListener(MessageBoxListener listener) {
  MessageBoxListener previous = std::move(CurrentListener());
  CurrentListener() = std::move(listener);
  return previous;
}

}  // namespace qvx
