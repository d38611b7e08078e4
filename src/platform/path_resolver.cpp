/*
 * Turns a CP932 data name into a native path under a base folder. IsSafeDataName checks the name,
 * SplitDataName splits it into components, and each component is converted to UTF-8 and looked up
 * in the folder built so far, taking the case-insensitive match MatchEntry finds. Once one
 * component has no match, it and every later component are appended unchanged. The game folder is
 * a process-wide string that ResolveDataPath uses as the base.
 */
#include "platform/path_resolver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string& GameFolder() {
  static std::string folder = ".";
  return folder;
}

std::string JoinPath(const std::string& base, const std::string& component) {
  if (base.empty()) return component;
  if (base.back() == '/') return base + component;
  return base + "/" + component;
}

// The directory entry to use for one component: the exact name when it exists, otherwise the
// lowest-sorting entry equal to it ignoring case, otherwise nothing.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& component) {
  namespace fs = std::filesystem;
  std::error_code error;
  // symlink_status lets an entry that is a dangling symbolic link still count as existing under
  // its exact name; on an error the status reads as not existing and the scan below runs.
  if (fs::exists(fs::symlink_status(JoinPath(folder, component), error))) return component;
  std::optional<std::string> best;
  fs::directory_iterator it(folder.empty() ? "." : folder, error);
  if (error) return std::nullopt;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::string entry = it->path().filename().string();
    // Comparing bytes picks the lowest entry, so between "Data" and "data" the choice is "Data"
    // whatever the directory order.
    if (EqualsIgnoringAsciiCase(entry, component) && (!best || entry < *best)) best = entry;
  }
  return best;
}

}  // namespace

std::vector<std::string> SplitDataName(std::string_view nameCp932) {
  std::vector<std::string> components;
  std::string current;
  for (size_t i = 0; i < nameCp932.size(); ++i) {
    char c = nameCp932[i];
    // A lead byte takes the next byte with it, so a '\' trail byte stays inside its character; a
    // lead byte at the very end is kept as a single byte.
    if (IsCp932LeadByte(static_cast<unsigned char>(c)) && i + 1 < nameCp932.size()) {
      current += c;
      current += nameCp932[++i];
      continue;
    }
    if (IsSeparator(c)) {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) components.push_back(std::move(current));
  return components;
}

bool IsSafeDataName(std::string_view nameCp932) {
  if (nameCp932.empty()) return false;
  if (IsSeparator(nameCp932[0])) return false;
  // Refuses only the "C:" form at the start; a colon later in the name is allowed.
  if (nameCp932.size() >= 2 && IsAsciiLetter(nameCp932[0]) && nameCp932[1] == ':') return false;
  for (const std::string& component : SplitDataName(nameCp932)) {
    if (component == "..") return false;
  }
  return true;
}

void SetGameFolder(const std::string& nativePath) { GameFolder() = nativePath.empty() ? "." : nativePath; }

const std::string& GetGameFolder() { return GameFolder(); }

std::optional<std::string> ResolveDataPath(std::string_view nameCp932) {
  return ResolveDataPathIn(GetGameFolder(), nameCp932);
}

std::optional<std::string> ResolveDataPathIn(const std::string& baseFolder, std::string_view nameCp932) {
  if (!IsSafeDataName(nameCp932)) {
    LogError("data name refused (absolute, drive letter, \"..\" or empty): \"%s\"", std::string(nameCp932).c_str());
    return std::nullopt;
  }
  std::string path = baseFolder.empty() ? "." : baseFolder;
  bool matching = true;  // false once a component did not exist: the rest is appended as written
  for (const std::string& componentCp932 : SplitDataName(nameCp932)) {
    // A "." component is skipped, so "a\.\b" resolves like "a\b".
    if (componentCp932 == ".") continue;
    std::string component = Cp932ToUtf8(componentCp932);
    if (matching) {
      if (std::optional<std::string> entry = MatchEntry(path, component)) {
        component = *entry;
      } else {
        matching = false;
      }
    }
    path = JoinPath(path, component);
  }
  return path;
}

}  // namespace qvx
