/*
 * Turns script source into a tree of statements and expressions by recursive descent over the
 * tokens. ParseScript tokenizes, wraps the tokens in a TokenCursor and runs a Parser. The cursor's
 * helpers read single numbers, strings and names and keep only the first error, which ParseScript
 * copies out when parsing fails. Parser chooses how to parse each statement from its first word. A
 * shared lastWasBlock_ flag tells ParseStatementInList whether the statement already ended with
 * '}' or ':' or still needs a line end. Expressions are parsed by precedence over the binary
 * operator table, with one depth counter shared by blocks and expressions that bounds recursion.
 */
#include "script/compiler/script_parser.h"

#include "script/command_table.h"
#include "script/compiler/language_tables.h"

namespace qvx {

// ---- TokenCursor ---------------------------------------------------------------------------------

std::string DescribeToken(const Token& token) {
  // Builds the "found ..." part of error messages: identifiers and punctuation are quoted, and
  // prefixed tokens are shown with their prefix, so a kVariable token with number 3 reads "$3".
  switch (token.kind) {
    case TokenKind::kEnd:
      return "the end of the file";
    case TokenKind::kNewline:
      return "the end of the statement";
    case TokenKind::kIdentifier:
      return "'" + token.text + "'";
    case TokenKind::kNumber:
      return "number " + std::to_string(token.number);
    case TokenKind::kString:
      return "a string";
    case TokenKind::kVariable:
      return "$" + std::to_string(token.number);
    case TokenKind::kHash:
      return "#" + std::to_string(token.number);
    case TokenKind::kAt:
      return "@" + std::to_string(token.number);
    case TokenKind::kPunct:
      return "'" + token.text + "'";
  }
  // Reached only for a value outside the listed kinds.
  return "?";
}

bool TokenCursor::Fail(SourceLocation at, std::string message) {
  // Only the first failure is recorded; any later Fail or Expected call leaves the stored file,
  // location and message untouched but still returns false.
  if (!failed_) {
    failed_ = true;
    error_.file = fileName_;
    error_.location = at;
    error_.message = std::move(message);
  }
  return false;
}

bool TokenCursor::Fail(const Token& at, std::string message) { return Fail(at.location, std::move(message)); }

bool TokenCursor::Expected(std::string_view what) {
  return Fail(Peek(), "expected " + std::string(what) + ", found " + DescribeToken(Peek()));
}

bool TokenCursor::ExpectPunct(std::string_view text) {
  if (!IsPunct(text)) return Expected("'" + std::string(text) + "'");
  Take();
  return true;
}

bool TokenCursor::ExpectWord(std::string_view word) {
  if (!IsWord(word)) return Expected("'" + std::string(word) + "'");
  Take();
  return true;
}

// Only checks and does not consume the statement end; the SkipNewlines call in the enclosing list
// loop takes it.
bool TokenCursor::ExpectStatementEnd() {
  if (!AtStatementEnd()) return Expected("the end of the statement (a new line or ';')");
  return true;
}

bool TokenCursor::ParseInteger(int64_t* value, SourceLocation* location) {
  SourceLocation at = Peek().location;
  bool negative = false;
  // A leading '-' token is folded into the value, so "- 5" and "-5" both give -5, and the reported
  // location is that of the sign.
  if (IsPunct("-")) {
    Take();
    negative = true;
  }
  if (Peek().kind != TokenKind::kNumber) return Expected("a number");
  int64_t number = Take().number;
  *value = negative ? -number : number;
  if (location != nullptr) *location = at;
  return true;
}

bool TokenCursor::ParseString(std::string* bytes, SourceLocation* location) {
  if (Peek().kind != TokenKind::kString) return Expected("a string");
  if (location != nullptr) *location = Peek().location;
  *bytes = Take().text;
  return true;
}

bool TokenCursor::ParseIdentifier(std::string* name, SourceLocation* location) {
  if (Peek().kind != TokenKind::kIdentifier) return Expected("a name");
  // Every name read through this helper (labels, subroutines, entries, goto and call targets,
  // callees) must not be a reserved word.
  if (IsReservedWord(Peek().text)) return Fail(Peek(), "'" + Peek().text + "' is a reserved word and cannot be a name");
  if (location != nullptr) *location = Peek().location;
  *name = Take().text;
  return true;
}

// ---- Script parser -------------------------------------------------------------------------------

namespace {

class Parser {
 public:
  explicit Parser(TokenCursor& cursor) : in_(cursor) {}

