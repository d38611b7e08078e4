// Where the saves live. Folder type 0: the folder "sav" inside the game folder. Type 1: the user's
// documents folder; any other type: the user's data folder; both followed by the company and game
// folder names from the game's setup, then "sav".
#pragma once

#include <string>
#include <string_view>

namespace qvx {

class CSaveFolder {
 public:
  // Company and game names are CP932 setup values; each must be a single plain folder name (no
  // separators, no ".."): anything else is refused with a logged error and left out.
  void SetSaveFolders(std::string_view companyCp932, std::string_view gameCp932, int folderType);
  void SetFolderType(int folderType);

  // Native paths.
  const std::string& GetBaseFolder();
  const std::string& GetCompanyFolder();
  const std::string& GetGameFolder();
  const std::string& GetSaveFolder();

  bool CreateSaveFolders();

  int GetFolderType() const { return folderType_; }

 private:
  void Compose();

  int folderType_ = 0;
  std::string base_;
  std::string company_;
  std::string game_;
  std::string save_ = "sav";
  bool composed_ = false;
  std::string companyPath_;
  std::string gamePath_;
  std::string savePath_;
};

// The process-wide save folder (composed once by the main control at start-up).
CSaveFolder& SaveFolder();

}  // namespace qvx
