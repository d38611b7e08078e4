/*
 * Turns a parsed script into compiled words in two passes over the syntax tree. Collect runs first
 * and records every label, subroutine and scene entry name anywhere in the tree, so calls and
 * gotos may name things defined later. Emit then writes the records through the member assembler;
 * gotos to labels are patched once all code is written. Errors are gathered instead of stopping at
 * the first, sorted into source order, and any error makes the result false with nothing written
 * to the output. CompileScriptSource parses first and hands the tree to the same generator.
 */
#include "script/compiler/script_codegen.h"

#include <algorithm>
#include <limits>

#include "platform/text_codec.h"
#include "script/command_table.h"
#include "script/compiler/language_tables.h"
#include "script/compiler/script_parser.h"
#include "script/script_assembler.h"

namespace qvx {
namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

// Each instance holds the state of one compilation: the assembler, label positions, pending gotos,
// open loops and the entry name tables.
class CodeGenerator {
 public:
  CodeGenerator(const std::string& fileName, const ScriptSymbols& symbols, CompileErrors* errors)
      : fileName_(fileName), symbols_(symbols), errors_(errors) {}

  bool Generate(const ScriptSyntax& syntax, CompiledScript* out) {
    // The error list may already hold errors from earlier files; only those added from here on
    // decide failure and get sorted.
    size_t errorsBefore = errors_->size();
    for (const auto& statement : syntax.statements) Collect(*statement);
    // Subroutines take the first entries, scene entries the ones after them (from the base on).
    for (size_t i = 0; i < subNames_.size(); ++i) as_.ReserveEntry();
    // Subroutines take table slots 0 .. n-1 and entries follow. With subroutines A and B and entry
    // C, A is 0, B is 1, C is 2, and the base of 2 makes C scene entry 0.
    for (size_t i = 0; i < entryNames_.size(); ++i) as_.ReserveEntry();
    as_.Writer().SetSceneEntryBase(static_cast<int>(subNames_.size()));

    for (const auto& statement : syntax.statements) Emit(*statement);

    // Collect stored -1 for every label, and Emit overwrites it with the label's position; a
    // negative value here means no label record was placed under that name.
    for (const PendingGoto& pending : gotos_) {
      auto found = labels_.find(pending.name);
      if (found == labels_.end() || found->second < 0) {
        Error(pending.location, "unknown label '" + pending.name + "'");
        continue;
      }
      as_.SetJumpTarget(pending.record, found->second);
    }
    // The stable sort keeps errors at the same line and column in the order they were reported.
    // Only errors from this run are sorted, and they all carry this file's name.
    if (errors_->size() != errorsBefore) {
      // Labels are resolved at the end: report in the order of the source.
      std::stable_sort(errors_->begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors_->end(),
                       [](const CompileError& a, const CompileError& b) {
                         return a.location.line != b.location.line ? a.location.line < b.location.line
                                                                   : a.location.column < b.location.column;
                       });
      return false;
    }
    // The plain words are taken first, and the stored file is made from them by
    // ScrambleScriptWords.
    out->words = as_.FinishWords();
    out->file = ScrambleScriptWords(out->words);
    out->subroutines = subNames_;
    out->sceneEntries = entryNames_;
    return true;
  }

 private:
  struct PendingGoto {
    int record;
    std::string name;
    SourceLocation location;
  };
  struct LoopContext {
    int head;
    std::vector<int> breaks;
  };

  void Error(SourceLocation at, std::string message) {
    errors_->push_back(CompileError{fileName_, at, std::move(message)});
  }

  // ---- First pass: the names a script defines ----

