// The commands of qvxpack. Each command lives in its own file and is listed once in the table in
// main.cpp; the dispatcher handles the usage text and exit codes.
#pragma once

#include <string>
#include <vector>

namespace qvxpack {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  const char* arguments;  // shown after the name in the usage text
  const char* summary;    // one line
  // Runs with the arguments after the command name; returns an exit code. Bad arguments are
  // answered with UsageError.
  int (*run)(const std::vector<std::string>& args);
};

// Prints "qvxpack COMMAND: message" and the command's usage line; returns kExitUsage.
int UsageError(const Command& command, const std::string& message);
// Prints "qvxpack COMMAND: message"; returns kExitFailure.
int Failure(const Command& command, const std::string& message);

// The commands (one line each).
extern const Command kListCommand;
extern const Command kDwqCommand;
extern const Command kPackCommand;
extern const Command kToPngCommand;
extern const Command kPackListCommand;
extern const Command kVawCommand;
extern const Command kUnvawCommand;
extern const Command kWgqCommand;
extern const Command kUnwgqCommand;
extern const Command kVoicePackCommand;
extern const Command kUnvoiceCommand;
extern const Command kSysfileCommand;
extern const Command kSlotCommand;
extern const Command kMftCommand;
extern const Command kUnmftCommand;
extern const Command kPictogramsCommand;

}  // namespace qvxpack