  // At the top level the file ends only at kEnd, and a '}' has no open block to close.
  bool ParseFile(StmtList* statements) {
    for (;;) {
      in_.SkipNewlines();
      if (in_.Peek().kind == TokenKind::kEnd) return true;
      if (in_.IsPunct("}")) return in_.Fail(in_.Peek(), "'}' without a matching '{'");
      if (!ParseStatementInList(statements)) return false;
    }
  }

 private:
  // A statement followed by its end; statements that end with '}' need no line break after them.
  bool ParseStatementInList(StmtList* statements) {
    auto statement = std::make_unique<Stmt>();
    if (!ParseStatement(statement.get())) return false;
    statements->push_back(std::move(statement));
    // A statement that ended with '}', or a label or marker, may be followed directly by another
    // statement on the same line.
    if (lastWasBlock_) return true;
    return in_.ExpectStatementEnd();
  }

  // Nesting of blocks and of expressions is limited, so that no source can exhaust the stack.
  static constexpr int kMaxNesting = 400;
  // Counts one level for as long as the object lives. The counter is shared by blocks, ParseBinary
  // and ParseUnary, so each bracket level in an expression costs two units of kMaxNesting.
  class Nesting {
   public:
    explicit Nesting(int* depth) : depth_(depth) { ++*depth_; }
    ~Nesting() { --*depth_; }
    bool TooDeep() const { return *depth_ > kMaxNesting; }

   private:
    int* depth_;
  };

  bool ParseBlockStatements(StmtList* statements) {
    Nesting nesting(&depth_);
    if (nesting.TooDeep()) return in_.Fail(in_.Peek(), "blocks nested deeper than " + std::to_string(kMaxNesting));
    if (!in_.ExpectPunct("{")) return false;
    for (;;) {
      in_.SkipNewlines();
      if (in_.IsPunct("}")) {
        in_.Take();
        // Set after the closing brace, so the statement that holds this block needs no line end
        // after it.
        lastWasBlock_ = true;
        return true;
      }
      if (in_.Peek().kind == TokenKind::kEnd)
        return in_.Fail(in_.Peek(), "'{' not closed: '}' missing before the end of the file");
      if (!ParseStatementInList(statements)) return false;
    }
  }

  // The location is that of the '{' token, taken before it is consumed.
  bool ParseBlock(Stmt* statement) {
    statement->kind = Stmt::Kind::kBlock;
    statement->location = in_.Peek().location;
    return ParseBlockStatements(&statement->block);
  }

  // A body: a block, or ':' and one statement.
  bool ParseBody(std::unique_ptr<Stmt>* body) {
    *body = std::make_unique<Stmt>();
    if (in_.IsPunct("{")) return ParseBlock(body->get());
    if (in_.IsPunct(":")) {
      in_.Take();
      // A ':' followed directly by the statement end is refused, so a body cannot be empty.
      if (in_.AtStatementEnd()) return in_.Expected("a statement after ':'");
      if (!ParseStatement(body->get())) return false;
      return true;
    }
    return in_.Expected("'{' or ':'");
  }

