// Opening files by native path, and the two existence checks.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_io.h"

namespace qvx {

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  if (mode == nullptr || path.empty()) return nullptr;
  // A folder is not a file: fopen would open one for reading, and its size and contents are
  // meaningless to every caller.
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file != nullptr || mode[0] != 'w') return file;
  // A read-only file that is to be rewritten: make it writable for its owner and try once more.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return nullptr;
  if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) return nullptr;
  return std::fopen(path.c_str(), mode);
}

}  // namespace qvx
