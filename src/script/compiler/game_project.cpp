/*
 * Compiles a game project description into the engine's data files. The project text is tokenized
 * and parsed into a GameProject of scripts, variables, function and command names, and scene
 * groups; a check pass then collects naming and reference errors. BuildGameProject compiles each
 * script source, resolves scene parts to entry indices, and encodes the name lists and scene
 * table. Any phase that adds errors stops the build. WriteBuiltFiles stages every output in a
 * temporary folder and renames the files into place only once all of them are written.
 * BuildProjectIntoFolder chains these steps, reading sources relative to the project file.
 */
#include "script/compiler/game_project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <system_error>

#include "base/name_list.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"
#include "script/compiler/language_tables.h"
#include "script/compiler/script_parser.h"
#include "script/scene_table.h"
#include "script/script_lists.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Longest script name: "spt\" + name + ".spt" stays well inside the interpreter's 256-byte name.
constexpr size_t kMaxScriptNameBytes = 120;

// Recursive descent over the project's tokens. A syntax error stops it at once, while Check
// gathers every semantic error so one run can report them all.
class ProjectParser {
 public:
  ProjectParser(TokenCursor& cursor, GameProject* project, CompileErrors* errors)
      : in_(cursor), project_(project), errors_(errors) {}

  // Returns false only on a syntax error. Check's errors do not change the result, so callers
  // judge success by whether the error list grew.
  bool Parse() {
    for (;;) {
      in_.SkipNewlines();
      if (in_.Peek().kind == TokenKind::kEnd) break;
      if (!Declaration()) {
        errors_->push_back(in_.GetError());
        return false;
      }
    }
    Check();
    return true;
  }

