// Data names for qvxpack: file names and command-line arguments are UTF-8, while the engine names
// its pictures in CP932 (Shift-JIS). Every name a command stores, looks up or prints passes through
// here, so that what a pack holds is what the engine searches for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvxpack {

// The CP932 data name of a file: its file name without the extension. nullopt, with a message that
// names the file, when the name is not UTF-8 or holds a character with no CP932 form.
std::optional<std::string> DataNameOfFile(const std::filesystem::path& file, std::string* error);

// A data name typed on the command line (UTF-8) in CP932; nullopt when it has no CP932 form.
std::optional<std::string> DataNameFromArgument(const std::string& utf8);

// A CP932 data name as UTF-8 for the terminal, padded with spaces to at least `columns` columns
// (characters of the wide East Asian forms take two).
std::string ShownName(std::string_view cp932, size_t columns = 0);

}  // namespace qvxpack
