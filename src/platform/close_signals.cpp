#include "platform/close_signals.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace qvx {
namespace {

constexpr std::array<int, 3> kCloseSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the thread that polls the window messages.
std::atomic<bool> g_closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

std::array<struct sigaction, kCloseSignals.size()> g_previous{};
std::array<bool, kCloseSignals.size()> g_installed{};

extern "C" void OnCloseSignal(int) { g_closeRequested.store(true, std::memory_order_relaxed); }

}  // namespace

CloseSignalWatch::CloseSignalWatch() {
  g_closeRequested.store(false, std::memory_order_relaxed);
  for (size_t i = 0; i < kCloseSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kCloseSignals[i], nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_IGN) continue;  // the caller wants it ignored (nohup, background job)
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits go on after the handler; a second signal of the kind takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    if (sigaction(kCloseSignals[i], &action, &g_previous[i]) == 0) g_installed[i] = true;
  }
}

CloseSignalWatch::~CloseSignalWatch() {
  for (size_t i = 0; i < kCloseSignals.size(); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kCloseSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

bool TakeCloseSignal() { return g_closeRequested.exchange(false, std::memory_order_relaxed); }

}  // namespace qvx
