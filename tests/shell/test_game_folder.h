// A throwaway game folder for tests: files written as CP932 lists, the resolver pointed at it, and the
// user folders (XDG) redirected inside it so nothing touches the real home.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx::testing {

// Each instance owns one scratch tree for the length of its life. The constructor makes root/game
// and root/home, points the game folder at root/game, and redirects three XDG variables below
// root/home. The destructor restores the previous game folder and the saved variables, then
// deletes the tree.
class TestGameFolder {
 public:
  TestGameFolder() {
    namespace fs = std::filesystem;
    static int counter = 0;
    const char* tmp = std::getenv("TMPDIR");
    // The process id and a static counter keep folders apart: two folders in one process, or
    // folders in two processes running at once, get different roots. For example, pid 4242 making
    // its third folder gets qvx-test-4242-2.
    root_ = fs::path(tmp ? tmp : "/tmp") / ("qvx-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left at this path by an earlier process that had the same pid.
    fs::remove_all(root_);
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "home");
    // Kept so the destructor can point the resolver back where it was.
    previousFolder_ = GetGameFolder();
    SetGameFolder(game().string());
    SaveEnv("XDG_DATA_HOME", (root_ / "home" / "data").string());
    SaveEnv("XDG_DOCUMENTS_DIR", (root_ / "home" / "docs").string());
    SaveEnv("XDG_RUNTIME_DIR", (root_ / "home" / "run").string());
    // Only the runtime folder is created; the data and documents folders are left for the code
    // under test to make.
    fs::create_directories(root_ / "home" / "run");
  }
  ~TestGameFolder() {
    SetGameFolder(previousFolder_);
    for (auto& [name, value] : savedEnv_) {
      // SaveEnv records a missing variable as an empty string, so such a variable is unset again
      // here. A variable that was set to an empty string also ends up unset.
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root() const { return root_; }
  std::filesystem::path game() const { return root_ / "game"; }
  std::filesystem::path dataHome() const { return root_ / "home" / "data"; }

  // Writes a file below the game folder; `utf8` is converted to CP932 (list files are CP932).
  void WriteList(const std::string& relative, const std::string& utf8) {
    // When the text cannot be converted, the raw UTF-8 bytes are written instead.
    std::optional<std::string> bytes = Utf8ToCp932(utf8);
    WriteBytes(relative, bytes ? *bytes : utf8);
  }
  void WriteBytes(const std::string& relative, const std::string& bytes) {
    std::filesystem::path path = game() / relative;
    // Makes intermediate folders, so a path like "init/game.xtx" works on an empty game folder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // An opaque picture of one colour (0xRRGGBB) at dwq\<relative>.dwq.
  void WriteSolidPicture(const std::string& relative, int width, int height, uint32_t colour) {
    dwq::Picture32 picture;
    picture.width = width;
    picture.height = height;
    // The size is widened to size_t before the multiply.
    picture.pixels.assign(static_cast<size_t>(width) * height, colour);
    picture.mask.assign(picture.pixels.size(), 255);
    std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
    WriteBytes("dwq/" + relative + ".dwq", std::string(bytes.begin(), bytes.end()));
  }

 private:
  void SaveEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    savedEnv_.emplace_back(name, old ? old : "");
    setenv(name.c_str(), value.c_str(), 1);
  }

  std::filesystem::path root_;
  std::string previousFolder_;
  std::vector<std::pair<std::string, std::string>> savedEnv_;
};

// Records message boxes instead of showing them.
class RecordingMessageBoxes : public MessageBoxPresenter {
 public:
  // Installs itself and keeps the presenter it replaced; the destructor puts that one back, so
  // nested recorders must be destroyed in reverse order.
  RecordingMessageBoxes() { previous_ = SetMessageBoxPresenter(this); }
  ~RecordingMessageBoxes() override { SetMessageBoxPresenter(previous_); }
  MessageBoxAnswer Show(std::string_view text, std::string_view caption, MessageBoxButtons buttons, MessageBoxIcon,
                        MessageBoxAnswer defaultAnswer) override {
    texts.push_back(Cp932ToUtf8(text));
    captions.push_back(Cp932ToUtf8(caption));
    this->buttons.push_back(buttons);
    // An answer set by the test wins; otherwise the caller's default answer is returned.
    return answer.value_or(defaultAnswer);
  }
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  std::vector<MessageBoxButtons> buttons;
  std::optional<MessageBoxAnswer> answer;

 private:
  MessageBoxPresenter* previous_ = nullptr;
};

}  // namespace qvx::testing