  void Collect(const Stmt& s) {
    // A label starts at -1 and gets its position only when Emit reaches it.
    switch (s.kind) {
      case Stmt::Kind::kLabel:
        if (!labels_.emplace(s.name, -1).second) Error(s.location, "label '" + s.name + "' is defined twice");
        break;
      case Stmt::Kind::kSubMarker:
      case Stmt::Kind::kSubBlock:
      case Stmt::Kind::kEntryMarker: {
        bool sub = s.kind != Stmt::Kind::kEntryMarker;
        // Subroutines and entries share one namespace. A repeated name is reported and not added
        // again, so the indices in each kind stay dense.
        if (entryIndex_.count(s.name) != 0) {
          Error(s.location, "'" + s.name + "' is defined twice (subroutines and entries share their names)");
          break;
        }
        std::vector<std::string>& names = sub ? subNames_ : entryNames_;
        // The index counts within its own kind; EntryTableIndex turns it into a table slot.
        entryIndex_[s.name] = {sub, static_cast<int>(names.size())};
        names.push_back(s.name);
        break;
      }
      default:
        break;
    }
    // Recurses into every nested body, so labels, subroutines and entries inside if, while and
    // choice bodies are all script-wide names.
    for (const auto& body : s.bodies) Collect(*body);
    if (s.elseBody) Collect(*s.elseBody);
    for (const auto& statement : s.block) Collect(*statement);
    for (const ChoiceOption& option : s.options) {
      if (option.body) Collect(*option.body);
    }
  }

  // A subroutine's slot is its own index; an entry's slot is offset by the number of subroutines.
  // With 3 subroutines, entry index 1 is slot 4. An unknown name gives -1.
  int EntryTableIndex(const std::string& name) const {
    auto found = entryIndex_.find(name);
    if (found == entryIndex_.end()) return -1;
    return found->second.first ? found->second.second : static_cast<int>(subNames_.size()) + found->second.second;
  }

  // ---- Values ----

  bool CheckInt32(int64_t value, SourceLocation at, const char* what) {
    if (value >= kInt32Min && value <= kInt32Max) return true;
    Error(at, std::string(what) + " " + std::to_string(value) + " is outside -2147483648 .. 2147483647");
    return false;
  }

  // A word written as a number: -2147483648 .. 4294967295.
  bool CheckWord(int64_t value, SourceLocation at) {
    // Accepts either reading of 32 bits: -1 and 4294967295 both become the word 0xFFFFFFFF after
    // the cast.
    if (value >= kInt32Min && value <= kUint32Max) return true;
    Error(at, "word " + std::to_string(value) + " does not fit 32 bits");
    return false;
  }

  bool ResolveVariable(const Expr& e, int* number) {
    // An empty name means the variable was written by number ($N); only the upper bound is checked
    // here. A named variable takes its number from the project's symbols.
    if (e.name.empty()) {
      if (e.number > kMaxVariableNumber) {
        Error(e.location, "variable $" + std::to_string(e.number) + " is above $" + std::to_string(kMaxVariableNumber));
        return false;
      }
      *number = static_cast<int>(e.number);
      return true;
    }
    auto found = symbols_.variables.find(e.name);
    if (found == symbols_.variables.end()) {
      Error(e.location, "unknown variable '" + e.name + "' (variables are declared in the project)");
      return false;
    }
    *number = found->second;
    return true;
  }

  // Appends the expression in postfix order, operands before their operator: "$1 + 2" gives
  // Var(1), Num(2), kAdd. An rpn( ) expression is copied in the order written. The first failing
  // operand stops the walk, and the tokens already appended are left in place.
  bool Tokens(const Expr& e, std::vector<ExprToken>* tokens) {
    switch (e.kind) {
      case Expr::Kind::kNumber:
        if (!CheckInt32(e.number, e.location, "number")) return false;
        tokens->push_back(Num(static_cast<int32_t>(e.number)));
        return true;
      case Expr::Kind::kVariable: {
        int number = 0;
        if (!ResolveVariable(e, &number)) return false;
        tokens->push_back(Var(number));
        return true;
      }
      case Expr::Kind::kWord:
        if (!CheckWord(e.number, e.location)) return false;
        tokens->push_back(ExprToken::Word(static_cast<uint32_t>(e.number)));
        return true;
      case Expr::Kind::kNot:
        if (!Tokens(*e.left, tokens)) return false;
        tokens->push_back(ExprOp::kNot);
        return true;
      case Expr::Kind::kBinary:
        if (!Tokens(*e.left, tokens) || !Tokens(*e.right, tokens)) return false;
        tokens->push_back(e.op);
        return true;
      case Expr::Kind::kRpn:
        for (const Expr::RpnItem& item : e.rpn) {
          if (item.op) {
            tokens->push_back(*item.op);
          } else if (!Tokens(*item.operand, tokens)) {
            return false;
          }
        }
        return true;
    }
    return false;
  }

