// The readable source form of list files: UTF-8 text that the build turns into the CP932 bytes the
// engine reads (optionally masked). A source that converts is a list the engine reads whole: every
// character has a CP932 form and no token is longer than a slot holds.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

struct ListSourceResult {
  bool ok = false;
  std::string bytes;  // the list file's contents when ok
  // When not ok: where the problem is (1-based; the column counts characters) and what it is.
  int line = 0;
  int column = 0;
  std::string error;
};

// Converts a UTF-8 list source (a leading byte order mark is skipped) to the list file's bytes,
// XORed with kListMask when masked.
ListSourceResult ConvertListSource(std::string_view utf8, bool masked);

}  // namespace qvx
