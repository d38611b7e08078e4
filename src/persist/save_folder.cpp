#include "persist/save_folder.h"

#include <optional>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"
#include "platform/user_folders.h"

namespace qvx {
namespace {

// Capacities of the setup values, in CP932 bytes (the name fields hold 128 and 256 bytes with the
// terminating zero and one spare byte).
constexpr size_t kCompanyNameMax = 126;
constexpr size_t kGameNameMax = 254;

std::string JoinPath(const std::string& head, const std::string& tail) {
  if (tail.empty()) return head;
  if (head.empty()) return tail;
  if (head.back() == '/') return head + tail;
  return head + "/" + tail;
}

// Cuts CP932 text to at most `maxBytes` bytes without splitting a double-byte character.
std::string_view CutCp932(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return text.substr(0, end);
}

// True when CP932 text holds a path separator or a zero byte outside a double-byte character.
bool HasSeparatorCp932(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || c == '\0') return true;
  }
  return false;
}

// The folder name for a company or game setup value, as UTF-8, or nullopt when absent or refused.
// A value must stay a single folder name: separators, "." and ".." would let the setup place saves
// anywhere on the disk.
std::optional<std::string> FolderNameFromSetup(std::string_view cp932, size_t maxBytes, const char* what) {
  if (cp932.empty()) return std::nullopt;
  std::string_view cut = CutCp932(cp932, maxBytes);
  if (cut.size() < cp932.size()) {
    LogWarning("the save %s folder name is longer than %zu bytes and is cut", what, maxBytes);
  }
  std::string utf8 = Cp932ToUtf8(cut);
  // The converted text is checked too: a broken double-byte character could leave a separator behind.
  bool refused = HasSeparatorCp932(cut) || utf8.empty() || utf8 == "." || utf8 == ".." ||
                 utf8.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
  if (refused) {
    LogError("the save %s folder name \"%s\" is not a plain folder name and is ignored", what,
             std::string(cut).c_str());
    return std::nullopt;
  }
  return utf8;
}

// Creates every missing folder of an absolute or relative path, like mkdir -p.
bool CreateFolderWithParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    if (!CreateFolder(path.substr(0, slash))) return false;
  }
  return CreateFolder(path);
}

}  // namespace

void CSaveFolder::SetSaveFolders(std::string_view companyCp932, std::string_view gameCp932, int folderType) {
  SetFolderType(folderType);
  company_.clear();
  game_.clear();
  if (folderType != 0) {
    company_ = FolderNameFromSetup(companyCp932, kCompanyNameMax, "company").value_or(std::string());
    game_ = FolderNameFromSetup(gameCp932, kGameNameMax, "game").value_or(std::string());
  }
  composed_ = false;
  Compose();
}

void CSaveFolder::SetFolderType(int folderType) {
  folderType_ = folderType;
  if (folderType == 0) {
    base_.clear();
  } else {
    base_ = folderType == 1 ? UserDocumentsFolder() : UserDataFolder();
    if (base_.empty()) {
      // Without a home folder the saves stay with the game rather than in the working folder.
      LogWarning("no user folder for save folder type %d; saving below the game folder", folderType);
    }
  }
  composed_ = false;
}

void CSaveFolder::Compose() {
  if (folderType_ == 0) {
    // Beside the game: the game's own "sav" folder, found whatever its letter case.
    const std::string& gameFolder = qvx::GetGameFolder();
    companyPath_ = gameFolder;
    gamePath_ = gameFolder;
    std::optional<std::string> resolved = ResolveDataPath(save_);
    savePath_ = resolved ? *resolved : JoinPath(gameFolder, save_);
  } else {
    std::string base = base_.empty() ? qvx::GetGameFolder() : base_;
    companyPath_ = JoinPath(base, company_);
    gamePath_ = JoinPath(companyPath_, game_);
    savePath_ = JoinPath(gamePath_, save_);
  }
  composed_ = true;
}

const std::string& CSaveFolder::GetBaseFolder() {
  if (!composed_) Compose();
  return base_;
}

const std::string& CSaveFolder::GetCompanyFolder() {
  if (!composed_) Compose();
  return companyPath_;
}

const std::string& CSaveFolder::GetGameFolder() {
  if (!composed_) Compose();
  return gamePath_;
}

const std::string& CSaveFolder::GetSaveFolder() {
  if (!composed_) Compose();
  return savePath_;
}

bool CSaveFolder::CreateSaveFolders() {
  if (!composed_) Compose();
  if (folderType_ != 0) {
    // The user folder itself may not exist yet on a fresh account.
    if (!base_.empty() && !CreateFolderWithParents(base_)) return false;
    if (!company_.empty() && !CreateFolder(companyPath_)) return false;
    if (!game_.empty() && !CreateFolder(gamePath_)) return false;
  }
  if (!save_.empty() && !CreateFolder(savePath_)) return false;
  return true;
}

CSaveFolder& SaveFolder() {
  static CSaveFolder folder;
  return folder;
}

}  // namespace qvx