 private:
  // Dispatches on the leading word. Every declaration, including a whole group, ends with a
  // statement end.
  bool Declaration() {
    const Token& word = in_.Peek();
    if (word.kind != TokenKind::kIdentifier) return in_.Expected("'script', 'var', 'function', 'command' or 'group'");
    if (word.text == "script") {
      in_.Take();
      ProjectScript script;
      if (!in_.ParseIdentifier(&script.name, &script.location)) return false;
      // With no string after the name, the source file defaults to the name plus the source
      // extension. A string overrides it.
      script.sourceFile = script.name + kScriptSourceExtension;
      if (in_.Peek().kind == TokenKind::kString) {
        SourceLocation at = in_.Peek().location;
        std::string file = Cp932ToUtf8(in_.Take().text);
        // Keeps sources inside the project folder, because BuildProjectIntoFolder joins this path
        // onto that folder.
        if (!IsRelativeSourcePath(file)) return in_.Fail(at, "a source file is a path inside the project folder");
        script.sourceFile = file;
      }
      project_->scripts.push_back(std::move(script));
      return in_.ExpectStatementEnd();
    }
    if (word.text == "var") {
      in_.Take();
      ProjectVariable variable;
      int64_t number = 0;
      SourceLocation numberAt;
      if (!in_.ParseInteger(&number, &numberAt)) return false;
      // The range is checked on the 64-bit value before narrowing to int.
      if (number < 0 || number >= kProjectVariableCount) {
        return in_.Fail(numberAt, "variable number " + std::to_string(number) + " is outside 0 .. " +
                                      std::to_string(kProjectVariableCount - 1));
      }
      variable.number = static_cast<int>(number);
      if (!in_.ParseIdentifier(&variable.name, &variable.location)) return false;
      // The initial value is optional. Only variables that have one go into the init list later.
      if (in_.IsPunct("=")) {
        in_.Take();
        int64_t value = 0;
        SourceLocation valueAt;
        if (!in_.ParseInteger(&value, &valueAt)) return false;
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
          return in_.Fail(valueAt, "initial value " + std::to_string(value) + " does not fit 32 bits");
        }
        variable.initial = static_cast<int32_t>(value);
      }
      project_->variables.push_back(std::move(variable));
      return in_.ExpectStatementEnd();
    }
    if (word.text == "function" || word.text == "command") {
      bool function = word.text == "function";
      in_.Take();
      ProjectName name;
      if (!in_.ParseIdentifier(&name.name, &name.location)) return false;
      (function ? project_->functions : project_->commands).push_back(std::move(name));
      return in_.ExpectStatementEnd();
    }
    // Syntax example: group { scene intro marked: nomark start, middle } gives one scene with two
    // parts, the first one without a seen mark. A group may be empty.
    if (word.text == "group") {
      in_.Take();
      if (!in_.ExpectPunct("{")) return false;
      std::vector<ProjectScene> group;
      for (;;) {
        in_.SkipNewlines();
        if (in_.IsPunct("}")) {
          in_.Take();
          break;
        }
        if (!in_.IsWord("scene")) return in_.Expected("'scene' or '}'");
        in_.Take();
        ProjectScene scene;
        if (!in_.ParseIdentifier(&scene.script, &scene.location)) return false;
        if (in_.IsWord("marked")) {
          in_.Take();
          scene.marked = true;
        }
        if (!in_.ExpectPunct(":")) return false;
        for (;;) {
          ProjectScenePart part;
          if (in_.IsWord("nomark")) {
            in_.Take();
            part.seenMark = false;
          }
          if (!in_.ParseIdentifier(&part.entry, &part.location)) return false;
          scene.parts.push_back(std::move(part));
          if (!in_.IsPunct(",")) break;
          in_.Take();
        }
        if (!in_.ExpectStatementEnd()) return false;
        group.push_back(std::move(scene));
      }
      project_->groups.push_back(std::move(group));
      return in_.ExpectStatementEnd();
    }
    return in_.Fail(word, "unknown declaration '" + word.text + "' (script, var, function, command or group)");
  }

  // Rejects empty paths, rooted paths, any colon, and any ".." component as the path library
  // splits it. So "sub/a.src" passes, while "../a" and "C:a" fail.
  static bool IsRelativeSourcePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    for (const fs::path& part : fs::path(path)) {
      if (part == "..") return false;
    }
    return true;
  }

  // Every check error names the project file, which ParseGameProject sets before parsing.
  void Error(SourceLocation at, std::string message) {
    errors_->push_back(CompileError{project_->fileName, at, std::move(message)});
  }

  // A name as the lists store it: CP932, at most one token slot.
  void CheckStorable(const std::string& name, SourceLocation at, size_t limit) {
    // The limit is counted in CP932 bytes, the form the lists store, not in UTF-8 bytes.
    std::optional<std::string> cp932 = Utf8ToCp932(name);
    if (!cp932) {
      Error(at, "name '" + name + "' has a character with no CP932 form");
    } else if (cp932->size() > limit) {
      Error(at, "name '" + name + "' is longer than " + std::to_string(limit) + " bytes in CP932");
    }
  }

  // Duplicates are checked within each list. Because functions and commands keep separate sets,
  // one name may be both a function and a command.
  void Check() {
    std::set<std::string> scripts;
    for (const ProjectScript& script : project_->scripts) {
      if (!scripts.insert(script.name).second) Error(script.location, "script '" + script.name + "' is listed twice");
      CheckStorable(script.name, script.location, kMaxScriptNameBytes);
    }
    std::map<int, std::string> numbers;
    std::set<std::string> variables;
    for (const ProjectVariable& variable : project_->variables) {
      auto [it, fresh] = numbers.emplace(variable.number, variable.name);
      if (!fresh) {
        Error(variable.location,
              "variable " + std::to_string(variable.number) + " already has the name '" + it->second + "'");
      }
      if (!variables.insert(variable.name).second) {
        Error(variable.location, "variable name '" + variable.name + "' is declared twice");
      }
      CheckStorable(variable.name, variable.location, kMaxTokenLength);
    }
    for (const std::vector<ProjectName>* list : {&project_->functions, &project_->commands}) {
      std::set<std::string> names;
      for (const ProjectName& name : *list) {
        if (!names.insert(name.name).second) Error(name.location, "'" + name.name + "' is declared twice");
        CheckStorable(name.name, name.location, kMaxTokenLength);
      }
    }
    for (const auto& group : project_->groups) {
      for (const ProjectScene& scene : group) {
        if (scripts.count(scene.script) == 0) {
          Error(scene.location, "scene script '" + scene.script + "' is not a script of the project");
        } else if (scene.marked && scene.script == project_->scripts.front().name) {
          Error(scene.location, "the first script of the project (number 0) cannot be marked");
        }
      }
    }
  }

  TokenCursor& in_;
  GameProject* project_;
  CompileErrors* errors_;
};

