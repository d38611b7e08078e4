// The user's folders, after the XDG base-directory and user-dirs conventions.
#pragma once

#include <string>

namespace qvx {

// $XDG_DOCUMENTS_DIR (environment, then ~/.config/user-dirs.dirs), else $HOME/Documents.
std::string UserDocumentsFolder();
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string UserDataFolder();

}  // namespace qvx