  bool ParseStatement(Stmt* s) {
    // Reset for every statement; the branches below set it again when the statement ends in a way
    // that needs no line end.
    lastWasBlock_ = false;
    const Token& first = in_.Peek();
    s->location = first.location;
    if (first.kind == TokenKind::kPunct && first.text == "{") return ParseBlock(s);
    if (first.kind != TokenKind::kIdentifier || !IsReservedWord(first.text)) {
      // A name followed directly by ':' is a label; any other non-reserved start is parsed as an
      // expression statement.
      if (first.kind == TokenKind::kIdentifier && in_.IsPunct(":", 1)) {
        s->kind = Stmt::Kind::kLabel;
        s->name = in_.Take().text;
        in_.Take();
        lastWasBlock_ = true;  // a statement may follow on the same line
        return true;
      }
      s->kind = Stmt::Kind::kExpression;
      return ParseExpression(&s->expression);
    }
    std::string word = in_.Take().text;
    if (word == "if") return ParseIf(s);
    if (word == "elif" || word == "else") return in_.Fail(first, "'" + word + "' without an 'if' before it");
    if (word == "while") {
      s->kind = Stmt::Kind::kWhile;
      s->conditions.emplace_back();
      if (!ParseExpression(&s->conditions.back())) return false;
      // Unlike if, a while loop has no ':' form; its body must be a block.
      if (!in_.IsPunct("{")) return in_.Expected("'{' (the body of a while loop is a block)");
      s->bodies.push_back(std::make_unique<Stmt>());
      return ParseBlock(s->bodies.back().get());
    }
    if (word == "goto") {
      s->kind = Stmt::Kind::kGoto;
      // goto takes either a numeric position @N or a label name.
      if (in_.Peek().kind == TokenKind::kAt) {
        s->position = in_.Take().number;
        return true;
      }
      return in_.ParseIdentifier(&s->name);
    }
    if (word == "break") {
      s->kind = Stmt::Kind::kBreak;
      return true;
    }
    if (word == "continue") {
      s->kind = Stmt::Kind::kContinue;
      return true;
    }
    if (word == "sub") {
      if (!in_.ParseIdentifier(&s->name)) return false;
      // "sub name:" is a marker and "sub name { }" is a block; nothing else may follow the name.
      if (in_.IsPunct(":")) {
        in_.Take();
        s->kind = Stmt::Kind::kSubMarker;
        lastWasBlock_ = true;
        return true;
      }
      if (!in_.IsPunct("{")) return in_.Expected("':' or '{' after the subroutine's name");
      s->kind = Stmt::Kind::kSubBlock;
      s->bodies.push_back(std::make_unique<Stmt>());
      return ParseBlock(s->bodies.back().get());
    }
    if (word == "entry") {
      s->kind = Stmt::Kind::kEntryMarker;
      if (!in_.ParseIdentifier(&s->name)) return false;
      lastWasBlock_ = true;
      return in_.ExpectPunct(":");
    }
    if (word == "call") {
      s->kind = Stmt::Kind::kCall;
      return in_.ParseIdentifier(&s->name);
    }
    if (word == "return") {
      s->kind = Stmt::Kind::kReturn;
      return true;
    }
    if (word == "end") {
      s->kind = Stmt::Kind::kControl;
      if (in_.Peek().kind == TokenKind::kIdentifier) {
        // The word after 'end' is looked up in EndStatements, and the matching row's code becomes
        // the statement's code.
        for (const EndStatement& end : EndStatements()) {
          if (in_.Peek().text == end.kind) {
            in_.Take();
            s->code = end.code;
            return true;
          }
        }
      }
      return in_.Expected("'restart', 'title', 'scene' or 'script' after 'end'");
    }
    if (word == "yield") {
      s->kind = Stmt::Kind::kControl;
      s->code = kCodeYield;
      if (in_.IsWord("alt")) {
        in_.Take();
        s->code = kCodeYieldAlt;
      }
      return true;
    }
    if (word == "call_script" || word == "jump_script") {
      s->kind = word == "call_script" ? Stmt::Kind::kCallScript : Stmt::Kind::kJumpScript;
      s->code = word == "call_script" ? kCodeCallScript : kCodeJumpScript;
      // Only call_script accepts 'alt'. The script name must be a string and may not be empty.
      if (word == "call_script" && in_.IsWord("alt")) {
        in_.Take();
        s->code = kCodeCallScriptAlt;
      }
      SourceLocation at;
      if (!in_.ParseString(&s->name, &at)) return false;
      if (s->name.empty()) return in_.Fail(at, "a script name cannot be empty");
      return true;
    }
    if (word == "system" || word == "func") {
      s->kind = word == "system" ? Stmt::Kind::kSystem : Stmt::Kind::kFunction;
      s->callee.location = in_.Peek().location;
      // The callee is either #N or a name; its location is taken before either is consumed.
      if (in_.Peek().kind == TokenKind::kHash) {
        s->callee.number = in_.Take().number;
      } else if (!in_.ParseIdentifier(&s->callee.name)) {
        return false;
      }
      if (!in_.ExpectPunct("(")) return false;
      // An empty list "()" is allowed; otherwise the arguments are comma-separated expressions.
      if (!in_.IsPunct(")")) {
        for (;;) {
          s->args.emplace_back();
          if (!ParseExpression(&s->args.back())) return false;
          if (!in_.IsPunct(",")) break;
          in_.Take();
        }
      }
      return in_.ExpectPunct(")");
    }
    if (word == "msg" || word == "fullmsg" || word == "addmsg") return ParseMessage(s, word);
    if (word == "wait") {
      s->kind = Stmt::Kind::kWait;
      return ParseIntegerList(s, 1, 1);
    }
    if (word == "case") {
      // The case body is the statement or block after it, which may start on the same line.
      s->kind = Stmt::Kind::kCase;
      if (!ParseIntegerList(s, 1, 1)) return false;
      // The case line itself ends here. If a '{' follows on the same line, it is parsed as the
      // next statement in the list, so no line end is required between them.
      lastWasBlock_ = in_.IsPunct("{");
      return true;
    }
    // transition takes any number of values including none, record takes at least two and data at
    // least one.
    if (word == "transition") {
      s->kind = Stmt::Kind::kTransition;
      return ParseIntegerList(s, 0, SIZE_MAX);
    }
    if (word == "record") {
      s->kind = Stmt::Kind::kRecord;
      return ParseIntegerList(s, 2, SIZE_MAX);
    }
    if (word == "data") {
      s->kind = Stmt::Kind::kData;
      return ParseIntegerList(s, 1, SIZE_MAX);
    }
    if (word == "nop") {
      s->kind = Stmt::Kind::kNop;
      return true;
    }
    if (word == "choice") return ParseChoice(s);
    if (word == "cmd") return ParseCommand(s);
    if (word == "word" || word == "rpn") {
      // Steps back one token so that the expression parser sees 'word' or 'rpn' again and reads it
      // as a value.
      in_.Restore(in_.Save() - 1);
      s->kind = Stmt::Kind::kExpression;
      return ParseExpression(&s->expression);
    }
    return in_.Fail(first, "'" + word + "' cannot start a statement here");
  }

