// Every data name of a game goes through here. Names are CP932 text with '\' between components
// (a '\' byte that is the second byte of a double-byte character does not split). Each component is
// matched against the folder's entries ignoring ASCII letter case; the name is resolved inside the
// game folder. Absolute names, drive letters and ".." are refused with a logged error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Splits a CP932 name at '\' and '/' outside double-byte characters. Empty components are dropped.
std::vector<std::string> SplitDataName(std::string_view nameCp932);

// True when the name may be resolved: not empty, not absolute, no drive letter, no "..".
bool IsSafeDataName(std::string_view nameCp932);

// The game folder that names resolve against (native path). Process-wide; defaults to ".".
void SetGameFolder(const std::string& nativePath);
const std::string& GetGameFolder();

// Native path of a data name. Existing components are matched ignoring case; a component that does
// not exist is kept as written (converted to UTF-8), so a file can be created under that name.
// nullopt when the name is refused.
std::optional<std::string> ResolveDataPath(std::string_view nameCp932);

// The same, below another native base folder instead of the game folder.
std::optional<std::string> ResolveDataPathIn(const std::string& baseFolder, std::string_view nameCp932);

}  // namespace qvx
