// Modal message boxes. Text and caption are CP932 as the game data holds them; the back end converts.
// Boxes are process-wide, like the system call they stand for: any part of the engine may show one.
// Without a display (or before a back end installs its presenter of boxes) the box is printed to
// stderr and the default answer is taken.
#pragma once

#include <functional>
#include <string_view>

namespace qvx {

enum class MessageBoxButtons { kOk, kYesNo };
enum class MessageBoxIcon { kNone, kInformation, kWarning, kError };
enum class MessageBoxAnswer { kOk, kYes, kNo };

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  virtual MessageBoxAnswer Show(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                                MessageBoxIcon icon, MessageBoxAnswer defaultAnswer) = 0;
};

// Shows a box. The default answer is the first button (OK, or Yes) unless given.
MessageBoxAnswer ShowMessageBox(std::string_view textCp932, std::string_view captionCp932,
                                MessageBoxButtons buttons = MessageBoxButtons::kOk,
                                MessageBoxIcon icon = MessageBoxIcon::kNone);
MessageBoxAnswer ShowMessageBox(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                                MessageBoxIcon icon, MessageBoxAnswer defaultAnswer);

// Installs the presenter used from now on (nullptr: print to stderr, take the default). Returns the
// previous one. The caller keeps ownership.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// Listeners are told of every box before it is shown, whichever presenter shows it (the game's error
// log keeps the reports). Adding one gives the id that removes it; removal in any order is fine.
using MessageBoxListener = std::function<void(std::string_view textCp932, std::string_view captionCp932)>;
int AddMessageBoxListener(MessageBoxListener listener);
void RemoveMessageBoxListener(int id);

// The stderr presenter: prints "caption: text" (converted to UTF-8) and answers the default.
class ConsoleMessageBoxes : public MessageBoxPresenter {
 public:
  MessageBoxAnswer Show(std::string_view textCp932, std::string_view captionCp932, MessageBoxButtons buttons,
                        MessageBoxIcon icon, MessageBoxAnswer defaultAnswer) override;
};

}  // namespace qvx