  // One operand: a single word for a lone number, variable or word( ), else an expression.
  bool Operand(const Expr& e, OperandWords* out) {
    // A lone number, variable or word( ) becomes one operand word, so "7" is as_.Number(7); any
    // other shape, such as "$1 + 2", goes through Tokens into an expression operand.
    switch (e.kind) {
      case Expr::Kind::kNumber:
        if (!CheckInt32(e.number, e.location, "number")) return false;
        *out = as_.Number(static_cast<int32_t>(e.number));
        return true;
      case Expr::Kind::kVariable: {
        int number = 0;
        if (!ResolveVariable(e, &number)) return false;
        *out = as_.Variable(number);
        return true;
      }
      case Expr::Kind::kWord:
        if (!CheckWord(e.number, e.location)) return false;
        *out = as_.Raw(static_cast<uint32_t>(e.number));
        return true;
      default: {
        std::vector<ExprToken> tokens;
        if (!Tokens(e, &tokens)) return false;
        *out = as_.Expression(tokens);
        return true;
      }
    }
  }

  // ---- Statements ----

  int CountRecords(int from, int to) {
    // Steps over records by reading each record's first word as its length. A zero or negative
    // length ends the walk, so a corrupt length cannot loop forever.
    int count = 0;
    for (int p = from; p < to;) {
      int length = static_cast<int>(as_.Writer().GetWord(p));
      if (length <= 0) break;
      p += length;
      ++count;
    }
    return count;
  }

  void EmitBody(const Stmt& body) {
    if (body.kind == Stmt::Kind::kBlock) {
      EmitBlock(body.block);
      return;
    }
    // The one-line form ("if x: stmt") must write exactly one record; a statement that writes none
    // or several is reported, and the words written stay in place.
    int before = as_.Here();
    Emit(body);
    if (CountRecords(before, as_.Here()) != 1) {
      Error(body.location, "the statement after ':' must be a single record (put it in { } instead)");
    }
  }

  void EmitBlock(const StmtList& statements) {
    // BlockStart returns a position that BlockEnd needs back to close the same block, so the two
    // calls must pair up around the statements.
    int start = as_.BlockStart();
    for (const auto& statement : statements) Emit(*statement);
    as_.BlockEnd(start);
  }