  bool ParseIf(Stmt* s) {
    s->kind = Stmt::Kind::kIf;
    for (;;) {
      s->conditions.emplace_back();
      if (!ParseExpression(&s->conditions.back())) return false;
      s->bodies.emplace_back();
      if (!ParseBody(&s->bodies.back())) return false;
      // elif / else may follow on the next line.
      size_t mark = in_.Save();
      in_.SkipNewlines();
      if (in_.IsWord("elif")) {
        in_.Take();
        continue;
      }
      if (in_.IsWord("else")) {
        in_.Take();
        if (!ParseBody(&s->elseBody)) return false;
        // Whether a line end is needed depends on the last body: "else { }" needs none, while
        // "else: statement" does.
        lastWasBlock_ = s->elseBody->kind == Stmt::Kind::kBlock;
        return true;
      }
      in_.Restore(mark);
      lastWasBlock_ = s->bodies.back()->kind == Stmt::Kind::kBlock;
      return true;
    }
  }

  bool ParseIntegerList(Stmt* s, size_t minimum, size_t maximum) {
    // Values are comma-separated. The list stops at the statement end, at a missing comma, or
    // before ':' so that the caller can take it.
    while (!in_.AtStatementEnd() && !in_.IsPunct(":")) {
      int64_t value = 0;
      SourceLocation at;
      if (!in_.ParseInteger(&value, &at)) return false;
      s->values.push_back(value);
      s->valueLocations.push_back(at);
      if (!in_.IsPunct(",")) break;
      in_.Take();
    }
    if (s->values.size() < minimum) return in_.Expected(minimum == 1 ? "a number" : "more numbers");
    // The location at index maximum is the first surplus number: for "wait 1, 2" it is the 2.
    if (s->values.size() > maximum) return in_.Fail(s->valueLocations[maximum], "too many numbers");
    return true;
  }

