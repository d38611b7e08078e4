#include "shell/command_line.h"

#include <charconv>

namespace qvx {
namespace {

bool ParseCount(const std::string& text, int64_t* out) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
  *out = value;
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: qvx [options] [GAME_DIR]\n"
         "Plays the game in GAME_DIR (default: the current folder).\n"
         "\n"
         "options:\n"
         "  --headless     run without a display (virtual clock, no window)\n"
         "  --frames N     stop after N frames, closing the game normally\n"
         "  --input FILE   feed scripted input (headless; format in docs/headless-runs.md)\n"
         "  --shot N:FILE.png\n"
         "                 save the presented screen after frame N as PNG (headless; repeatable)\n"
         "  --dump-state FILE\n"
         "                 write a JSON summary of the game state when the game ends\n"
         "  --trace-script print each script statement as it runs (layer, script, position, what)\n"
         "  --integer-scale\n"
         "                 scale the game screen by whole numbers only\n"
         "  -h, --help     show this text\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  bool folderSeen = false;
  auto fail = [&](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      result.options.help = true;
    } else if (arg == "--trace-script") {
      result.options.traceScript = true;
    } else if (arg == "--integer-scale") {
      result.options.integerScale = true;
    } else if (arg == "--headless") {
      result.options.headless = true;
    } else if (arg == "--frames") {
      if (i + 1 >= args.size()) return fail("--frames needs a number of frames");
      if (!ParseCount(args[++i], &result.options.frames)) return fail("--frames needs a positive whole number, not '" + args[i] + "'");
    } else if (arg == "--input" || arg == "--shot" || arg == "--dump-state") {
      if (i + 1 >= args.size()) return fail(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--input") {
        result.options.inputFile = value;
      } else if (arg == "--shot") {
        size_t colon = value.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
          return fail("--shot takes FRAME:FILE.png, not '" + value + "'");
        }
        result.options.shots.push_back(value);
      } else {
        result.options.dumpStatePath = value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + arg + "'");
    } else {
      if (folderSeen) return fail("only one game folder can be given");
      result.options.gameFolder = arg;
      folderSeen = true;
    }
  }
  if (!result.options.headless && (!result.options.inputFile.empty() || !result.options.shots.empty())) {
    return fail("--input and --shot need --headless");
  }
  return result;
}

}  // namespace qvx
