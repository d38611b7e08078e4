/*
 * Implements the file helpers with POSIX calls on native paths, retrying calls that a signal
 * interrupts and logging each failure with its path and errno text. Reads fill the caller's vector
 * in 64 KiB chunks under a size limit. Saves go through a uniquely named temporary file that is
 * written, synced, closed and renamed over the target, followed by a sync of the parent folder.
 * MoveFileAside and CreateFolder rename and create with the same kind of logging.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace qvx {
namespace {

// The folder that holds `path` (for the directory fsync after a rename).
std::string ParentFolder(const std::string& path) {
  // Examples: "save.dat" gives ".", "/save.dat" gives "/", and "a/b/c" gives "a/b".
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte, looping on short writes and interrupted calls.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that returns zero bytes would make this loop spin forever; setting EIO gives the
    // caller's strerror a reason to log.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool SyncFolder(const std::string& folder) {
  int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  ::close(fd);
  return ok;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t maxBytes) {
  // Cleared first so that every failure below leaves the vector empty.
  bytes->clear();
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::kNotFound;
    LogError("cannot open %s: %s", NativeText(path).c_str(), NativeText(std::strerror(errno)).c_str());
    return ReadStatus::kError;
  }
  struct stat info {};
  // fstat on the open descriptor checks the same file that is then read; folders and devices are
  // refused here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    LogError("cannot read %s: not a regular file", NativeText(path).c_str());
    ::close(fd);
    return ReadStatus::kError;
  }
  if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
    LogError("cannot read %s: %lld bytes is more than the %zu allowed", NativeText(path).c_str(),
             static_cast<long long>(info.st_size), maxBytes);
    ::close(fd);
    return ReadStatus::kError;
  }
  if (info.st_size > 0) bytes->reserve(static_cast<size_t>(info.st_size));
  uint8_t chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      LogError("cannot read %s: %s", NativeText(path).c_str(), NativeText(std::strerror(errno)).c_str());
      ::close(fd);
      bytes->clear();
      return ReadStatus::kError;
    }
    if (got == 0) break;
    // Checked again while reading because the file may grow after fstat; bytes->size() never
    // exceeds maxBytes, so the subtraction cannot wrap.
    if (static_cast<size_t>(got) > maxBytes - bytes->size()) {
      LogError("cannot read %s: more than the %zu bytes allowed", NativeText(path).c_str(), maxBytes);
      ::close(fd);
      bytes->clear();
      return ReadStatus::kError;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  ::close(fd);
  return ReadStatus::kOk;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  // The process id and a process-wide counter keep temporary names apart across processes and
  // threads; O_EXCL below refuses a name that still exists.
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    LogError("cannot create %s: %s", NativeText(temp).c_str(), NativeText(std::strerror(errno)).c_str());
    return false;
  }
  const char* step = nullptr;
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "fsync";
  }
  // errno is saved before close can overwrite it, and only the first step that failed is reported.
  int savedErrno = errno;
  if (::close(fd) != 0 && step == nullptr) {
    step = "close";
    savedErrno = errno;
  }
  if (step == nullptr && ::rename(temp.c_str(), path.c_str()) != 0) {
    step = "rename";
    savedErrno = errno;
  }
  if (step != nullptr) {
    LogError("cannot save %s (%s: %s)", NativeText(path).c_str(), step, NativeText(std::strerror(savedErrno)).c_str());
    ::unlink(temp.c_str());
    return false;
  }
  // The new file is in place; syncing the folder makes the rename itself durable.
  if (!SyncFolder(ParentFolder(path))) {
    LogWarning("saved %s but could not sync its folder: %s", NativeText(path).c_str(),
               NativeText(std::strerror(errno)).c_str());
  }
  return true;
}

std::string MoveFileAside(const std::string& path) {
  constexpr int kMaxAttempts = 1000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    std::string target = path + ".broken-" + std::to_string(n);
    // Never replace an earlier broken copy: take the first free number.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // The file system cannot rename without replacing: check first, then rename.
      struct stat info {};
      // An existing target moves on to the next number; any lstat failure counts the name as free.
      if (::lstat(target.c_str(), &info) == 0) continue;
      if (::rename(path.c_str(), target.c_str()) == 0) return target;
    }
    LogError("cannot move %s aside: %s", NativeText(path).c_str(), NativeText(std::strerror(errno)).c_str());
    return std::string();
  }
  LogError("cannot move %s aside: too many broken copies", NativeText(path).c_str());
  return std::string();
}

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // Saved before stat, which may change errno, so the log shows why mkdir failed.
  int error = errno;
  if (error == EEXIST) {
    struct stat info {};
    // EEXIST for something that is not a folder still counts as a failure.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  }
  LogError("cannot create the folder %s: %s", NativeText(path).c_str(), NativeText(std::strerror(error)).c_str());
  return false;
}

}  // namespace qvx
