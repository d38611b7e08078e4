/*
 * Finds the user's documents and data folders on POSIX systems. Each public function prefers an
 * absolute environment variable, then falls back on a home folder taken from HOME or the password
 * database; the documents lookup tries XDG_DOCUMENTS_DIR in user-dirs.dirs in between. Results
 * lose their trailing slashes, and an empty string means no folder could be found.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/log.h"

namespace qvx {
namespace {

// XDG: relative paths in these variables are invalid and must be ignored.
std::optional<std::string> AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  if (std::optional<std::string> home = AbsoluteEnv("HOME")) return WithoutTrailingSlashes(*home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf gives no positive size, a fixed 16384-byte buffer is used instead.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return WithoutTrailingSlashes(result->pw_dir);
  }
  LogWarning("no home folder: neither HOME nor the password database names one");
  return std::string();
}

// One value of user-dirs.dirs: a double-quoted path that is either "$HOME/..." or absolute, with
// backslash escapes. Anything else is ignored.
std::optional<std::string> ParseUserDirsValue(std::string_view text, const std::string& home) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] != '"') return std::nullopt;
  ++i;
  std::string path;
  bool closed = false;
  while (i < text.size()) {
    char c = text[i++];
    if (c == '"') {
      closed = true;
      break;
    }
    // A backslash adds the next character literally; a backslash as the very last byte is kept as
    // itself.
    if (c == '\\' && i < text.size()) c = text[i++];
    path += c;
  }
  if (!closed) return std::nullopt;
  constexpr std::string_view kHome = "$HOME";
  // $HOME is replaced only as a whole path component: "$HOME/Docs" with home /home/a gives
  // /home/a/Docs, but "$HOMEX" stays and then fails the absolute-path check.
  if (path.compare(0, kHome.size(), kHome) == 0 && (path.size() == kHome.size() || path[kHome.size()] == '/')) {
    // Without a home folder a $HOME path cannot be resolved, so the value is ignored.
    if (home.empty()) return std::nullopt;
    path = home + path.substr(kHome.size());
  }
  if (path.empty() || path[0] != '/') return std::nullopt;
  return WithoutTrailingSlashes(path);
}

std::optional<std::string> DocumentsFromUserDirs(const std::string& home) {
  std::string file;
  if (std::optional<std::string> config = AbsoluteEnv("XDG_CONFIG_HOME")) {
    file = *config + "/user-dirs.dirs";
  } else if (!home.empty()) {
    file = home + "/.config/user-dirs.dirs";
  } else {
    return std::nullopt;
  }
  std::ifstream in(file);
  if (!in) return std::nullopt;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
  std::optional<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    // Lines that do not start with the key after blanks, '#' comments included, are skipped.
    if (rest.substr(0, kKey.size()) != kKey) continue;
    rest.remove_prefix(kKey.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    // Like the shell that sources this file, a later line wins.
    if (std::optional<std::string> value = ParseUserDirsValue(rest, home)) found = value;
  }
  return found;
}

}  // namespace

std::string UserDocumentsFolder() {
  // The environment wins over the file, and the file over $HOME/Documents; an empty result means
  // not even a home folder was found.
  if (std::optional<std::string> env = AbsoluteEnv("XDG_DOCUMENTS_DIR")) return WithoutTrailingSlashes(*env);
  std::string home = HomeFolder();
  if (std::optional<std::string> fromFile = DocumentsFromUserDirs(home)) return *fromFile;
  if (home.empty()) return std::string();
  return home + "/Documents";
}

std::string UserDataFolder() {
  if (std::optional<std::string> env = AbsoluteEnv("XDG_DATA_HOME")) return WithoutTrailingSlashes(*env);
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return home + "/.local/share";
}

}  // namespace qvx
