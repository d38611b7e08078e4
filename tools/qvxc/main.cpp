// qvxc: the compiler and disassembler of qvx scripts (the language: docs/script-language.md).
//   qvxc build PROJECT [--out GAME_FOLDER]        every script of a project and its lists
//   qvxc compile SOURCE -o OUTPUT [--project P]   one script
//   qvxc disasm SCRIPT [-o OUTPUT] [--project P]  a compiled script back to source
// Exit codes: 0 done, 1 failed (errors name file:line:column), 2 bad usage.
// The compiler itself lives in src/script/compiler/, where the tests reach it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "script/compiler/game_project.h"
#include "script/compiler/script_codegen.h"
#include "script/compiler/script_disassembler.h"

namespace {

// These exit codes match the ones printed in kUsage.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage:\n"
    "  qvxc build PROJECT [--out GAME_FOLDER]\n"
    "      compiles every script of a project (a project.qvp file, or the folder holding it) and\n"
    "      writes them with spt\\project.xtx, var.fxf, function.xtx, command.xtx, varinitdata.xtx\n"
    "      and scene.dat into GAME_FOLDER/spt (default: the current folder)\n"
    "  qvxc compile SOURCE -o OUTPUT.spt [--project PROJECT]\n"
    "      compiles one script; names of variables, functions and commands come from the project\n"
    "  qvxc disasm SCRIPT.spt [-o OUTPUT] [--project PROJECT]\n"
    "      prints a compiled script as source (to OUTPUT, or to the standard output)\n"
    "\nexit codes: 0 done, 1 failed, 2 bad usage\n";

// Prints the message and then the whole usage text to standard error.
int Usage(const std::string& message) {
  std::fprintf(stderr, "qvxc: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "qvxc: %s\n", message.c_str());
  return kExitFailure;
}

// Prints one formatted line per error, then the count, with "error" made plural for any count but
// 1. Each caller returns this code before writing anything.
int ReportErrors(const qvx::CompileErrors& errors) {
  for (const qvx::CompileError& error : errors) std::fprintf(stderr, "%s\n", error.Format().c_str());
  std::fprintf(stderr, "qvxc: %zu error%s; nothing written\n", errors.size(), errors.size() == 1 ? "" : "s");
  return kExitFailure;
}

// Reads in binary so the bytes reach the compiler unchanged. Opening fails on a missing file; an
// empty file gives an empty string and true.
bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Any error from creating the parent folders is held in code and not checked. A folder that could
// not be made shows up when the write itself fails.
bool WriteFile(const std::string& path, std::string_view bytes) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code code;
  if (!parent.empty()) std::filesystem::create_directories(parent, code);
  return qvx::WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Positional arguments go in paths. The output holds -o, project holds --project and out holds
// --out.
struct Arguments {
  std::vector<std::string> paths;
  std::string output;
  std::string project;
  std::string out;
};

// Options may come before or after paths, and a repeated option keeps its last value. A lone "-"
// is short enough to count as a path.
bool ParseArguments(const std::vector<std::string>& args, Arguments* parsed, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it again
    // as a path.
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) {
        *error = arg + " needs a value";
        return false;
      }
      *into = args[++i];
      return true;
    };
    if (arg == "-o") {
      if (!value(&parsed->output)) return false;
    } else if (arg == "--project") {
      if (!value(&parsed->project)) return false;
    } else if (arg == "--out") {
      if (!value(&parsed->out)) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      parsed->paths.push_back(arg);
    }
  }
  return true;
}

// With no project, symbols keep their default value and loading succeeds. Compile and disasm then
// work without project names.
bool LoadSymbols(const std::string& project, qvx::ScriptSymbols* symbols, qvx::CompileErrors* errors) {
  if (project.empty()) return true;
  qvx::GameProject loaded;
  if (!qvx::LoadGameProject(project, &loaded, errors)) return false;
  *symbols = qvx::MakeProjectSymbols(loaded);
  return true;
}

// Only --out matters here, so -o and --project are parsed but ignored. The folder defaults to the
// current one.
int RunBuild(const Arguments& args) {
  if (args.paths.size() != 1) return Usage("build needs one PROJECT");
  qvx::CompileErrors errors;
  std::string out = args.out.empty() ? "." : args.out;
  if (!qvx::BuildProjectIntoFolder(args.paths[0], out, &errors)) return ReportErrors(errors);
  return kExitOk;
}

// The project is loaded before the source is read. A bad project therefore reports its errors even
// if SOURCE is missing.
int RunCompile(const Arguments& args) {
  if (args.paths.size() != 1 || args.output.empty()) return Usage("compile needs SOURCE and -o OUTPUT");
  qvx::CompileErrors errors;
  qvx::ScriptSymbols symbols;
  if (!LoadSymbols(args.project, &symbols, &errors)) return ReportErrors(errors);
  std::string source;
  if (!ReadFile(args.paths[0], &source)) return Fail("cannot read " + args.paths[0]);
  qvx::CompiledScript compiled;
  if (!qvx::CompileScriptSource(source, args.paths[0], symbols, &compiled, &errors)) return ReportErrors(errors);
  std::string_view bytes(reinterpret_cast<const char*>(compiled.file.data()), compiled.file.size());
  if (!WriteFile(args.output, bytes)) return Fail("cannot write " + args.output);
  return kExitOk;
}

int RunDisassemble(const Arguments& args) {
  if (args.paths.size() != 1) return Usage("disasm needs one SCRIPT");
  qvx::CompileErrors errors;
  qvx::ScriptSymbols symbols;
  if (!LoadSymbols(args.project, &symbols, &errors)) return ReportErrors(errors);
  std::string bytes;
  if (!ReadFile(args.paths[0], &bytes)) return Fail("cannot read " + args.paths[0]);
  // Symbols are passed only when a project was named; otherwise the pointer is null.
  qvx::Disassembly listing =
      qvx::DisassembleScriptFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                 args.project.empty() ? nullptr : &symbols);
  // Notes go to standard error, so standard output carries only the source when no -o is given.
  for (const std::string& note : listing.notes)
    std::fprintf(stderr, "qvxc: %s: note: %s\n", args.paths[0].c_str(), note.c_str());
  if (args.output.empty()) {
    std::fwrite(listing.source.data(), 1, listing.source.size(), stdout);
    return kExitOk;
  }
  if (!WriteFile(args.output, listing.source)) return Fail("cannot write " + args.output);
  return kExitOk;
}

}  // namespace

// No command prints usage to standard error with code 2, while help prints it to standard output
// with 0. Options are parsed before the command is checked, so a bad option is reported even for
// an unknown command.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return kExitUsage;
  }
  std::string command = argv[1];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fprintf(stdout, "%s", kUsage);
    return kExitOk;
  }
  Arguments args;
  std::string error;
  if (!ParseArguments(std::vector<std::string>(argv + 2, argv + argc), &args, &error)) return Usage(error);
  if (command == "build") return RunBuild(args);
  if (command == "compile") return RunCompile(args);
  if (command == "disasm") return RunDisassemble(args);
  return Usage("unknown command \"" + command + "\"");
}
