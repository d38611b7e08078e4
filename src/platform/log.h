// Diagnostic output: the engine's debugger output. Goes to stderr unless a sink is installed
// (tests install one to read what was reported). Never pass outside text as the format.
//
// A message is the engine's own text, CP932, the way names come from scripts, lists and files: pass
// them as they are. The log converts each message to UTF-8 where it leaves (stderr or the sink), so
// a picture bg\BGアイ reads as such rather than as raw bytes. Text that is UTF-8 already (native
// paths, the system's and libraries' messages) is passed through NativeText, which marks it to be
// kept as it is; the non-ASCII text of a format string (our own UTF-8 literals) is kept as it is too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qvx {

enum class LogLevel { kInfo, kWarning, kError };

void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// UTF-8 text marked for a log message argument: LogError("cannot open %s", NativeText(path).c_str()).
std::string NativeText(std::string_view utf8);

// A formatted message as it leaves the log: engine text converted from CP932, marked text and the
// format's own non-ASCII text kept as UTF-8 (bytes that are not UTF-8 become U+FFFD).
std::string LogMessageToUtf8(std::string_view message);

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Installs a sink for every later message (it receives UTF-8); an empty sink restores stderr.
// Returns the previous sink.
LogSink SetLogSink(LogSink sink);

}  // namespace qvx
