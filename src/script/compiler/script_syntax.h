// The syntax tree of a qvx script source, as the parser builds it and the code generator reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/compiler/source_text.h"
#include "script/script_assembler.h"

namespace qvx {

struct Expr {
  enum class Kind {
    kNumber,    // a literal (encoded as a literal, a 16-bit literal or a constant)
    kVariable,  // a named variable (resolved through the project) or $N
    kWord,      // word(N): an operand word as it stands
    kNot,       // !a (0xA0 '!')
    kBinary,    // a OP b
    kRpn,       // rpn(...): tokens in reverse Polish order as written
  };
  Kind kind = Kind::kNumber;
  SourceLocation location;
  int64_t number = 0;           // kNumber value, kWord word, kVariable number when given as $N
  std::string name;             // kVariable: the name (empty for $N)
  ExprOp op = ExprOp::kAssign;  // kBinary
  std::unique_ptr<Expr> left;   // kNot: the operand; kBinary: the left side
  std::unique_ptr<Expr> right;
  // kRpn: each item is an operand (an Expr of kind kNumber, kVariable or kWord) or an operator.
  struct RpnItem {
    std::unique_ptr<Expr> operand;
    std::optional<ExprOp> op;
  };
  std::vector<RpnItem> rpn;
};

struct Stmt;
using StmtList = std::vector<std::unique_ptr<Stmt>>;

// A name or a number given with '#': functions, system commands.
struct NameOrNumber {
  std::string name;
  std::optional<int64_t> number;
  SourceLocation location;
};

struct ChoiceOption {
  std::string text;  // CP932
  SourceLocation location;
  std::unique_ptr<Stmt> body;  // a block, or one simple statement
};

struct Stmt {
  enum class Kind {
    kLabel,  // name:
    kGoto,   // goto name / goto @N
    kBreak,
    kContinue,
    kIf,  // if / elif / else
    kWhile,
    kBlock,        // { ... }
    kSubMarker,    // sub name:
    kSubBlock,     // sub name { ... }
    kEntryMarker,  // entry name:
    kCall,         // call name
    kReturn,
    kControl,     // end restart|title|scene|script, yield, yield alt: a control record without operands
    kCallScript,  // call_script [alt] "name"
    kJumpScript,  // jump_script "name"
    kSystem,      // system name(args)
    kFunction,    // func name(args)
    kExpression,
    kMessage,  // msg / fullmsg / addmsg
    kWait,
    kTransition,
    kChoice,
    kCase,
    kCommand,  // cmd ...
    kRecord,   // record CLASS, CODE, words...
    kData,     // data words...
    kNop,
  };
  Kind kind = Kind::kNop;
  SourceLocation location;
  std::string name;                 // label, goto target, sub, entry, call target, script name (CP932)
  std::optional<int64_t> position;  // goto @N
  uint32_t code = 0;                // kControl code, kCallScript code, kCommand code
  bool alt = false;

  // kIf: conditions[i] guards bodies[i]; elseBody when there is an else.
  std::vector<std::unique_ptr<Expr>> conditions;
  std::vector<std::unique_ptr<Stmt>> bodies;
  std::unique_ptr<Stmt> elseBody;
  // kWhile: conditions[0] and bodies[0]. kSubBlock: bodies[0].
  StmtList block;  // kBlock statements

  NameOrNumber callee;                      // kSystem, kFunction
  std::vector<std::unique_ptr<Expr>> args;  // kSystem, kFunction
  std::unique_ptr<Expr> expression;         // kExpression

  // kMessage
  int messageKind = 1;
  std::optional<int64_t> number;       // #N; kChoice: the time limit (limit N / id N)
  std::optional<std::string> speaker;  // CP932
  std::string text;                    // CP932: message text, command text or name
  std::optional<int64_t> cutIn;

  // kWait, kTransition, kCase values; kRecord/kData words (kRecord: class and code first)
  std::vector<int64_t> values;
  std::vector<SourceLocation> valueLocations;
  // kCommand: the arguments as written (numbers and strings)
  struct CommandArg {
    bool isText = false;
    int64_t value = 0;
    std::string text;  // CP932
    SourceLocation location;
  };
  std::vector<CommandArg> commandArgs;
  bool namedCommand = false;  // cmd NAME (else cmd CODE: the words as they stand)

  // kChoice
  std::optional<int64_t> defaultChoice;
  std::vector<std::string> asks;  // CP932
  std::vector<ChoiceOption> options;
  bool structured = false;  // options with bodies inside { }
};

// A parsed script.
struct ScriptSyntax {
  StmtList statements;
};

}  // namespace qvx
