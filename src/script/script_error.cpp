/*
 * Keeps a ring of the last error texts for the interpreter. Record cuts each text to fit a slot
 * without splitting a double-byte character, writes it at the write index, then advances the
 * index, caps the count, sets the flag, logs the text and tells any listener. The readers locate
 * slots relative to the write index, so the newest text is always just behind it.
 */
#include "script/script_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/text_codec.h"
#include "script/script_callback.h"

namespace qvx {

namespace {

// Length of at most `limit` bytes of CP932 text that does not end inside a double-byte character.
size_t CutCp932(std::string_view text, size_t limit) {
  // Walks whole characters. For example, with a limit of 255 and a lead byte at index 254, the
  // step of 2 would reach 256, so the cut stops at 254.
  if (text.size() <= limit) return text.size();
  size_t i = 0;
  while (i < limit) {
    size_t step = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

void ScriptErrorRecord::Record(std::string_view text) {
  std::array<char, kTextSize>& slot = ring_[static_cast<size_t>(writeIndex_)];
  // One byte is kept back for the terminating NUL.
  size_t length = CutCp932(text, kTextSize - 1);
  std::memcpy(slot.data(), text.data(), length);
  slot[length] = '\0';
  // The count stops at 15 of the 16 slots, so GetRecent never includes the slot that the next
  // Record will overwrite.
  if (count_ < kMaxCount) ++count_;
  writeIndex_ = (writeIndex_ + 1) % kSlots;
  flag_ = true;
  LogWarning("script error%s%s: %s", context_.empty() ? "" : " in ", context_.c_str(), slot.data());
  // The listener gets the cut copy from the slot, not the caller's full text.
  if (listener_ != nullptr) listener_->OnScriptError(context_, std::string_view(slot.data(), length));
}

void ScriptErrorRecord::RecordFormat(const char* format, ...) {
  char buffer[kTextSize * 2];
  va_list args;
  va_start(args, format);
  // vsnprintf truncates to the buffer, and Record then cuts the text again to the slot size.
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) buffer[0] = '\0';
  Record(buffer);
}

void ScriptErrorRecord::Clear() {
  for (auto& slot : ring_) slot[0] = '\0';
  writeIndex_ = 0;
  count_ = 0;
  flag_ = false;
}

const char* ScriptErrorRecord::GetSlot(int slot) const {
  if (slot < 0 || slot >= kSlots) return "";
  return ring_[static_cast<size_t>(slot)].data();
}

std::vector<std::string> ScriptErrorRecord::GetRecent() const {
  std::vector<std::string> out;
  // Walks from oldest to newest. For example, with writeIndex 2 and count 3, it reads slots 15, 0
  // and 1.
  for (int i = count_; i >= 1; --i) {
    out.emplace_back(GetSlot((writeIndex_ - i + kSlots) % kSlots));
  }
  return out;
}

const char* ScriptErrorRecord::GetLast() const {
  if (count_ == 0) return "";
  return GetSlot((writeIndex_ - 1 + kSlots) % kSlots);
}

}  // namespace qvx