  void Emit(const Stmt& s) {
    switch (s.kind) {
      case Stmt::Kind::kLabel:
        labels_[s.name] = as_.Label();
        return;
      case Stmt::Kind::kGoto: {
        // The jump is written with target 0 first. An explicit @position patches it at once; a
        // label target waits in gotos_ until Generate has emitted everything.
        int record = as_.Jump(0);
        if (s.position) {
          if (*s.position > kInt32Max) {
            Error(s.location, "position @" + std::to_string(*s.position) + " is too large");
            return;
          }
          as_.SetJumpTarget(record, static_cast<int>(*s.position));
        } else {
          gotos_.push_back({record, s.name, s.location});
        }
        return;
      }
      case Stmt::Kind::kBreak:
      case Stmt::Kind::kContinue:
        if (loops_.empty()) {
          Error(s.location,
                std::string(s.kind == Stmt::Kind::kBreak ? "'break'" : "'continue'") + " outside a while loop");
          return;
        }
        // The loop head is already known, so continue jumps to it directly. The end of the loop is
        // not known yet, so each break jump is kept and patched when the loop closes.
        if (s.kind == Stmt::Kind::kContinue) {
          as_.Jump(loops_.back().head);
        } else {
          loops_.back().breaks.push_back(as_.Jump(0));
        }
        return;
      case Stmt::Kind::kIf:
        for (size_t i = 0; i < s.conditions.size(); ++i) {
          OperandWords condition;
          // A bad condition is already reported; the number 0 lets emission go on so later
          // statements are still checked, and nothing is returned because an error exists.
          if (!Operand(*s.conditions[i], &condition)) condition = as_.Number(0);
          if (i == 0) {
            as_.If(condition);
          } else {
            as_.ElseIf(condition);
          }
          EmitBody(*s.bodies[i]);
        }
        if (s.elseBody) {
          as_.Else();
          EmitBody(*s.elseBody);
        }
        return;
      case Stmt::Kind::kWhile: {
        OperandWords condition;
        if (!Operand(*s.conditions[0], &condition)) condition = as_.Number(0);
        // The loop is laid out as the Loop record, a block holding the body, a jump back to the
        // head, then the block end. The breaks are patched to the position after the block end,
        // which is the first word past the loop.
        int head = as_.Loop(condition);
        int start = as_.BlockStart();
        loops_.push_back({head, {}});
        // The body is emitted statement by statement rather than through EmitBody, so the
        // one-record rule of the ':' form does not apply to while.
        for (const auto& statement : s.bodies[0]->block) Emit(*statement);
        as_.Jump(head);
        as_.BlockEnd(start);
        for (int record : loops_.back().breaks) as_.SetJumpTarget(record, as_.Here());
        // The loop's context is removed only after its breaks are patched, so a break in a nested
        // loop always binds to the innermost loop.
        loops_.pop_back();
        return;
      }
      case Stmt::Kind::kBlock:
        EmitBlock(s.block);
        return;
      case Stmt::Kind::kSubMarker:
      case Stmt::Kind::kEntryMarker:
        PlaceEntry(s);
        return;
      case Stmt::Kind::kSubBlock: {
        PlaceEntry(s);
        const StmtList& body = s.bodies[0]->block;
        for (const auto& statement : body) Emit(*statement);
        // A Return is added unless the last top-level statement is already a return; a return
        // inside a trailing if still gets one added after it.
        if (body.empty() || body.back()->kind != Stmt::Kind::kReturn) as_.Return();
        return;
      }
      case Stmt::Kind::kCall: {
        // EntryTableIndex covers both kinds, so a scene entry can be called as well as a
        // subroutine.
        int index = EntryTableIndex(s.name);
        if (index < 0) {
          Error(s.location, "unknown subroutine '" + s.name + "'");
          return;
        }
        as_.Call(index);
        return;
      }
      case Stmt::Kind::kReturn:
        as_.Return();
        return;
      case Stmt::Kind::kControl:
        as_.Yield(s.code);  // a control record without operands
        return;
      case Stmt::Kind::kCallScript:
      case Stmt::Kind::kJumpScript:
        // CheckScriptName has already reported the reason, so the statement is skipped without
        // writing a record.
        if (!CheckScriptName(s)) return;
        if (s.kind == Stmt::Kind::kCallScript) {
          as_.CallScript(s.name, s.code);
        } else {
          as_.JumpScript(s.name);
        }
        return;
      case Stmt::Kind::kSystem:
      case Stmt::Kind::kFunction:
        EmitCall(s);
        return;
      case Stmt::Kind::kExpression: {
        OperandWords operand;
        if (Operand(*s.expression, &operand)) as_.Statement(operand);
        return;
      }
      case Stmt::Kind::kMessage:
        EmitMessage(s);
        return;
      case Stmt::Kind::kWait:
        if (CheckInt32(s.values[0], s.valueLocations[0], "wait")) as_.Wait(static_cast<int32_t>(s.values[0]));
        return;
      case Stmt::Kind::kTransition: {
        std::vector<int32_t> values;
        for (size_t i = 0; i < s.values.size(); ++i) {
          // The first value outside the 32-bit signed range abandons the whole transition, and no
          // record is written.
          if (!CheckInt32(s.values[i], s.valueLocations[i], "value")) return;
          values.push_back(static_cast<int32_t>(s.values[i]));
        }
        as_.Transition(values);
        return;
      }
      case Stmt::Kind::kChoice:
        EmitChoice(s);
        return;
      case Stmt::Kind::kCase:
        // Case values are limited to the signed 16-bit range, -32768 .. 32767.
        if (s.values[0] < -32768 || s.values[0] > 32767) {
          Error(s.valueLocations[0], "case value " + std::to_string(s.values[0]) + " is outside -32768 .. 32767");
          return;
        }
        as_.Case(static_cast<int>(s.values[0]));
        return;
      case Stmt::Kind::kCommand:
        EmitCommand(s);
        return;
      case Stmt::Kind::kRecord:
      case Stmt::Kind::kData: {
        std::vector<uint32_t> words;
        for (size_t i = 0; i < s.values.size(); ++i) {
          if (!CheckWord(s.values[i], s.valueLocations[i])) return;
          words.push_back(static_cast<uint32_t>(s.values[i]));
        }
        // data writes its words as they stand. record passes words[0] and words[1] to AppendRecord
        // and the rest as its operands, so a record statement must carry at least two values.
        if (s.kind == Stmt::Kind::kData) {
          as_.Writer().AppendWords(words);
        } else {
          as_.Writer().AppendRecord(words[0], words[1], std::span<const uint32_t>(words).subspan(2));
        }
        return;
      }
      case Stmt::Kind::kNop:
        as_.NoOperation();
        return;
    }
  }