  bool ParseMessage(Stmt* s, const std::string& word) {
    s->kind = Stmt::Kind::kMessage;
    s->messageKind = word == "msg" ? 1 : word == "fullmsg" ? 2 : 3;
    if (in_.Peek().kind == TokenKind::kHash) s->number = in_.Take().number;
    // When the first string is followed by ':', it is the speaker and the second string is the
    // text, so msg "A": "hi" sets speaker A and text hi. An optional #N before them sets the
    // number.
    std::string first;
    if (!in_.ParseString(&first)) return false;
    if (in_.IsPunct(":")) {
      in_.Take();
      s->speaker = first;
      if (!in_.ParseString(&s->text)) return false;
    } else {
      s->text = first;
    }
    if (in_.IsWord("cutin")) {
      in_.Take();
      int64_t value = 0;
      SourceLocation at;
      if (!in_.ParseInteger(&value, &at)) return false;
      s->cutIn = value;
      // The cutin value's location is kept in valueLocations, like the numbers of integer-list
      // statements.
      s->valueLocations.push_back(at);
    }
    return true;
  }

  bool ParseChoice(Stmt* s) {
    s->kind = Stmt::Kind::kChoice;
    // "limit N" (or its older name "id N") and "default D", each at most once, in either order.
    for (;;) {
      // limit and its alias id share one slot, so "limit 1 id 2" is reported as given twice.
      const bool limit = in_.IsWord("limit") || in_.IsWord("id");
      if (!limit && !in_.IsWord("default")) break;
      const Token& word = in_.Take();
      if (limit ? s->number.has_value() : s->defaultChoice.has_value()) {
        return in_.Fail(word, "'" + word.text + "' is given twice");
      }
      int64_t value = 0;
      if (!in_.ParseInteger(&value)) return false;
      (limit ? s->number : s->defaultChoice) = value;
    }
    // With '{' the choice is structured: ask lines come first, then options that each have a body.
    // Without '{', the ask strings and a comma-separated option list form one line.
    if (in_.IsPunct("{")) {
      s->structured = true;
      in_.Take();
      bool optionsStarted = false;
      for (;;) {
        in_.SkipNewlines();
        if (in_.IsPunct("}")) {
          in_.Take();
          break;
        }
        if (in_.IsWord("ask")) {
          // Once an option has been read, any later ask is rejected.
          if (optionsStarted) return in_.Fail(in_.Peek(), "'ask' lines come before the options");
          in_.Take();
          std::string text;
          if (!in_.ParseString(&text)) return false;
          s->asks.push_back(std::move(text));
          if (!in_.ExpectStatementEnd()) return false;
          continue;
        }
        if (in_.Peek().kind != TokenKind::kString) return in_.Expected("'ask', an option (a string) or '}'");
        optionsStarted = true;
        ChoiceOption option;
        option.location = in_.Peek().location;
        option.text = in_.Take().text;
        if (!ParseBody(&option.body)) return false;
        bool block = option.body->kind == Stmt::Kind::kBlock;
        s->options.push_back(std::move(option));
        // An option with a ':' body needs a line end after it; an option with a block does not.
        if (!block && !in_.ExpectStatementEnd()) return false;
      }
      if (s->options.empty()) return in_.Fail(s->location, "a choice needs at least one option");
      lastWasBlock_ = true;
      return true;
    }
    while (in_.IsWord("ask")) {
      in_.Take();
      std::string text;
      if (!in_.ParseString(&text)) return false;
      s->asks.push_back(std::move(text));
    }
    for (;;) {
      ChoiceOption option;
      option.location = in_.Peek().location;
      if (!in_.ParseString(&option.text)) return false;
      s->options.push_back(std::move(option));
      if (!in_.IsPunct(",")) break;
      in_.Take();
    }
    // The flat form ends on its own line, so a line end must follow it.
    lastWasBlock_ = false;
    return true;
  }

  bool ParseCommand(Stmt* s) {
    s->kind = Stmt::Kind::kCommand;
    // The command is given either as a raw numeric code or as a name from the command table; only
    // a name sets namedCommand.
    if (in_.Peek().kind == TokenKind::kNumber) {
      s->code = static_cast<uint32_t>(in_.Take().number);
    } else if (in_.Peek().kind == TokenKind::kIdentifier) {
      const Token& name = in_.Take();
      const ScriptCommand* row = FindScriptCommand(name.text);
      if (row == nullptr) return in_.Fail(name, "unknown command '" + name.text + "'");
      s->code = row->code;
      s->namedCommand = true;
    } else {
      return in_.Expected("a command name or code");
    }
    while (!in_.AtStatementEnd()) {
      Stmt::CommandArg arg;
      arg.location = in_.Peek().location;
      // Each argument is a string or an integer with an optional leading '-'. Parsing stops at the
      // statement end or at the first missing comma.
      if (in_.Peek().kind == TokenKind::kString) {
        arg.isText = true;
        arg.text = in_.Take().text;
      } else if (!in_.ParseInteger(&arg.value)) {
        return false;
      }
      s->commandArgs.push_back(std::move(arg));
      if (!in_.IsPunct(",")) break;
      in_.Take();
    }
    return true;
  }

