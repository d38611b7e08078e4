// A throwaway game folder for the persistence tests: the resolver points at it, the user folders
// (XDG) point inside it, and the save folder is composed for type 0 ("<game>/sav") unless a test
// composes another. Also helpers for system file images.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "persist/save_folder.h"
#include "persist/system_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx::testing {

// Each instance gets its own root under TMPDIR, or /tmp when that is unset, keyed by process id
// and a per-process counter. The game folder and environment it changes are restored by the
// destructor.
class SaveTestFolder {
 public:
  SaveTestFolder() {
    namespace fs = std::filesystem;
    static int counter = 0;
    const char* tmp = std::getenv("TMPDIR");
    root_ =
        fs::path(tmp ? tmp : "/tmp") / ("qvx-persist-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left by an earlier run that had the same process id and counter.
    fs::remove_all(root_);
    fs::create_directories(game());
    previousGameFolder_ = GetGameFolder();
    SetGameFolder(game().string());
    SetEnv("XDG_DATA_HOME", (root_ / "home" / "data").string());
    SetEnv("XDG_DOCUMENTS_DIR", (root_ / "home" / "docs").string());
    SetEnv("XDG_CONFIG_HOME", (root_ / "home" / "config").string());
    SetEnv("HOME", (root_ / "home").string());
    // Composes type 0 and creates "<game>/sav", so save() already exists when a test starts.
    SaveFolder().SetSaveFolders("", "", 0);
    SaveFolder().CreateSaveFolders();
  }
  // Restores the game folder and variables before resetting the save folder, so the reset composes
  // against the restored values. The error_code overloads keep cleanup from throwing out of the
  // destructor.
  ~SaveTestFolder() {
    SetGameFolder(previousGameFolder_);
    for (auto& [name, value] : savedEnv_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    SaveFolder().SetSaveFolders("", "", 0);
    std::error_code ignored;
    // Gives the owner full access to save() again, so remove_all can delete it even if its
    // permissions were narrowed.
    std::filesystem::permissions(save(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root() const { return root_; }
  std::filesystem::path game() const { return root_ / "game"; }
  std::filesystem::path save() const { return root_ / "game" / "sav"; }
  std::filesystem::path systemFile() const { return save() / "sysfile.sav"; }

  // Only the first call for a name records its original value, so later calls for the same name
  // still restore the value from before the fixture.
  void SetEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    bool known = false;
    for (auto& saved : savedEnv_) known = known || saved.first == name;
    if (!known) savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // SetEnv is called only so that the original value is recorded before the variable is removed.
  void UnsetEnv(const std::string& name) {
    SetEnv(name, "");
    unsetenv(name.c_str());
  }

 private:
  std::filesystem::path root_;
  std::string previousGameFolder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// Reads the whole file; a file that cannot be opened yields an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders and truncates any existing file.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads 4 bytes in host byte order; offset + 4 must not exceed image.size().
inline uint32_t GetU32(const std::vector<uint8_t>& image, size_t offset) {
  uint32_t value;
  std::memcpy(&value, image.data() + offset, 4);
  return value;
}

// Writes in host byte order into an image that must already be at least offset + 4 bytes long.
inline void PutU32(std::vector<uint8_t>* image, size_t offset, uint32_t value) {
  std::memcpy(image->data() + offset, &value, 4);
}

// A fixed date for the date fields: Friday 17 May 2024, 12:34:<second>.250.
inline LocalDateTime FixedTime(int second) {
  LocalDateTime t;
  t.year = 2024;
  t.month = 5;
  t.day = 17;
  t.weekday = 5;
  t.hour = 12;
  t.minute = 34;
  // Only the second varies, so tests can make distinct times that differ by whole seconds.
  t.second = second;
  t.millisecond = 250;
  return t;
}

// Records message boxes instead of showing them.
class MessageBoxRecorder : public MessageBoxPresenter {
 public:
  // Keeps the previous presenter and reinstalls it on destruction, so recorders can nest.
  MessageBoxRecorder() { previous_ = SetMessageBoxPresenter(this); }
  ~MessageBoxRecorder() override { SetMessageBoxPresenter(previous_); }
  // Returns the caller's default answer, so the code under test goes on as if the default were
  // chosen.
  MessageBoxAnswer Show(std::string_view text, std::string_view caption, MessageBoxButtons, MessageBoxIcon,
                        MessageBoxAnswer defaultAnswer) override {
    texts.push_back(Cp932ToUtf8(text));
    captions.push_back(Cp932ToUtf8(caption));
    return defaultAnswer;
  }
  // Filled in parallel: index i of texts and captions belongs to the i-th Show call, decoded from
  // CP932 to UTF-8.
  std::vector<std::string> texts;
  std::vector<std::string> captions;

 private:
  MessageBoxPresenter* previous_ = nullptr;
};

}  // namespace qvx::testing
