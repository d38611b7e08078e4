#include "platform/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/text_codec.h"

namespace qvx {
namespace {

// In-band marks around UTF-8 text inside a message. Neither byte occurs in CP932 text (not as a
// single byte, not as the second byte of a pair) nor anywhere in UTF-8.
constexpr char kNativeStart = '\xFE';
constexpr char kNativeEnd = '\xFF';
constexpr char kNativeMarks[] = {kNativeStart, kNativeEnd, '\0'};
// A message longer than this is cut.
constexpr size_t kMaxMessageBytes = size_t{64} << 10;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsNativeMark(char c) { return c == kNativeStart || c == kNativeEnd; }

// The format with each run of non-ASCII bytes (our own UTF-8 literals) marked as native text. A run
// of bytes >= 0x80 never holds a '%', so the conversions stay as they are.
std::string MarkFormatLiterals(const char* format) {
  std::string marked;
  bool inRun = false;
  for (const char* p = format; *p != '\0'; ++p) {
    const bool high = static_cast<unsigned char>(*p) >= 0x80;
    if (high != inRun) {
      marked += high ? kNativeStart : kNativeEnd;
      inRun = high;
    }
    marked += *p;
  }
  if (inRun) marked += kNativeEnd;
  return marked;
}

// Length of the well-formed UTF-8 sequence starting at text[i] (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

void AppendUtf8(std::string_view text, std::string* out) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out->append(kReplacement);
      ++i;
    } else {
      out->append(text.substr(i, length));
      i += length;
    }
  }
}

void AppendCp932(std::string_view text, std::string* out) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out->append(text);
  } else {
    out->append(Cp932ToUtf8(text));
  }
}

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

void Emit(LogLevel level, const char* format, va_list args) {
  const std::string marked = MarkFormatLiterals(format);
  va_list again;
  va_copy(again, args);
  std::vector<char> buffer(1024);
  const int needed = std::vsnprintf(buffer.data(), buffer.size(), marked.c_str(), args);
  if (needed >= 0 && static_cast<size_t>(needed) >= buffer.size()) {
    buffer.resize(std::min(static_cast<size_t>(needed), kMaxMessageBytes) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), marked.c_str(), again);
  }
  va_end(again);
  const std::string text = needed < 0 ? std::string("(a log message that cannot be formatted)")
                                      : LogMessageToUtf8(std::string_view(buffer.data()));
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  const char* prefix = level == LogLevel::kError ? "error" : level == LogLevel::kWarning ? "warning" : "info";
  std::fprintf(stderr, "qvx %s: %s\n", prefix, text.c_str());
}

}  // namespace

std::string NativeText(std::string_view utf8) {
  std::string marked;
  marked.reserve(utf8.size() + 2);
  marked += kNativeStart;
  for (char c : utf8) marked += IsNativeMark(c) ? '?' : c;  // neither byte is UTF-8
  marked += kNativeEnd;
  return marked;
}

std::string LogMessageToUtf8(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  size_t i = 0;
  while (i < message.size()) {
    if (message[i] == kNativeStart) {
      // A message cut short may lose the end mark: the rest is then native text.
      const size_t end = std::min(message.find(kNativeEnd, i + 1), message.size());
      AppendUtf8(message.substr(i + 1, end - i - 1), &out);
      i = end + 1;
    } else if (message[i] == kNativeEnd) {
      ++i;
    } else {
      const size_t next = std::min(message.find_first_of(kNativeMarks, i), message.size());
      AppendCp932(message.substr(i, next - i), &out);
      i = next;
    }
  }
  return out;
}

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
