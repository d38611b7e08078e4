#include "sound_input.h"

#include <cstdlib>

#include "platform/file_io.h"

namespace qvxpack {

int ReadSoundInput(const Command& command, const std::string& path, std::vector<uint8_t>* bytes) {
  qvx::ReadStatus status = qvx::ReadWholeFile(path, bytes, kMaxSoundInputBytes);
  if (status == qvx::ReadStatus::kNotFound) return Failure(command, "cannot find " + path);
  if (status != qvx::ReadStatus::kOk) return Failure(command, "cannot read " + path + " (or it is too large)");
  return kExitOk;
}

int WriteSoundOutput(const Command& command, const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!qvx::WriteFileAtomically(path, bytes)) return Failure(command, "cannot write " + path);
  return kExitOk;
}

bool ParseOggQuality(const std::string& text, float* quality) {
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(value >= -0.1f && value <= 1.0f)) return false;
  *quality = value;
  return true;
}

int ParseOggArguments(const Command& self, const std::vector<std::string>& args, bool* ogg, float* quality,
                      std::vector<std::string>* paths) {
  for (const std::string& arg : args) {
    if (arg == "--ogg") {
      *ogg = true;
    } else if (arg.rfind("--ogg=", 0) == 0) {
      *ogg = true;
      if (!ParseOggQuality(arg.substr(6), quality))
        return UsageError(self, "quality must be a number from -0.1 to 1.0");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(self, "unknown option " + arg);
    } else {
      paths->push_back(arg);
    }
  }
  return kExitOk;
}

}  // namespace qvxpack