// Binary mode keeps the bytes as stored. The read fails only when the file cannot be opened or the
// stream goes bad.
bool ReadTextFile(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Tokenizer failures stop here. Parser success is judged by error count, because Parse returns
// true even after Check has reported errors.
bool ParseGameProject(std::string_view source, const std::string& fileName, GameProject* project,
                      CompileErrors* errors) {
  project->fileName = fileName;
  std::vector<Token> tokens;
  CompileError error;
  if (!Tokenize(source, fileName, &tokens, &error)) {
    errors->push_back(error);
    return false;
  }
  size_t before = errors->size();
  TokenCursor cursor(tokens, fileName);
  ProjectParser parser(cursor, project, errors);
  parser.Parse();
  return errors->size() == before;
}

// Functions and commands are numbered by declaration order, and a repeated name keeps its last
// index. Script names are stored in their CP932 form so compiled scripts can check the names they
// refer to.
ScriptSymbols MakeProjectSymbols(const GameProject& project) {
  ScriptSymbols symbols;
  for (const ProjectVariable& variable : project.variables) symbols.variables[variable.name] = variable.number;
  for (size_t i = 0; i < project.functions.size(); ++i)
    symbols.functions[project.functions[i].name] = static_cast<int>(i);
  for (size_t i = 0; i < project.commands.size(); ++i) symbols.commands[project.commands[i].name] = static_cast<int>(i);
  symbols.checkScriptNames = true;
  for (const ProjectScript& script : project.scripts) symbols.scripts.insert(Utf8ToCp932(script.name).value_or(""));
  return symbols;
}

// Works in three phases: compile the scripts, resolve the scene parts, then make the lists and
// scene table. Each phase ends by comparing the error count with `before`.
bool BuildGameProject(const GameProject& project, const SourceReader& readSource, std::vector<BuiltFile>* files,
                      CompileErrors* errors) {
  size_t before = errors->size();
  ScriptSymbols symbols = MakeProjectSymbols(project);
  std::vector<BuiltFile> built;
  std::map<std::string, size_t> scriptNumbers;
  // Indexed by script number, so scene resolution can find the entries of the scene's script.
  std::vector<CompiledScript> compiled(project.scripts.size());
  for (size_t i = 0; i < project.scripts.size(); ++i) {
    const ProjectScript& script = project.scripts[i];
    scriptNumbers[script.name] = i;
    std::string text;
    std::string shown;
    // A source that cannot be read is reported, and the remaining scripts still compile so all of
    // their errors appear together.
    if (!readSource(script.sourceFile, &text, &shown)) {
      errors->push_back(CompileError{project.fileName, script.location, "cannot read the source " + shown});
      continue;
    }
    if (!CompileScriptSource(text, shown, symbols, &compiled[i], errors)) continue;
    built.push_back(BuiltFile{"spt\\" + Utf8ToCp932(script.name).value_or("") + ".spt", compiled[i].file});
  }
  if (errors->size() != before) return false;

  SceneTable scenes;
  for (const auto& group : project.groups) {
    std::vector<SceneRecord> records;
    for (const ProjectScene& scene : group) {
      SceneRecord record;
      // The scene's script number is its position in the project list. That number is stored in
      // the record.
      size_t number = scriptNumbers.at(scene.script);
      record.script = static_cast<int32_t>(number);
      record.marked = scene.marked;
      const std::vector<std::string>& entries = compiled[number].sceneEntries;
      for (const ProjectScenePart& part : scene.parts) {
        // A part's number is its entry's index in the compiled script. With entries {"start",
        // "middle"}, part "middle" becomes 1.
        auto found = std::find(entries.begin(), entries.end(), part.entry);
        if (found == entries.end()) {
          errors->push_back(CompileError{project.fileName, part.location,
                                         "script '" + scene.script + "' has no 'entry " + part.entry + ":'"});
          continue;
        }
        record.parts.push_back(ScenePart{static_cast<int32_t>(found - entries.begin()), part.seenMark});
      }
      records.push_back(std::move(record));
    }
    scenes.groups.push_back(std::move(records));
  }
  if (errors->size() != before) return false;

  // A list that fails to build adds an error and is left out. The remaining lists are still
  // attempted.
  auto addList = [&](const char* name, const ListSourceResult& list) {
    if (!list.ok) {
      errors->push_back(CompileError{project.fileName, {}, std::string("cannot make ") + name + ": " + list.error});
      return;
    }
    built.push_back(BuiltFile{name, std::vector<uint8_t>(list.bytes.begin(), list.bytes.end())});
  };
  std::vector<std::string> scriptNames;
  for (const ProjectScript& script : project.scripts) scriptNames.push_back(script.name);
  addList(kProjectListName, MakeScriptList(scriptNames));
  std::map<int, std::string> variableNames;
  std::map<int, int32_t> initialValues;
  for (const ProjectVariable& variable : project.variables) {
    variableNames[variable.number] = variable.name;
    if (variable.initial) initialValues[variable.number] = *variable.initial;
  }
  addList(kVariableNameListName, MakeVariableNameList(variableNames));
  std::vector<std::string> functions;
  for (const ProjectName& name : project.functions) functions.push_back(name.name);
  addList(kFunctionListName, MakeNamePairList(functions));
  std::vector<std::string> commands;
  for (const ProjectName& name : project.commands) commands.push_back(name.name);
  addList(kCommandListName, MakeNamePairList(commands));
  // The init list is written only when at least one variable has an initial value.
  if (!initialValues.empty()) addList(kVariableInitListName, MakeVariableInitList(initialValues));

  // The scene table is written even when the project has no groups.
  BuiltFile sceneFile{kSceneTableName, {}};
  std::string error;
  if (!EncodeSceneTable(scenes, &sceneFile.bytes, &error)) {
    errors->push_back(CompileError{project.fileName, {}, "cannot make the scene list: " + error});
  }
  built.push_back(std::move(sceneFile));
  // *files is assigned only on success, so the caller's vector is unchanged after a failure.
  if (errors->size() != before) return false;
  *files = std::move(built);
  return true;
}

// Writes every file under a numbered name in a uniquely named staging folder inside the game
// folder. Destination folders are created next, and only then are files renamed into place. The
// staging folder is removed on every return after its creation.
bool WriteBuiltFiles(const std::vector<BuiltFile>& files, const std::string& gameFolder, std::string* error) {
  std::error_code code;
  fs::create_directories(gameFolder, code);
  if (code) {
    *error = "cannot create " + gameFolder + ": " + code.message();
    return false;
  }
  std::random_device random;
  fs::path staging = fs::path(gameFolder) / (".qvxc-staging-" + std::to_string(random()));
  auto cleanUp = [&] {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
  };
  fs::create_directories(staging, code);
  if (code) {
    *error = "cannot create " + staging.string() + ": " + code.message();
    return false;
  }
  // Every destination is found first (matching existing names ignoring case, as the engine does).
  std::vector<std::pair<fs::path, fs::path>> moves;
  for (size_t i = 0; i < files.size(); ++i) {
    // A data name the resolver refuses aborts the write before anything has been moved.
    std::optional<std::string> destination = ResolveDataPathIn(gameFolder, files[i].dataName);
    if (!destination) {
      cleanUp();
      *error = "refused data name " + Cp932ToUtf8(files[i].dataName);
      return false;
    }
    // Naming by index keeps the staged files distinct even when data names collide in case.
    fs::path staged = staging / std::to_string(i);
    if (!WriteFileAtomically(staged.string(), files[i].bytes)) {
      cleanUp();
      *error = "cannot write " + staged.string();
      return false;
    }
    moves.emplace_back(staged, fs::path(*destination));
  }
  for (const auto& [staged, destination] : moves) {
    fs::create_directories(destination.parent_path(), code);
    if (code) {
      cleanUp();
      *error = "cannot create " + destination.parent_path().string() + ": " + code.message();
      return false;
    }
  }
  // Renames begin only after every file is staged and every destination folder exists.
  for (const auto& [staged, destination] : moves) {
    fs::rename(staged, destination, code);
    if (code) {
      cleanUp();
      *error = "cannot move the new " + destination.string() + " into place: " + code.message();
      return false;
    }
  }
  cleanUp();
  return true;
}

// A directory means the project file inside it. Any other path, including one that does not exist,
// is used as given.
std::string ProjectFilePath(const std::string& path) {
  std::error_code code;
  if (fs::is_directory(path, code)) return (fs::path(path) / kProjectFileName).string();
  return path;
}

bool LoadGameProject(const std::string& path, GameProject* project, CompileErrors* errors) {
  std::string file = ProjectFilePath(path);
  std::string text;
  if (!ReadTextFile(file, &text)) {
    errors->push_back(CompileError{file, {}, "cannot read the project file"});
    return false;
  }
  return ParseGameProject(text, file, project, errors);
}

bool BuildProjectIntoFolder(const std::string& path, const std::string& gameFolder, CompileErrors* errors) {
  GameProject project;
  if (!LoadGameProject(path, &project, errors)) return false;
  // Sources are resolved against the folder holding the project file. The shown path is set before
  // reading, so the error for an unreadable source names the full path.
  fs::path folder = fs::path(project.fileName).parent_path();
  SourceReader reader = [&folder](const std::string& relative, std::string* text, std::string* shown) {
    fs::path file = folder / relative;
    *shown = file.string();
    return ReadTextFile(file, text);
  };
  std::vector<BuiltFile> files;
  if (!BuildGameProject(project, reader, &files, errors)) return false;
  std::string error;
  if (!WriteBuiltFiles(files, gameFolder, &error)) {
    errors->push_back(CompileError{gameFolder, {}, error});
    return false;
  }
  return true;
}

}  // namespace qvx
