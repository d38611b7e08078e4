// qvxpack: turns readable sources into the files a game folder holds.
//   qvxpack COMMAND ARGS...
// Exit codes: 0 done, 1 the command failed, 2 bad usage.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"

namespace qvxpack {
namespace {

// Every command, in the order the usage text lists them.
const Command* const kCommands[] = {
    &kListCommand,  &kDwqCommand, &kPackCommand,  &kToPngCommand,      &kPackListCommand, &kVawCommand,
    &kUnvawCommand, &kWgqCommand, &kUnwgqCommand, &kVoicePackCommand,  &kUnvoiceCommand,  &kSysfileCommand,
    &kSlotCommand,  &kMftCommand, &kUnmftCommand, &kPictogramsCommand,
};

// Help sends this to stdout. Errors send it to stderr.
void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: qvxpack COMMAND ARGS...\n\ncommands:\n");
  for (const Command* command : kCommands) {
    std::fprintf(out, "  %s %s\n      %s\n", command->name, command->arguments, command->summary);
  }
  std::fprintf(out, "\n  help    show this text\n\nexit codes: 0 done, 1 failed, 2 bad usage\n");
}

// Linear search by exact name; an unknown name gives nullptr.
const Command* FindCommand(std::string_view name) {
  for (const Command* command : kCommands) {
    if (name == command->name) return command;
  }
  return nullptr;
}

}  // namespace

// Both error helpers write to stderr, so stdout keeps only a command's normal output.
int UsageError(const Command& command, const std::string& message) {
  std::fprintf(stderr, "qvxpack %s: %s\nusage: qvxpack %s %s\n", command.name, message.c_str(), command.name,
               command.arguments);
  return kExitUsage;
}

int Failure(const Command& command, const std::string& message) {
  std::fprintf(stderr, "qvxpack %s: %s\n", command.name, message.c_str());
  return kExitFailure;
}

}  // namespace qvxpack

int main(int argc, char** argv) {
  using namespace qvxpack;
  // Without a command name, the usage goes to stderr and the exit code is kExitUsage.
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  std::string_view name = argv[1];
  // These three spellings are the only ones that print help and exit with kExitOk.
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(stdout);
    return kExitOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    std::fprintf(stderr, "qvxpack: unknown command \"%s\"\n\n", argv[1]);
    PrintUsage(stderr);
    return kExitUsage;
  }
  // The program path and the command name are dropped, so each command sees only its own
  // arguments.
  std::vector<std::string> args(argv + 2, argv + argc);
  return command->run(args);
}
