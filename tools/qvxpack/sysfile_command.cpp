// qvxpack sysfile OUTPUT: the default system file a game ships as "sav\sysfile.org", so its first
// run starts from it instead of reporting a missing system file.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "persist/system_file.h"
#include "platform/file_io.h"

namespace qvxpack {
namespace {

int RunSysfile(const std::vector<std::string>& args);

}  // namespace

const Command kSysfileCommand = {"sysfile", "OUTPUT", "write the default system file (sav\\sysfile.org)", RunSysfile};

namespace {

int RunSysfile(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(kSysfileCommand, "one output file is needed");
  std::filesystem::path output = args[0];
  std::error_code code;
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), code);
  qvx::CCommonSystemFile systemFile;
  systemFile.ComputeFlagLayout();
  systemFile.Reset();
  const std::vector<uint8_t>& image = systemFile.Image();
  if (!qvx::WriteFileAtomically(output.string(), image)) {
    return Failure(kSysfileCommand, "cannot write " + output.string());
  }
  return kExitOk;
}

}  // namespace
}  // namespace qvxpack