  void PlaceEntry(const Stmt& s) {
    int index = EntryTableIndex(s.name);
    // Points the name's table slot at the current position; a name Collect never recorded writes
    // nothing.
    if (index >= 0) as_.Writer().SetEntry(index, as_.Here());
  }

  bool CheckScriptName(const Stmt& s) {
    if (!IsPlainScriptName(s.name)) {
      Error(s.location, "a script name is a file name in spt, without '\\', '/' or ':'");
      return false;
    }
    // The check runs only when the project supplies a script list. Names are compared in CP932, as
    // stored, and turned into UTF-8 only for the message.
    if (symbols_.checkScriptNames && symbols_.scripts.count(s.name) == 0) {
      Error(s.location, "script \"" + Cp932ToUtf8(s.name) + "\" is not in the project");
      return false;
    }
    return true;
  }

  void EmitCall(const Stmt& s) {
    bool system = s.kind == Stmt::Kind::kSystem;
    int32_t key = 0;
    // A callee written as a number is used as its key directly; a callee written as a name must be
    // declared in the project's function or command table.
    if (s.callee.number) {
      if (!CheckInt32(*s.callee.number, s.callee.location, system ? "command key" : "function id")) return;
      key = static_cast<int32_t>(*s.callee.number);
    } else {
      const std::map<std::string, int>& table = system ? symbols_.commands : symbols_.functions;
      auto found = table.find(s.callee.name);
      if (found == table.end()) {
        Error(s.callee.location, std::string("unknown ") + (system ? "system command" : "function") + " '" +
                                     s.callee.name + "' (declare it in the project)");
        return;
      }
      key = found->second;
    }
    // A call takes at most 256 arguments; more is an error and nothing is written.
    if (s.args.size() > 256) {
      Error(s.location, "more than 256 arguments");
      return;
    }
    std::vector<OperandWords> args;
    for (const auto& arg : s.args) {
      OperandWords operand;
      // The first argument that fails abandons the call, so no record is written with arguments
      // missing.
      if (!Operand(*arg, &operand)) return;
      args.push_back(std::move(operand));
    }
    if (system) {
      as_.SystemCall(key, args);
    } else {
      as_.Function(key, args);
    }
  }

