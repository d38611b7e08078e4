// The user's documents and data folders after the XDG conventions.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary tree, named by process id and a counter so that parallel runs
// do not collide. The four environment variables are saved and cleared, then restored by TearDown.
class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ =
        fs::temp_directory_path() / ("qvx-user-folders-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Only the config folder is created. The home folder stays absent unless a test makes it, so
    // the folder functions are expected to build paths without needing them to exist.
    fs::create_directories(root_ / "config");
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is saved as nullopt, so TearDown unsets it again rather than setting it
      // to an empty string.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    fs::remove_all(root_);
  }
  void WriteUserDirs(const std::string& text) {
    // ofstream truncates, so each call replaces the whole file.
    std::ofstream out(root_ / "config" / "user-dirs.dirs");
    out << text;
  }
  std::string Home() const { return (root_ / "home").string(); }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserFoldersTest, DocumentsFallBackToHomeDocuments) { EXPECT_EQ(UserDocumentsFolder(), Home() + "/Documents"); }

TEST_F(UserFoldersTest, DocumentsFromTheEnvironmentWin) {
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n");
  // The environment variable wins over the file, and its trailing slash is dropped.
  setenv("XDG_DOCUMENTS_DIR", "/srv/docs/", 1);
  EXPECT_EQ(UserDocumentsFolder(), "/srv/docs");
  // A relative value is ignored and the file's entry is used instead.
  setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);  // not absolute: ignored
  EXPECT_EQ(UserDocumentsFolder(), Home() + "/FromFile");
}

TEST_F(UserFoldersTest, DocumentsFromUserDirs) {
  struct Case {
    std::string file;
    std::string expected;  // "~" stands for the home folder
  };
  // Escaped quotes are unescaped, and a later line overrides an earlier one. "$HOME/" yields the
  // home folder without a slash. Unquoted or relative values, a prefix like $HOMEWORK, a longer
  // key or a missing closing quote all fall back to ~/Documents.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "~/Dokumente"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "~/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "~/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "~"},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIRECTORY=\"/x\"\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", "~/Documents"},
  };
  for (const Case& c : cases) {
    WriteUserDirs(c.file);
    // e.g. "~/Dokumente" becomes Home() + "/Dokumente".
    std::string expected = c.expected[0] == '~' ? Home() + c.expected.substr(1) : c.expected;
    EXPECT_EQ(UserDocumentsFolder(), expected) << c.file;
  }
}

TEST_F(UserFoldersTest, UserDirsDefaultsToTheConfigFolderInHome) {
  // With XDG_CONFIG_HOME unset, user-dirs.dirs is looked up in $HOME/.config.
  unsetenv("XDG_CONFIG_HOME");
  fs::create_directories(root_ / "home" / ".config");
  std::ofstream(root_ / "home" / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  EXPECT_EQ(UserDocumentsFolder(), Home() + "/Docs");
}

TEST_F(UserFoldersTest, DataFolder) {
  // XDG_DATA_HOME is unset here, so the fallback under HOME applies. An absolute value then wins
  // without its trailing slash, and a relative one is ignored.
  EXPECT_EQ(UserDataFolder(), Home() + "/.local/share");
  setenv("XDG_DATA_HOME", "/var/data/", 1);
  EXPECT_EQ(UserDataFolder(), "/var/data");
  setenv("XDG_DATA_HOME", "not/absolute", 1);
  EXPECT_EQ(UserDataFolder(), Home() + "/.local/share");
}

}  // namespace
}  // namespace qvx
