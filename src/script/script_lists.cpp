/*
 * Each writer builds CRLF-separated lines in memory and hands the text to ConvertListSource; only
 * the variable name list passes true, matching its masked file.
 */
#include "script/script_lists.h"

namespace qvx {

ListSourceResult MakeScriptList(const std::vector<std::string>& scriptNames) {
  std::string text;
  for (const std::string& name : scriptNames) text += name + "\r\n";
  return ConvertListSource(text, false);
}

ListSourceResult MakeVariableNameList(const std::map<int, std::string>& names) {
  std::string text;
  int next = 0;
  for (const auto& [number, name] : names) {
    if (number < 0) continue;
    // Gaps are filled up to the next number, so names {0:"a", 3:"b"} give a, -, -, b; std::map
    // iterates in rising order, which keeps next from going backwards.
    for (; next < number; ++next) text += std::string(kUnnamedVariableToken) + "\r\n";
    text += name + "\r\n";
    next = number + 1;
  }
  return ConvertListSource(text, true);
}

ListSourceResult MakeNamePairList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += names[i] + "," + std::to_string(i) + "\r\n";
  return ConvertListSource(text, false);
}

ListSourceResult MakeVariableInitList(const std::map<int, int32_t>& values) {
  std::string text;
  int next = 0;
  for (const auto& [number, value] : values) {
    if (number < 0) continue;
    // The same gap filling applies here: values {2:7} give 0, 0, 7.
    for (; next < number; ++next) text += "0\r\n";
    text += std::to_string(value) + "\r\n";
    next = number + 1;
  }
  return ConvertListSource(text, false);
}

}  // namespace qvx