  void EmitMessage(const Stmt& s) {
    // Unnumbered messages count on from the last one: two plain messages get 1 and 2, then "msg
    // 10" resets the count, and the next plain message gets 11.
    int32_t number = nextMessage_;
    if (s.number) {
      if (!CheckInt32(*s.number, s.location, "message number")) return;
      number = static_cast<int32_t>(*s.number);
    }
    // At 2147483647 the counter stops instead of overflowing, so every later unnumbered message
    // reuses that number.
    nextMessage_ = number == kInt32Max ? number : number + 1;
    std::optional<int32_t> cutIn;
    if (s.cutIn) {
      if (!CheckInt32(*s.cutIn, s.valueLocations[0], "cut-in character")) return;
      cutIn = static_cast<int32_t>(*s.cutIn);
    }
    // A speaker becomes the first line of the text, joined to it by CR LF.
    std::string text = s.speaker ? *s.speaker + "\r\n" + s.text : s.text;
    as_.Message(s.messageKind, text, number, cutIn);
  }

  void EmitChoice(const Stmt& s) {
    // The word the game reads as the time limit in ms (0: none; -n: variable n).
    int32_t id = 0;
    if (s.number) {
      if (!CheckInt32(*s.number, s.location, "choice time limit")) return;
      id = static_cast<int32_t>(*s.number);
    }
    int32_t defaultChoice = 0;
    if (s.defaultChoice) {
      if (!CheckInt32(*s.defaultChoice, s.location, "default choice")) return;
      defaultChoice = static_cast<int32_t>(*s.defaultChoice);
    }
    std::vector<std::string> options;
    for (const ChoiceOption& option : s.options) options.push_back(option.text);
    std::vector<std::string> leading;
    // Each question line gets the mark byte in front, because the choice mode drops the first byte
    // of every leading text.
    for (const std::string& ask : s.asks) leading.push_back(std::string(1, kChoiceLeadingTextMark) + ask);
    as_.Choice(options, id, defaultChoice, leading);
    // A structured choice is followed by a block of cases numbered from 1 in option order: three
    // options give case 1, 2 and 3.
    if (!s.structured) return;
    int start = as_.BlockStart();
    for (size_t i = 0; i < s.options.size(); ++i) {
      as_.Case(static_cast<int>(i + 1));
      EmitBody(*s.options[i].body);
    }
    as_.BlockEnd(start);
  }

