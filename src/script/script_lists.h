// Writers of the lists the engine reads beside the compiled scripts: "spt\project.xtx" (script
// names; a script's number is its position), "spt\var.fxf" (masked; token i names variable i),
// "spt\function.xtx" and "spt\command.xtx" (name pairs; an id is the name's position / 2) and
// "spt\varinitdata.xtx" (token i is the initial value of variable i). Each goes through the list
// source converter (shell/list_source.h), so what it writes is exactly what CNameList reads back.
// Names are UTF-8 here and CP932 in the files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/list_source.h"

namespace qvx {

constexpr char kProjectListName[] = "spt\\project.xtx";
constexpr char kVariableNameListName[] = "spt\\var.fxf";
constexpr char kFunctionListName[] = "spt\\function.xtx";
constexpr char kCommandListName[] = "spt\\command.xtx";
constexpr char kVariableInitListName[] = "spt\\varinitdata.xtx";

// The token that stands for a variable number without a name (names are never "-").
constexpr char kUnnamedVariableToken[] = "-";

// One name a line.
ListSourceResult MakeScriptList(const std::vector<std::string>& scriptNames);
// Tokens 0 .. the highest named number; numbers without a name get kUnnamedVariableToken. Masked.
ListSourceResult MakeVariableNameList(const std::map<int, std::string>& names);
// "name,id" a line, so that name i sits at position 2 i.
ListSourceResult MakeNamePairList(const std::vector<std::string>& names);
// Tokens 0 .. the highest number given; numbers without a value get 0.
ListSourceResult MakeVariableInitList(const std::map<int, int32_t>& values);

}  // namespace qvx
