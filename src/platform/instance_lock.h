// Guards against a second running copy of the same game: an advisory lock on a lock file whose name
// is derived from the game's mutex name. The lock is released when the process ends, however it ends.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another process holds the lock of this name. The name comes from game data: it only
  // picks the lock file, it is never used as a path itself.
  bool Acquire(std::string_view nameCp932);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // Where the lock file of a name lives ($XDG_RUNTIME_DIR, else the temporary folder).
  static std::string LockFilePath(std::string_view nameCp932);

 private:
  int fd_ = -1;
};

}  // namespace qvx