  void EmitCommand(const Stmt& s) {
    const std::vector<Stmt::CommandArg>& args = s.commandArgs;
    // Checks that every argument from `from` to the end is a number in the 32-bit signed range and
    // appends it to `out`. It reports only the first failure and returns false at once.
    auto numbers = [&](size_t from, std::vector<int32_t>* out) {
      for (size_t i = from; i < args.size(); ++i) {
        if (args[i].isText) {
          Error(args[i].location, "expected a number here, not a string");
          return false;
        }
        if (!CheckInt32(args[i].value, args[i].location, "value")) return false;
        out->push_back(static_cast<int32_t>(args[i].value));
      }
      return true;
    };
    // An index past the last argument is reported at the statement itself, since there is no
    // argument location to point at.
    auto text = [&](size_t i) {
      if (i >= args.size() || !args[i].isText) {
        Error(i < args.size() ? args[i].location : s.location, "expected a string here");
        return false;
      }
      return true;
    };
    // A command written by its name has a row; one written by its code takes its words as they stand.
    const ScriptCommand* row = s.namedCommand ? FindScriptCommand(s.code) : nullptr;
    auto count = [&](size_t n, const char* form) {
      if (args.size() == n) return true;
      Error(s.location, "'cmd " + std::string(row != nullptr ? row->name : "") + "' takes " + form);
      return false;
    };
    CommandShape shape = row != nullptr ? row->shape : CommandShape::kRaw;
    switch (shape) {
      case CommandShape::kNone:
        if (count(0, "no arguments")) as_.Command(s.code);
        return;
      case CommandShape::kValue: {
        std::vector<int32_t> values;
        // The single number is stored as its 32-bit pattern, so -1 becomes 0xFFFFFFFF.
        if (count(1, "one number") && numbers(0, &values)) as_.Command(s.code, {static_cast<uint32_t>(values[0])});
        return;
      }
      case CommandShape::kValueList: {
        std::vector<int32_t> values;
        if (numbers(0, &values)) as_.CommandValues(s.code, values);
        return;
      }
      case CommandShape::kLayerAndName: {
        std::vector<int32_t> layer;
        if (!count(2, "a layer and a name (cmd NAME layer, \"name\")")) return;
        if (args[0].isText) {
          Error(args[0].location, "expected the layer number here");
          return;
        }
        if (!text(1) || !CheckInt32(args[0].value, args[0].location, "layer")) return;
        as_.CommandLayerName(s.code, static_cast<int32_t>(args[0].value), args[1].text);
        return;
      }
      case CommandShape::kName:
        if (count(1, "one string") && text(0)) as_.CommandName(s.code, args[0].text);
        return;
      case CommandShape::kNamedValueList: {
        std::vector<int32_t> values;
        // The first argument must be text, and every argument after it a number.
        if (!text(0) || !numbers(1, &values)) return;
        as_.Voice(args[0].text, values);
        return;
      }
      case CommandShape::kRaw: {
        std::vector<uint32_t> words;
        // Raw words accept both signed and unsigned values through CheckWord; a string anywhere
        // stops the command.
        for (const Stmt::CommandArg& arg : args) {
          if (arg.isText) {
            Error(arg.location, "a command given by its code takes numbers only (its words as they stand)");
            return;
          }
          if (!CheckWord(arg.value, arg.location)) return;
          words.push_back(static_cast<uint32_t>(arg.value));
        }
        as_.Command(s.code, words);
        return;
      }
    }
  }

  // Both are references to the caller's objects, which must outlive the generator;
  // CompileScriptSyntax keeps the generator local to the call.
  const std::string& fileName_;
  const ScriptSymbols& symbols_;
  CompileErrors* errors_;
  ScriptAssembler as_;
  std::map<std::string, int> labels_;  // name -> position of the label record (-1 until emitted)
  std::vector<PendingGoto> gotos_;
  std::vector<LoopContext> loops_;
  std::vector<std::string> subNames_;
  std::vector<std::string> entryNames_;
  std::map<std::string, std::pair<bool, int>> entryIndex_;  // name -> (subroutine, index in its kind)
  // The first unnumbered message of a script is number 1.
  int32_t nextMessage_ = 1;
};

}  // namespace

bool IsPlainScriptName(std::string_view name) {
  // Skips the byte after a CP932 lead byte, so a second byte equal to '\' inside a double-byte
  // character is not taken as a separator. A lead byte as the last byte simply ends the scan.
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsCp932LeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

bool CompileScriptSyntax(const ScriptSyntax& syntax, const std::string& fileName, const ScriptSymbols& symbols,
                         CompiledScript* out, CompileErrors* errors) {
  CodeGenerator generator(fileName, symbols, errors);
  return generator.Generate(syntax, out);
}

bool CompileScriptSource(std::string_view source, const std::string& fileName, const ScriptSymbols& symbols,
                         CompiledScript* out, CompileErrors* errors) {
  ScriptSyntax syntax;
  CompileError error;
  // The parser stops at its first error, so a syntax error gives one entry and code generation
  // does not run.
  if (!ParseScript(source, fileName, &syntax, &error)) {
    errors->push_back(error);
    return false;
  }
  return CompileScriptSyntax(syntax, fileName, symbols, out, errors);
}

}  // namespace qvx
