// qvxpack list [--masked] SOURCE OUTPUT: a UTF-8 list source to the CP932 list file the engine reads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "base/list_source.h"
#include "command.h"

namespace qvxpack {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary. It fails only when the file cannot be opened or a read sets
// badbit; an empty file gives an empty string and true.
bool ReadFile(const fs::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the output and renames over it, so a failed run never leaves a partial list that
// looks up to date.
bool WriteFile(const fs::path& path, const std::string& bytes, std::string* error) {
  std::error_code code;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), code);
    if (code) {
      *error = "cannot create folder " + path.parent_path().string() + ": " + code.message();
      return false;
    }
  }
  // "out.lst" is written first as "out.lst.tmp".
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failed flush shows up in the stream state.
    out.close();
    if (!out) {
      fs::remove(temporary, code);
      *error = "cannot write " + temporary.string();
      return false;
    }
  }
  // The output is replaced only after the temporary file is completely written.
  fs::rename(temporary, path, code);
  if (code) {
    fs::remove(temporary, code);
    *error = "cannot write " + path.string() + ": " + code.message();
    return false;
  }
  return true;
}

// A lone "-" counts as a path. Exactly one source and one output are required.
int RunList(const std::vector<std::string>& args) {
  bool masked = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--masked") {
      masked = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(kListCommand, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return UsageError(kListCommand, "needs SOURCE and OUTPUT");
  const std::string& source = paths[0];
  const std::string& output = paths[1];

  std::string text;
  if (!ReadFile(source, &text)) return Failure(kListCommand, "cannot read " + source);
  // On failure the result carries a line and column, reported as "SOURCE:LINE:COLUMN: message".
  qvx::ListSourceResult result = qvx::ConvertListSource(text, masked);
  if (!result.ok) {
    return Failure(kListCommand, source + ":" + std::to_string(result.line) + ":" + std::to_string(result.column) +
                                     ": " + result.error);
  }
  std::string error;
  if (!WriteFile(output, result.bytes, &error)) return Failure(kListCommand, error);
  return kExitOk;
}

}  // namespace

const Command kListCommand = {
    "list",
    "[--masked] SOURCE OUTPUT",
    "UTF-8 list source to a CP932 list file (--masked: XOR every byte with the list mask)",
    RunList,
};

}  // namespace qvxpack
