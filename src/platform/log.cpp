#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace qvx {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

void Emit(LogLevel level, const char* format, va_list args) {
  char buffer[2048];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(level, buffer);
    return;
  }
  const char* prefix = level == LogLevel::kError ? "error" : level == LogLevel::kWarning ? "warning" : "info";
  std::fprintf(stderr, "qvx %s: %s\n", prefix, buffer);
}

}  // namespace

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(LogLevel::kInfo, format, args);
  va_end(args);
}

void LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(LogLevel::kWarning, format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(LogLevel::kError, format, args);
  va_end(args);
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace qvx
