/*
 * Turns a text input script into timed input actions, and key names into Windows virtual-key
 * codes. Each line holds a frame number, a verb and its arguments, and '#' starts a comment.
 * ParseInputScript checks lines in order and keeps frames from going backwards. On the first bad
 * line it returns no actions and an error naming that line.
 */
#include "shell/input_script.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/text_codec.h"
#include "platform/win_messages.h"

namespace qvx {
namespace {

bool ParseInt(const std::string& text, int64_t* out) {
  // The whole text must be a number: "12x" and "" fail, and from_chars takes no leading '+'.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return error == std::errc() && end == text.data() + text.size();
}

int ButtonFromName(const std::string& name) {
  std::string n = ToLowerAscii(name);
  // Case is ignored, and an omitted button means left.
  if (n.empty() || n == "left") return 0;
  if (n == "right") return 1;
  if (n == "middle") return 2;
  return -1;
}

}  // namespace

int VirtualKeyFromName(const std::string& rawName) {
  std::string name = ToLowerAscii(rawName);
  // A single letter or digit is its own uppercase character code; for example, "a" gives 'A' (65)
  // and "5" gives '5'.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return std::toupper(static_cast<unsigned char>(name[0]));
  }
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int64_t n = 0;
    // "f1" to "f24" count up from VK_F1. "f0", "f25" or "f1x" give -1.
    if (ParseInt(name.substr(1), &n) && n >= 1 && n <= 24) return win::VK_F1 + static_cast<int>(n) - 1;
    return -1;
  }
  if (name.size() == 4 && name.rfind("num", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[3]))) {
    // "num0" to "num9" give the numeric keypad keys. Longer names such as "nummul" go to the
    // table.
    return win::VK_NUMPAD0 + (name[3] - '0');
  }
  struct Named {
    const char* name;
    int key;
  };
  static const Named kNames[] = {
      {"enter", win::VK_RETURN},   {"return", win::VK_RETURN},   {"escape", win::VK_ESCAPE},
      {"esc", win::VK_ESCAPE},     {"space", win::VK_SPACE},     {"tab", win::VK_TAB},
      {"backspace", win::VK_BACK}, {"up", win::VK_UP},           {"down", win::VK_DOWN},
      {"left", win::VK_LEFT},      {"right", win::VK_RIGHT},     {"pageup", win::VK_PRIOR},
      {"pagedown", win::VK_NEXT},  {"home", win::VK_HOME},       {"end", win::VK_END},
      {"insert", win::VK_INSERT},  {"delete", win::VK_DELETE},   {"shift", win::VK_SHIFT},
      {"ctrl", win::VK_CONTROL},   {"alt", win::VK_MENU},        {"nummul", win::VK_MULTIPLY},
      {"numadd", win::VK_ADD},     {"numsub", win::VK_SUBTRACT}, {"numdiv", win::VK_DIVIDE},
      {"numdot", win::VK_DECIMAL},
  };
  for (const Named& n : kNames) {
    if (name == n.name) return n.key;
  }
  // Unknown names give -1.
  return -1;
}

InputScript ParseInputScript(const std::string& text) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  int64_t lastFrame = 0;
  // On the first error all collected actions are dropped, and the message starts with the 1-based
  // line number.
  auto fail = [&](const std::string& what) {
    script.actions.clear();
    script.error = "line " + std::to_string(lineNumber) + ": " + what;
    return script;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    // A trailing carriage return from CRLF text is removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t hash = line.find('#');
    // With no '#', npos keeps the whole line. Blank or comment-only lines then yield no word and
    // are skipped.
    std::string content = line.substr(0, hash);
    std::istringstream words(content);
    std::string frameText, verb;
    if (!(words >> frameText)) continue;
    InputAction action;
    if (!ParseInt(frameText, &action.frame) || action.frame < 1) return fail("a frame number (1 or more) comes first");
    // Equal frames are allowed, so several actions may share one frame in file order.
    if (action.frame < lastFrame) return fail("frames must not go backwards");
    lastFrame = action.frame;
    if (!(words >> verb)) return fail("an action must follow the frame number");
    verb = ToLowerAscii(verb);
    std::vector<std::string> args;
    if (verb == "text") {
      // Typed text keeps '#' characters: take the raw line after the verb.
      size_t verbAt = line.find_first_not_of(' ', line.find(frameText) + frameText.size());
      size_t textAt = line.find_first_not_of(' ', verbAt + 4);
      std::string raw = textAt == std::string::npos ? "" : line.substr(textAt);
      std::optional<std::string> cp932 = Utf8ToCp932(raw);
      if (!cp932) return fail("the text has a character with no CP932 form");
      action.kind = InputAction::Kind::kText;
      action.text = *cp932;
      script.actions.push_back(action);
      continue;
    }
    for (std::string word; words >> word;) args.push_back(word);
    auto needPoint = [&](size_t extra) -> bool {
      int64_t x = 0, y = 0;
      // extra is how many arguments may follow X and Y: move takes exactly two, while click, press
      // and release take at most three. Both coordinates must fit in -32768..32767.
      if (args.size() < 2 || args.size() > 2 + extra || !ParseInt(args[0], &x) || !ParseInt(args[1], &y)) return false;
      if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
      action.x = static_cast<int>(x);
      action.y = static_cast<int>(y);
      return true;
    };
    if (verb == "move") {
      if (!needPoint(0)) return fail("move needs X Y");
      action.kind = InputAction::Kind::kMove;
    } else if (verb == "click" || verb == "press" || verb == "release") {
      if (!needPoint(1)) return fail(verb + " needs X Y and an optional button");
      action.button = ButtonFromName(args.size() > 2 ? args[2] : "");
      if (action.button < 0) return fail("the button is left, right or middle");
      action.kind = verb == "click"   ? InputAction::Kind::kClick
                    : verb == "press" ? InputAction::Kind::kPress
                                      : InputAction::Kind::kRelease;
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      if (args.size() != 1) return fail(verb + " needs one key name");
      // alt+enter is accepted only by key, where it becomes Return with Alt held. With keydown or
      // keyup it fails as an unknown key name.
      if (ToLowerAscii(args[0]) == "alt+enter" && verb == "key") {
        action.kind = InputAction::Kind::kSysKey;
        action.key = win::VK_RETURN;
      } else {
        action.key = VirtualKeyFromName(args[0]);
        if (action.key < 0) return fail("unknown key name '" + args[0] + "'");
        action.kind = verb == "key"       ? InputAction::Kind::kKey
                      : verb == "keydown" ? InputAction::Kind::kKeyDown
                                          : InputAction::Kind::kKeyUp;
      }
    } else if (verb == "wheel") {
      int64_t steps = 0;
      // For example, "wheel -3" is accepted, but 0 and anything beyond ±100 are not.
      if (args.size() != 1 || !ParseInt(args[0], &steps) || steps == 0 || steps < -100 || steps > 100) {
        return fail("wheel needs a step count from -100 to 100, not 0");
      }
      action.kind = InputAction::Kind::kWheel;
      action.steps = static_cast<int>(steps);
    } else {
      return fail("unknown action '" + verb + "'");
    }
    script.actions.push_back(action);
  }
  return script;
}

}  // namespace qvx
