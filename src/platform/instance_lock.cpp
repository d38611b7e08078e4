#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"

namespace qvx {
namespace {

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute folder: a relative one would put the lock wherever the game was started.
  if (runtime != nullptr && runtime[0] == '/') {
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return "/tmp";
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::LockFilePath(std::string_view nameCp932) {
  char fileName[64];
  std::snprintf(fileName, sizeof fileName, "qvx-%016" PRIx64 ".lock", Fnv1a64(nameCp932));
  std::string folder = LockFolder();
  if (folder.back() != '/') folder += '/';
  return folder + fileName;
}

bool InstanceLock::Acquire(std::string_view nameCp932) {
  Release();
  std::string path = LockFilePath(nameCp932);
  // O_NOFOLLOW: in a shared temporary folder a planted symbolic link must not redirect the open.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Without a lock file nobody can be seen running either; the game goes on unguarded.
    LogWarning("the single-instance lock %s could not be opened: %s", NativeText(path).c_str(),
               NativeText(std::strerror(errno)).c_str());
    return true;
  }
  int result = 0;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return false;
    LogWarning("the single-instance lock %s could not be taken: %s", NativeText(path).c_str(),
               NativeText(std::strerror(error)).c_str());
    return true;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace qvx
