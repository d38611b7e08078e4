/*
 * Maps game mode ids to names and back through two views of one shared table. The key view adds
 * "printresult", and the lookup view adds "cderror" and stops at kLookupNameCount. Names are
 * compared case-insensitively, and text that matches no name is read as a number.
 */
#include "shell/mode_table.h"

#include <array>
#include <cctype>

#include "shell/name_list.h"

namespace qvx {
namespace {

struct ModeName {
  int id;
  const char* name;
};

// Names shared by both tables.
constexpr ModeName kCommonNames[] = {
    {1, "nothing"},          {2, "logo"},           {3, "opening"},         {4, "title"},
    {5, "load"},             {6, "save"},           {7, "backlog"},         {8, "listenbgm"},
    {9, "selectmessage"},    {10, "printmessage"},  {11, "draw"},           {12, "config"},
    {13, "systemmenu"},      {14, "printoverrap"},  {15, "omake"},          {16, "selectcgchara"},
    {17, "selectcg"},        {18, "selectscene"},   {20, "selectscenechara"}, {22, "selectplace"},
    {23, "printcg"},         {25, "selectmoviechara"}, {26, "selectmovie"}, {27, "printmovie"},
    {29, "nameinput"},       {30, "printcalendar"}, {31, "selectheroin"},   {32, "codecerror"},
    {40, "minigame"},
};

// A linear search; an id with no entry, such as 19 or 21, gives an empty view.
std::string_view CommonName(int id) {
  for (const ModeName& m : kCommonNames) {
    if (m.id == id) return m.name;
  }
  return {};
}

// Compares ASCII case-insensitively, casting to unsigned char before tolower.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string_view ModeKeyName(int id) {
  if (id == mode::kPrintResult) return "printresult";
  return CommonName(id);
}

std::string_view ModeLookupName(int id) {
  if (id == mode::kCdError) return "cderror";
  // The kCdError test comes before the range check, so that id is named even when it lies past the
  // range.
  if (id > kLookupNameCount) return {};
  return CommonName(id);
}

// Names are tried first; otherwise ParseSettingInt reads a number, and zero or a negative result
// gives -1. Empty text gives -1 at once.
int ModeIdFromName(std::string_view text) {
  if (text.empty()) return -1;
  for (int id = 1; id <= kLookupNameCount; ++id) {
    std::string_view name = ModeLookupName(id);
    if (!name.empty() && EqualsIgnoringCase(name, text)) return id;
  }
  int value = ParseSettingInt(std::string(text).c_str());
  return value > 0 ? value : -1;
}

}  // namespace qvx
