// The signals that ask a program to end (SIGTERM from `kill` or a shutdown, SIGINT from Ctrl+C in a
// terminal, SIGHUP when the terminal or the session goes away) turned into a close request: the
// window back ends hand it to the game as WM_CLOSE, so the game ends the way its close button ends it
// (the system file saved, exit code 0).
#pragma once

namespace qvx {

// While an object of this class lives, the three signals set a flag instead of ending the process.
// A signal that was ignored when the watch began (nohup, a background job) stays ignored. After the
// first arrival of a signal its default action is back in place, so a second one ends a game that no
// longer answers. The previous handling is restored when the watch ends.
class CloseSignalWatch {
 public:
  CloseSignalWatch();
  ~CloseSignalWatch();
  CloseSignalWatch(const CloseSignalWatch&) = delete;
  CloseSignalWatch& operator=(const CloseSignalWatch&) = delete;
};

// True once for each close signal that arrived since the last call (false without a watch).
bool TakeCloseSignal();

}  // namespace qvx
