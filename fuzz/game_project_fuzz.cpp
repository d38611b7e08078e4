// Reads arbitrary bytes as a qvxc project file (".qvp"). A project that parses is built, each of
// its scripts given a small source with an entry for every scene part the project names, and the
// built files are read back as the engine reads them: the scene list, the lists and the compiled
// scripts. The files are then written into a scratch game folder, where the engine's name lookup
// must find each one with what was built for it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_list.h"
#include "fuzz_support.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "script/compiler/game_project.h"
#include "script/exec_script.h"
#include "script/scene_table.h"
#include "script/script_lists.h"

namespace {

using namespace qvx;

class IgnoringGame : public CScriptCallBack {
 public:
  void OnCommand(int32_t, int32_t, const ScriptData&, int32_t) override {}
  void OnCommandName(int32_t, int32_t, const char*) override {}
  void OnSystemCall(int32_t, std::span<const int32_t>) override {}
  int32_t OnFunction(int32_t, std::span<const int32_t>) override { return 0; }
  int32_t GetVariable(int32_t) override { return 0; }
  int32_t GetVariableOrSystem(int32_t) override { return 0; }
  void SetVariable(int32_t, int32_t) override {}
};

// The source of one script: an entry for each part its scenes name, then the end of the scene.
std::string ScriptSource(const GameProject& project, const std::string& script) {
  std::set<std::string> entries;
  for (const auto& group : project.groups) {
    for (const ProjectScene& scene : group) {
      if (scene.script != script) continue;
      for (const ProjectScenePart& part : scene.parts) entries.insert(part.entry);
    }
  }
  std::string source;
  for (const std::string& entry : entries) source += "entry " + entry + ":\n";
  return source + "end scene\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GameProject project;
  CompileErrors errors;
  if (!ParseGameProject(text, "fuzz.qvp", &project, &errors)) {
    if (errors.empty()) __builtin_trap();
    return 0;
  }
  const ScriptSymbols symbols = MakeProjectSymbols(project);
  (void)symbols;

  SourceReader reader = [&project](const std::string& relative, std::string* source, std::string* shown) {
    *shown = relative;
    for (const ProjectScript& script : project.scripts) {
      if (script.sourceFile == relative) {
        *source = ScriptSource(project, script.name);
        return true;
      }
    }
    return false;
  };
  std::vector<BuiltFile> files;
  if (!BuildGameProject(project, reader, &files, &errors)) {
    if (errors.empty()) __builtin_trap();
    return 0;
  }

  bool sceneListSeen = false;
  for (const BuiltFile& file : files) {
    if (!IsSafeDataName(file.dataName)) __builtin_trap();
    if (file.dataName == kSceneTableName) {
      SceneTable scenes;
      std::string error;
      if (!DecodeSceneTable(file.bytes, &scenes, &error) || scenes.groups.size() != project.groups.size()) {
        __builtin_trap();
      }
      sceneListSeen = true;
    } else if (file.dataName.ends_with(".spt")) {
      IgnoringGame game;
      CExecScript exec(&game, 256);
      if (!exec.LoadFromBytes(file.dataName, file.bytes)) __builtin_trap();
      exec.Run(-1, 200);
    } else {
      // The variable names are a masked list.
      std::vector<uint8_t> bytes = file.bytes;
      if (file.dataName == kVariableNameListName) {
        for (uint8_t& b : bytes) b ^= kListMask;
      }
      CNameList list(4000);
      if (!list.LoadFromBytes(bytes.data(), bytes.size())) __builtin_trap();
    }
  }
  if (!sceneListSeen) __builtin_trap();

  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  folder.Remove("built");
  std::string error;
  if (!WriteBuiltFiles(files, folder.Path("built").string(), &error)) __builtin_trap();
  // The engine finds each file by its name (ignoring letter case) and reads what was built for it.
  for (const BuiltFile& file : files) {
    const std::optional<std::string> path = ResolveDataPathIn(folder.Path("built").string(), file.dataName);
    std::vector<uint8_t> bytes;
    if (!path || ReadWholeFile(*path, &bytes) != ReadStatus::kOk || bytes != file.bytes) __builtin_trap();
  }
  return 0;
}
