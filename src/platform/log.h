// Diagnostic output: the engine's debugger output. Goes to stderr unless a sink is installed
// (tests install one to read what was reported). Never pass outside text as the format.
#pragma once

#include <functional>
#include <string>

namespace qvx {

enum class LogLevel { kInfo, kWarning, kError };

void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Installs a sink for every later message; an empty sink restores stderr. Returns the previous sink.
LogSink SetLogSink(LogSink sink);

}  // namespace qvx