  // ---- Expressions ----

  bool ParseExpression(std::unique_ptr<Expr>* out) { return ParseBinary(out, kAssignmentPrecedence); }

  bool ParseBinary(std::unique_ptr<Expr>* out, int minimum) {
    Nesting nesting(&depth_);
    if (nesting.TooDeep()) return in_.Fail(in_.Peek(), "expression nested deeper than " + std::to_string(kMaxNesting));
    std::unique_ptr<Expr> left;
    if (!ParseUnary(&left)) return false;
    for (;;) {
      if (in_.Peek().kind != TokenKind::kPunct) break;
      const OperatorSpelling* op = FindBinaryOperator(in_.Peek().text);
      // The loop stops at anything that is not a binary operator or that binds looser than this
      // level. For "a - b - c", the right side of the first '-' is parsed at its precedence plus
      // one, so it stops at the second '-', and the result is (a - b) - c.
      if (op == nullptr || op->precedence < minimum) break;
      const Token& opToken = in_.Take();
      // Checked before the right side is parsed, so "3 = $1" fails at the '='. Named variables
      // also parse as kVariable and are accepted.
      if (op->assignment && left->kind != Expr::Kind::kVariable) {
        return in_.Fail(opToken, "the left side of '" + opToken.text + "' must be a variable");
      }
      std::unique_ptr<Expr> right;
      // Assignments bind from the right, the rest from the left.
      if (!ParseBinary(&right, op->assignment ? op->precedence : op->precedence + 1)) return false;
      // The new node takes the previous result as its left side, which is what groups
      // equal-precedence operators to the left.
      auto node = std::make_unique<Expr>();
      node->kind = Expr::Kind::kBinary;
      node->location = opToken.location;
      node->op = op->op;
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    *out = std::move(left);
    return true;
  }

  bool ParseUnary(std::unique_ptr<Expr>* out) {
    Nesting nesting(&depth_);
    if (nesting.TooDeep()) return in_.Fail(in_.Peek(), "expression nested deeper than " + std::to_string(kMaxNesting));
    const Token& token = in_.Peek();
    if (token.kind == TokenKind::kPunct && token.text == "!") {
      in_.Take();
      auto node = std::make_unique<Expr>();
      node->kind = Expr::Kind::kNot;
      node->location = token.location;
      // '!' takes a single unary operand, so it binds tighter than every binary operator.
      if (!ParseUnary(&node->left)) return false;
      *out = std::move(node);
      return true;
    }
    if (token.kind == TokenKind::kPunct && token.text == "-") {
      SourceLocation at = token.location;
      in_.Take();
      // A minus directly before a number literal folds into a negative literal: "-5" is one number
      // node, not a subtraction.
      if (in_.Peek().kind == TokenKind::kNumber) {
        auto node = std::make_unique<Expr>();
        node->kind = Expr::Kind::kNumber;
        node->location = at;
        node->number = -in_.Take().number;
        *out = std::move(node);
        return true;
      }
      // -a is 0 - a: the format has no negation.
      auto zero = std::make_unique<Expr>();
      zero->kind = Expr::Kind::kNumber;
      zero->location = at;
      auto node = std::make_unique<Expr>();
      node->kind = Expr::Kind::kBinary;
      node->location = at;
      node->op = ExprOp::kSub;
      node->left = std::move(zero);
      // The operand is parsed as unary, so "-$1 * $2" negates only $1 before the binary loop goes
      // on with '*'.
      if (!ParseUnary(&node->right)) return false;
      *out = std::move(node);
      return true;
    }
    return ParsePrimary(out);
  }

  bool ParsePrimary(std::unique_ptr<Expr>* out) {
    const Token& token = in_.Peek();
    auto node = std::make_unique<Expr>();
    node->location = token.location;
    switch (token.kind) {
      case TokenKind::kNumber:
        node->kind = Expr::Kind::kNumber;
        node->number = in_.Take().number;
        break;
      case TokenKind::kVariable:
        node->kind = Expr::Kind::kVariable;
        node->number = in_.Take().number;
        break;
      case TokenKind::kPunct:
        if (token.text != "(") return in_.Expected("a value");
        in_.Take();
        // The inner expression replaces node, so brackets leave no node of their own and the
        // location becomes that of the inner expression.
        if (!ParseExpression(&node)) return false;
        if (!in_.ExpectPunct(")")) return false;
        break;
      case TokenKind::kIdentifier:
        if (token.text == "word") {
          in_.Take();
          node->kind = Expr::Kind::kWord;
          if (!in_.ExpectPunct("(")) return false;
          if (!in_.ParseInteger(&node->number)) return false;
          if (!in_.ExpectPunct(")")) return false;
          break;
        }
        if (token.text == "rpn") return ParseRpn(out);
        // Reserved words other than word and rpn cannot be values; any other identifier becomes a
        // variable known by its name.
        if (IsReservedWord(token.text)) return in_.Fail(token, "'" + token.text + "' is a reserved word, not a value");
        node->kind = Expr::Kind::kVariable;
        node->name = in_.Take().text;
        break;
      default:
        return in_.Expected("a value");
    }
    *out = std::move(node);
    return true;
  }

  // rpn( item... ): operands and operators in reverse Polish order, as they go into the script.
  bool ParseRpn(std::unique_ptr<Expr>* out) {
    auto node = std::make_unique<Expr>();
    node->kind = Expr::Kind::kRpn;
    node->location = in_.Take().location;
    if (!in_.ExpectPunct("(")) return false;
    while (!in_.IsPunct(")")) {
      const Token& token = in_.Peek();
      Expr::RpnItem item;
      // A bracketed item is one unary operand, which lets a negative literal be written, as in
      // rpn(1 (-2) -), while a bare '-' is read as the operator.
      if (token.kind == TokenKind::kPunct && token.text == "(") {
        in_.Take();
        if (!ParseUnary(&item.operand)) return false;
        if (!in_.ExpectPunct(")")) return false;
      } else if (token.kind == TokenKind::kPunct) {
        // The not spelling is checked before the binary table; any other punctuation must be a
        // binary operator.
        if (token.text == kNotSpelling) {
          item.op = ExprOp::kNot;
        } else if (const OperatorSpelling* op = FindBinaryOperator(token.text)) {
          item.op = op->op;
        } else {
          return in_.Expected("an operand or an operator");
        }
        in_.Take();
      } else if (token.kind == TokenKind::kEnd || token.kind == TokenKind::kNewline) {
        return in_.Expected("')'");
      } else {
        if (!ParsePrimary(&item.operand)) return false;
      }
      // Operator items have no operand and skip this check. Operands that parsed to anything else
      // are refused, such as the subtraction that "(-$1)" produces.
      if (item.operand && item.operand->kind != Expr::Kind::kNumber && item.operand->kind != Expr::Kind::kVariable &&
          item.operand->kind != Expr::Kind::kWord) {
        return in_.Fail(item.operand->location, "an operand inside rpn( ) is a number, a variable or word( )");
      }
      node->rpn.push_back(std::move(item));
    }
    in_.Take();
    // A bare "rpn()" is refused.
    if (node->rpn.empty()) return in_.Fail(node->location, "rpn( ) needs at least one token");
    *out = std::move(node);
    return true;
  }

  TokenCursor& in_;
  // True when the statement just parsed already ended with '}' or ':' and so needs no line end
  // after it.
  bool lastWasBlock_ = false;
  // The current nesting count, compared with kMaxNesting by every Nesting guard.
  int depth_ = 0;
};

}  // namespace

// Lexer errors are written into error directly; parser errors are held in the cursor and copied
// out only when parsing fails.
bool ParseScript(std::string_view source, const std::string& fileName, ScriptSyntax* syntax, CompileError* error) {
  std::vector<Token> tokens;
  if (!Tokenize(source, fileName, &tokens, error)) return false;
  TokenCursor cursor(tokens, fileName);
  Parser parser(cursor);
  if (!parser.ParseFile(&syntax->statements)) {
    *error = cursor.GetError();
    return false;
  }
  return true;
}

}  // namespace qvx
