/*
 * Routes every message box through one process-wide path: ShowMessageBox first tells each
 * registered listener, then hands the box to the installed presenter, or to a console presenter
 * that prints it to stderr and returns the default answer. The presenter pointer and the listener
 * list live in function-local statics shared by all callers with no locking. Listeners stay in the
 * order they were added and are identified by increasing ids.
 */
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_codec.h"

namespace qvx {
namespace {

MessageBoxPresenter*& CurrentPresenter() {
  static MessageBoxPresenter* presenter = nullptr;
  return presenter;
}

struct ListenerEntry {
  int id;
  MessageBoxListener listener;
};

std::vector<ListenerEntry>& Listeners() {
  static std::vector<ListenerEntry> listeners;
  return listeners;
}

}  // namespace

MessageBoxAnswer ConsoleMessageBoxes::Show(std::string_view textCp932, std::string_view captionCp932,
                                           MessageBoxButtons buttons, MessageBoxIcon, MessageBoxAnswer defaultAnswer) {
  std::string caption = Cp932ToUtf8(captionCp932);
  std::string text = Cp932ToUtf8(textCp932);
  const char* answer = "";
  // Only a Yes/No box prints an answer; any default other than kNo prints as Yes.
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
  // The ids are taken first and each is looked up again before its call: a listener may add or remove
  // listeners, and one removed meanwhile (its owner gone) is not called.
  std::vector<int> ids;
  for (const ListenerEntry& entry : Listeners()) ids.push_back(entry.id);
  for (int id : ids) {
    std::vector<ListenerEntry>& listeners = Listeners();
    // Searched again on each pass because the previous listener may have changed the vector, which
    // invalidates any iterator held from before.
    auto found = std::find_if(listeners.begin(), listeners.end(), [id](const ListenerEntry& e) { return e.id == id; });
    if (found == listeners.end()) continue;
    const MessageBoxListener listener = found->listener;  // a copy: the list may change during the call
    listener(textCp932, captionCp932);
  }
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

int AddMessageBoxListener(MessageBoxListener listener) {
  static int lastId = 0;
  // An empty function is refused with id 0, which no listener ever gets since ids start at 1;
  // removing id 0 then removes nothing.
  if (!listener) return 0;
  Listeners().push_back({++lastId, std::move(listener)});
  return lastId;
}

void RemoveMessageBoxListener(int id) {
  std::vector<ListenerEntry>& listeners = Listeners();
  // An unknown or already removed id removes nothing.
  std::erase_if(listeners, [id](const ListenerEntry& entry) { return entry.id == id; });
}

}  // namespace qvx
