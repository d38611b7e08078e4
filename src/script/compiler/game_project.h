// A game project for the script compiler: one project file (docs/script-language.md, "Projects")
// that names the scripts and declares the variables, functions, system commands and scene groups.
// Building it compiles every script and makes the lists the engine reads with them, consistent by
// construction: "spt\<name>.spt", "spt\project.xtx", "spt\var.fxf", "spt\function.xtx",
// "spt\command.xtx", "spt\varinitdata.xtx" (when a variable has an initial value) and
// "spt\scene.dat". Everything is built in memory first; files are written only when nothing failed,
// through a staging folder, and each is renamed into place at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/script_codegen.h"
#include "script/compiler/source_text.h"

namespace qvx {

constexpr char kProjectFileName[] = "project.qvp";
constexpr char kScriptSourceExtension[] = ".qvs";
constexpr int kProjectVariableCount = 1000;

struct ProjectScript {
  std::string name;        // UTF-8; the script is "spt\<name>.spt"
  std::string sourceFile;  // UTF-8, relative to the project folder, '/' between folders
  SourceLocation location;
};

struct ProjectVariable {
  int number = 0;
  std::string name;  // UTF-8
  std::optional<int32_t> initial;
  SourceLocation location;
};

struct ProjectName {
  std::string name;  // UTF-8
  SourceLocation location;
};

struct ProjectScenePart {
  std::string entry;  // an "entry NAME:" of the scene's script
  bool seenMark = true;
  SourceLocation location;
};

struct ProjectScene {
  std::string script;
  bool marked = false;
  std::vector<ProjectScenePart> parts;
  SourceLocation location;
};

struct GameProject {
  std::string fileName;  // for error messages
  std::vector<ProjectScript> scripts;
  std::vector<ProjectVariable> variables;
  std::vector<ProjectName> functions;
  std::vector<ProjectName> commands;
  std::vector<std::vector<ProjectScene>> groups;
};

// Reads and checks a project file (names unique and storable, numbers in range).
bool ParseGameProject(std::string_view source, const std::string& fileName, GameProject* project,
                      CompileErrors* errors);

// The names scripts of the project may use.
ScriptSymbols MakeProjectSymbols(const GameProject& project);

struct BuiltFile {
  std::string dataName;  // CP932 data name inside the game folder ("spt\sys.spt")
  std::vector<uint8_t> bytes;
};

// Reads a script source: `relativePath` as written in the project; fills the text and the name to
// show in error messages. False when it cannot be read.
using SourceReader = std::function<bool(const std::string& relativePath, std::string* text, std::string* shownName)>;

// Compiles every script and makes the lists, all in memory.
bool BuildGameProject(const GameProject& project, const SourceReader& readSource, std::vector<BuiltFile>* files,
                      CompileErrors* errors);

// Writes built files into a game folder: all of them into a staging folder inside it first, then
// each renamed over its place; on a failure before the renames nothing in the game folder changes.
bool WriteBuiltFiles(const std::vector<BuiltFile>& files, const std::string& gameFolder, std::string* error);

// The project file of a path: the path itself, or "project.qvp" inside it when it is a folder.
std::string ProjectFilePath(const std::string& path);

// Reads a project file from disk (for compile and disassemble with --project).
bool LoadGameProject(const std::string& path, GameProject* project, CompileErrors* errors);

// Reads, builds and writes a whole project from its file into a game folder.
bool BuildProjectIntoFolder(const std::string& path, const std::string& gameFolder, CompileErrors* errors);

}  // namespace qvx
