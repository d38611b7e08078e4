/*
 * Turns the words of a compiled script back into listing source that the script compiler can read.
 * The disassembler walks the length-prefixed records from the end of the header to a closing
 * no-operation record, then names labels and entry points. Each record is printed as a structured
 * statement (if/elif/else chain, while loop, brace block, choice), as a simple statement, or as a
 * raw record or data line. Counters hold the next table number at each point, and a record takes
 * its readable form only when its numbers match them. The listing is then compiled again, and a
 * note says where the words differ.
 */
#include "script/compiler/script_disassembler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "script/command_table.h"
#include "script/compiler/language_tables.h"
#include "script/script_format.h"

namespace qvx {
namespace {

// Always eight uppercase hex digits after 0x, e.g. 255 gives "0x000000FF".
std::string Hex(uint32_t word) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", word);
  return buffer;
}

// A raw word: small values in decimal, the rest in hexadecimal.
std::string WordText(uint32_t word) { return word < 0x10000 ? std::to_string(word) : Hex(word); }

// Puts double quotes around the text that QuoteCp932 makes from the bytes.
std::string Quote(std::string_view cp932) { return "\"" + QuoteCp932(cp932) + "\""; }

// The numbers the compiler hands out in order; a record is printed in its structured form only when
// its numbers are the ones the compiler would give it at that place.
struct Counters {
  // Next text-table index; only messages take it, through StringAt with text set.
  int64_t nextText = 0;
  // Next string-table index, shared by choices, script names and command names, so their order in
  // the listing must follow the record order.
  int64_t nextString = 0;
  // Next constant-table index; FormatSingle prints a constant operand as a number only when its
  // index equals this.
  int64_t nextConstant = 0;
  // Call-site number that a call record's last word must carry.
  int64_t nextCallSite = 0;
  // Resume number that a system call record's last word must carry.
  int64_t nextSystemResume = 0;
  // Resume number that a call_script record's last word must carry.
  int64_t nextScriptResume = 0;
  // Starts at 1, unlike the others; a message whose number differs from this gets an explicit
  // "#N", and the count then continues from that number.
  int64_t nextMessage = 1;
};

// The header of one record: the word at `position` is the record's length in words, counting the
// class and code words, and operands begin three words in.
struct Record {
  int64_t position = 0;
  int32_t length = 0;
  uint32_t recordClass = 0;
  uint32_t code = 0;
  // Where the next chained record begins.
  int64_t End() const { return position + length; }
};

// One token of an expression, formatted.
struct ExprItem {
  std::string text;
  // Set for operands and for unknown words shown as word(...); cleared for operators, which Infix
  // pops operands for.
  bool operand = false;
  // Marks a bare variable, which is the only left side an assignment operator accepts in Infix.
  bool variable = false;
  // The rpn( ) form puts such items in parentheses so the minus sign is not read as an operator.
  bool negativeNumber = false;
  // The raw token; Infix uses it to tell `!` from a binary operator.
  uint32_t word = 0;
};

// A partial infix result on Infix's stack; its precedence decides whether an enclosing operator
// must parenthesize it.
struct Formatted {
  std::string text;
  int precedence = kPrimaryPrecedence;
  // True only for a bare variable; `!` clears it and binary nodes start false, so only an
  // unwrapped variable can be assigned to.
  bool variable = false;
  int depth = 1;  // of the expression tree
};

// Deeper expressions print in the flat rpn( ) form, which the parser reads without nesting.
constexpr int kMaxInfixDepth = 60;

// The statement after an if, elif, else, loop or case head: either a whole brace block or the
// single next record.
struct Body {
  bool block = false;
  // The first record of the body; for a block this is the block start record itself.
  int64_t start = 0;
  int64_t blockEnd = 0;  // position of the block end record (block bodies)
  int64_t end = 0;       // position after the body
};

// What CheckChoice reads from a choice record.
struct ChoiceShape {
  // n, the number of options; `leading` is e, the number of leading texts printed as "ask" lines.
  int64_t choices = 0;
  int64_t leading = 0;
  // Printed as "limit N" when nonzero.
  int32_t id = 0;
  // Printed as "default D" when nonzero.
  int32_t defaultChoice = 0;
};

// Holds state for one pass over one script: names, markers, counters and output all build up, so
// Run is meant to be called once.
class Disassembler {
 public:
  // Copies the symbols so that the recompile in CheckByCompiling uses the same names, and builds
  // reverse maps from number to name for printing. emplace keeps the first name met when two names
  // share a number.
  Disassembler(std::span<const uint32_t> words, const ScriptSymbols* symbols)
      : image_(static_cast<int>(words.size()) + 1), words_(words) {
    image_.AssignPlainWords(words);
    if (symbols != nullptr) {
      symbols_ = *symbols;
      // The recompile check runs with script-name checking turned off.
      symbols_.checkScriptNames = false;
      for (const auto& [name, number] : symbols->variables) variableNames_.emplace(number, name);
      for (const auto& [name, id] : symbols->functions) functionNames_.emplace(id, name);
      for (const auto& [name, key] : symbols->commands) commandNames_.emplace(key, name);
    }
  }

  // Word 0 is the header length. The steps must run in this order: FindCodeEnd fills the record
  // boundaries, CollectNames needs them for labels and entries, printing needs the names, and
  // CheckByCompiling compiles result_.source, so the source must be stored first.
  Disassembly Run() {
    const int64_t count = image_.GetCount();
    if (count == 0) {
      result_.notes.push_back("the file is empty");
      return std::move(result_);
    }
    int64_t header = image_.SignedWord(0);
    // A header length not above kHeaderConstantTable, or past the end of the file, leaves nothing
    // to go by, so every word, the header included, becomes one data line.
    if (header <= kHeaderConstantTable || header > count) {
      result_.notes.push_back("the header length " + std::to_string(header) + " is not usable; all words kept as data");
      PrintData(0, count);
      result_.source = out_;
      return std::move(result_);
    }
    // An unusual header length is only noted; records are still read from that position.
    if (header != kScriptHeaderLength) {
      result_.notes.push_back("the header has " + std::to_string(header) + " words; a compiled listing gets " +
                              std::to_string(kScriptHeaderLength));
    }
    FindCodeEnd(header);
    CollectNames();
    // Words from codeEnd_ on (the table record and the tables) are not printed as statements.
    PrintRange(header, codeEnd_);
    result_.source = out_;
    CheckByCompiling();
    return std::move(result_);
  }

 private:
  // Compiles the listing and says where it would not give the same words (a header word the
  // compiler does not write, table entries no statement refers to, numbers out of order).
  void CheckByCompiling() {
    CompiledScript compiled;
    CompileErrors errors;
    // Only the first compile error is reported.
    if (!CompileScriptSource(result_.source, "listing", symbols_, &compiled, &errors)) {
      result_.notes.push_back("the listing does not compile: " + errors.front().Format());
      return;
    }
    // Same length and same words: the listing reproduces the file, so nothing is noted.
    if (compiled.words.size() == words_.size() && std::equal(words_.begin(), words_.end(), compiled.words.begin()))
      return;
    // `at` ends at the first differing word, or at the shorter length when one is a prefix of the
    // other; e.g. 100 original words against 98 matching compiled words gives 98.
    size_t at = 0;
    while (at < compiled.words.size() && at < words_.size() && compiled.words[at] == words_[at]) ++at;
    result_.notes.push_back("compiled again, the listing gives other words from word " + std::to_string(at) + " on (" +
                            std::to_string(compiled.words.size()) + " words instead of " +
                            std::to_string(words_.size()) + ")");
  }

  // Reads a word as unsigned; S below reads the same word as signed.
  uint32_t W(int64_t position) const { return image_.Word(position); }
  int32_t S(int64_t position) const { return image_.SignedWord(position); }

  // Accepts a record only if it starts inside [0, limit), is at least the minimum length and ends
  // at or before `limit`. Callers pass a block's end as `limit` to keep records inside it.
  bool ReadRecord(int64_t position, int64_t limit, Record* record) const {
    if (position < 0 || position >= limit) return false;
    int32_t length = S(position);
    if (length < kRecordMinimumLength || position + length > limit) return false;
    record->position = position;
    record->length = length;
    record->recordClass = W(position + kRecordClass);
    record->code = W(position + kRecordCode);
    return true;
  }

  static bool IsControl(const Record& r, uint32_t code) {
    return r.recordClass == kRecordClassControl && r.code == code;
  }

  // ---- Layout ----

  void FindCodeEnd(int64_t header) {
    // Walks the chain of record lengths from the end of the header, putting each record start into
    // boundaries_.
    const int64_t count = image_.GetCount();
    int64_t p = header;
    // If no table record is found, everything after the header is treated as code.
    codeEnd_ = count;
    while (p < count) {
      int32_t length = S(p);
      // A zero, negative or overrunning length stops the walk; if the guess below fails,
      // PrintStatement later prints the words from here to codeEnd_ as one data line.
      if (length <= 0 || p + length > count) {
        result_.notes.push_back("record at " + std::to_string(p) + " has length " + std::to_string(length) +
                                "; the words up to the tables are kept as data");
        // The tables may still be where the writer puts them: a no-operation record that runs to
        // the end of the file and holds the first table right after its three words.
        int64_t table = TableRecordGuess();
        // The guess is accepted only past the bad record, with a length that reaches the end of
        // the file exactly and the no-operation class.
        if (table > p && S(table) == count - table && W(table + kRecordClass) == kRecordClassNoOperation) {
          codeEnd_ = table;
          tableRecordFound_ = true;
        }
        return;
      }
      boundaries_.insert(p);
      // The table record is a no-operation record whose length reaches the last word of the file
      // exactly.
      if (W(p + kRecordClass) == kRecordClassNoOperation && p + length == count && length >= kRecordMinimumLength) {
        codeEnd_ = p;
        tableRecordFound_ = true;
        // boundaries_ keeps only statement starts; CollectNames accepts an entry at codeEnd_
        // separately.
        boundaries_.erase(p);
        return;
      }
      p += length;
    }
    // The chain reached the end of the file without a closing no-operation record.
    result_.notes.push_back("no table record at the end of the script");
  }

  // The first table is taken to sit right after the table record, so the guess is the smallest
  // positive table offset in the header minus the minimum record length. With no positive offset
  // the file's word count is used instead.
  int64_t TableRecordGuess() const {
    const ScriptHeader& h = image_.GetHeader();
    int64_t first = image_.GetCount();
    for (int32_t table : {h.textTable, h.stringTable, h.entryTable, h.constantTable, h.callSiteTable,
                          h.systemResumeTable, h.scriptResumeTable}) {
      if (table > 0) first = std::min<int64_t>(first, table);
    }
    return first - kRecordMinimumLength;
  }

  void CollectNames() {
    // Labels are numbered L1, L2, ... in order of position, counting only minimum-length label
    // records inside the code.
    int labelCount = 0;
    for (int64_t p : boundaries_) {
      Record r;
      if (p >= codeEnd_ || !ReadRecord(p, codeEnd_, &r)) continue;
      // A label record with extra words gets no name, so SimpleControl prints it raw and jumps to
      // it print as "goto @N".
      if (IsControl(r, kCodeLabel) && r.length == kRecordMinimumLength) {
        labelNames_[p] = "L" + std::to_string(++labelCount);
      }
    }
    const ScriptHeader& h = image_.GetHeader();
    // The entry table lies inside the script, so it cannot have more entries than the script has words.
    int64_t entries = std::clamp<int64_t>(h.entryCount, 0, image_.GetCount());
    // Entry indexes below the base are subroutines; the others are scene entries.
    int64_t base = std::clamp<int64_t>(h.sceneEntryBase, 0, entries);
    if (h.sceneEntryBase != base) {
      result_.notes.push_back("the scene entry base " + std::to_string(h.sceneEntryBase) +
                              " lies outside the entry table");
    }
    struct Entry {
      int64_t position;
      int64_t index;
    };
    std::vector<Entry> subs;
    std::vector<Entry> scenes;
    // An entry must point at a record start or at codeEnd_; otherwise it gets no name, and call
    // records that use its index print raw.
    for (int64_t i = 0; i < entries; ++i) {
      int32_t position = 0;
      if (image_.EntryPosition(i, &position) != TableLookup::kOk ||
          (boundaries_.count(position) == 0 && position != codeEnd_)) {
        result_.notes.push_back("entry " + std::to_string(i) + " does not point at a statement; it is left out");
        continue;
      }
      (i < base ? subs : scenes).push_back({position, i});
    }
    // Ties on position keep entry-table order.
    auto byPlace = [](const Entry& a, const Entry& b) {
      return a.position != b.position ? a.position < b.position : a.index < b.index;
    };
    std::sort(subs.begin(), subs.end(), byPlace);
    std::sort(scenes.begin(), scenes.end(), byPlace);
    // Names follow the order of appearance, which is the order the compiler numbers them in.
    for (size_t k = 0; k < subs.size(); ++k) {
      // Subroutines are numbered from 1 and scenes from 0. Example: base 2, entry 0 at word 50 and
      // entry 1 at word 20 gives entry 1 the name sub1 and entry 0 sub2, so renumbered_ is set.
      std::string name = "sub" + std::to_string(k + 1);
      entryNames_[subs[k].index] = name;
      // Marker lines are printed just before the statement at that position.
      markers_[subs[k].position].push_back("sub " + name + ":");
      if (subs[k].index != static_cast<int64_t>(k)) renumbered_ = true;
    }
    for (size_t k = 0; k < scenes.size(); ++k) {
      std::string name = "scene" + std::to_string(k);
      entryNames_[scenes[k].index] = name;
      if (scenes[k].index != base + static_cast<int64_t>(k)) renumbered_ = true;
    }
    // Subroutine markers come first at a place, then scene entries (each kind in its own order).
    for (const Entry& scene : scenes) markers_[scene.position].push_back("entry " + entryNames_[scene.index] + ":");
    // Only used for this note.
    if (renumbered_)
      result_.notes.push_back("entries are not numbered in the order they appear; the listing renumbers them");
  }

  // Structured forms refuse to take a marked record into a body, so the marker can still print on
  // its own line just before that record.
  bool HasMarker(int64_t position) const { return markers_.count(position) != 0; }

  // ---- Output ----

  void Line(const std::string& text) {
    // Two spaces per nesting level.
    out_.append(static_cast<size_t>(indent_) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }

  // printedMarkers_ keeps a marker from printing twice: PrintRange prints the markers at the end
  // of a nested range, and the next statement may start at that same position.
  void PrintMarkers(int64_t position) {
    auto found = markers_.find(position);
    if (found == markers_.end() || printedMarkers_.count(position) != 0) return;
    printedMarkers_.insert(position);
    for (const std::string& marker : found->second) Line(marker);
  }

  // Prints the words of [from, to) as one "data" line; an empty range prints nothing.
  void PrintData(int64_t from, int64_t to) {
    if (from >= to) return;
    std::string text = "data ";
    for (int64_t p = from; p < to; ++p) {
      if (p != from) text += ", ";
      text += WordText(W(p));
    }
    Line(text);
  }

  // Every PrintStatement returns a position past `p`, so the loop always ends. The markers at `to`
  // are printed too, so an entry pointing at the end of a range (such as codeEnd_) is not lost.
  void PrintRange(int64_t from, int64_t to) {
    int64_t p = from;
    while (p < to) p = PrintStatement(p, to);
    PrintMarkers(to);
  }

  // Structured statements print their bodies recursively; past this depth the records are printed
  // in their low-level forms instead, so no script can exhaust the stack.
  static constexpr int kMaxNesting = 150;

  // Tries, in order: markers, bad lengths as data, the nesting cap, then structured forms, then a
  // simple statement or a raw record.
  int64_t PrintStatement(int64_t p, int64_t limit) {
    PrintMarkers(p);
    int32_t length = S(p);
    // An unusable length ends the range: the rest up to `limit` becomes data.
    if (length <= 0 || p + length > limit) {
      PrintData(p, limit);
      return limit;
    }
    // A positive length below the minimum prints those words as data and the walk goes on after
    // them.
    if (length < kRecordMinimumLength) {
      PrintData(p, p + length);
      return p + length;
    }
    Record r;
    // The checks above ensure that this read succeeds.
    ReadRecord(p, limit, &r);
    // indent_ goes up once per structured level, so it doubles as the nesting depth.
    if (indent_ >= kMaxNesting) {
      Line(SimpleOrRaw(r));
      return r.End();
    }
    if (r.recordClass == kRecordClassControl) {
      std::optional<int64_t> next;
      if (r.code == kCodeIf) next = TryIfChain(r, limit);
      if (r.code == kCodeLoop) next = TryWhile(r, limit);
      if (r.code == kCodeBlockStart) next = TryBlock(r, limit);
      // A structured attempt that fails falls through to the one-line form of the same record.
      if (next) return *next;
    }
    if (r.recordClass == kRecordClassMessage && r.code == kCodeChoice) {
      if (std::optional<int64_t> next = TryStructuredChoice(r, limit)) return *next;
    }
    Line(SimpleOrRaw(r));
    return r.End();
  }

  // ---- Blocks and bodies ----

  // The position of the block end record when the block at `p` is whole: its length word reaches a
  // block end record and the records inside chain exactly up to it.
  std::optional<int64_t> ValidBlock(int64_t p, int64_t limit) const {
    // A block start record is four words: its operand is the length of the whole block, both block
    // records included.
    Record r;
    if (!ReadRecord(p, limit, &r) || !IsControl(r, kCodeBlockStart) || r.length != 4) return std::nullopt;
    int64_t blockLength = S(p + 3);
    // Seven words is an empty block: the four-word start plus the three-word end.
    if (blockLength < 7 || p + blockLength > limit) return std::nullopt;
    // Example: a block at word 100 with length 12 has its end record at word 109 and inner records
    // in [104, 109).
    int64_t end = p + blockLength - 3;
    Record last;
    if (!ReadRecord(end, limit, &last) || !IsControl(last, kCodeBlockEnd) || last.length != 3) return std::nullopt;
    int64_t q = r.End();
    while (q < end) {
      int32_t length = S(q);
      // The inner records must chain exactly to the end record; a zero length or an overshoot
      // rejects the block.
      if (length <= 0 || q + length > end) return std::nullopt;
      q += length;
    }
    return end;
  }

  // A body cannot start at a marked position. A block start that is not a whole block becomes a
  // single-record body made of just that record.
  std::optional<Body> CheckBody(int64_t q, int64_t limit) const {
    if (q >= limit || HasMarker(q)) return std::nullopt;
    Record r;
    if (!ReadRecord(q, limit, &r)) return std::nullopt;
    Body body;
    body.start = q;
    if (IsControl(r, kCodeBlockStart)) {
      if (std::optional<int64_t> end = ValidBlock(q, limit)) {
        body.block = true;
        body.blockEnd = *end;
        // Skips the three-word block end record.
        body.end = *end + 3;
        return body;
      }
    }
    body.end = r.End();
    return body;
  }

  // Prints "HEADER {" ... "}" (or "HEADER: statement"). With `open` the closing brace is left to
  // the caller (an elif or else follows on the same line).
  void PrintBody(const std::string& header, const Body& body, bool* openBrace) {
    // A block body leaves its closing brace to the caller so that a following elif or else can
    // join it on one line.
    if (body.block) {
      Line(header + " {");
      ++indent_;
      // Skips the four-word block start; the block end record itself is never printed.
      PrintRange(body.start + 4, body.blockEnd);
      --indent_;
      *openBrace = true;
      return;
    }
    Record r;
    ReadRecord(body.start, body.end, &r);
    // A single-record body prints on the header's own line.
    Line(header + ": " + SimpleOrRaw(r));
    *openBrace = false;
  }

  // A bare block prints as braces around its records; the block records themselves are not
  // printed.
  std::optional<int64_t> TryBlock(const Record& r, int64_t limit) {
    std::optional<int64_t> end = ValidBlock(r.position, limit);
    if (!end) return std::nullopt;
    Line("{");
    ++indent_;
    PrintRange(r.End(), *end);
    --indent_;
    Line("}");
    return *end + 3;
  }

  // The length of the operand at p when it fits before `end` and can be printed (an expression of at
  // least one token).
  std::optional<int64_t> OperandLength(int64_t p, int64_t end) const {
    if (p >= end) return std::nullopt;
    // Any word other than the expression marker is a one-word operand. An expression is the
    // marker, a token count and the tokens, so 3 tokens make 5 words.
    if (W(p) != kOperandExpression) return 1;
    if (p + 1 >= end) return std::nullopt;
    int64_t tokens = S(p + 1);
    if (tokens < 1 || p + 2 + tokens > end) return std::nullopt;
    return tokens + 2;
  }

  // True when the record holds exactly one operand filling everything after its three header
  // words; extra words rule out the readable forms.
  bool ConditionFills(const Record& r) const {
    std::optional<int64_t> length = OperandLength(r.position + 3, r.End());
    return length && *length == r.length - 3;
  }

  // Takes the if record and its body, then each elif or else record right after the previous body.
  // It stops at a marker, at any other record, or after an else. Each block body leaves its brace
  // open so the next header prints as "} elif ..." or "} else ...".
  std::optional<int64_t> TryIfChain(const Record& first, int64_t limit) {
    if (!ConditionFills(first)) return std::nullopt;
    struct Part {
      Record head;
      Body body;
      bool isElse;
    };
    std::vector<Part> parts;
    std::optional<Body> body = CheckBody(first.End(), limit);
    if (!body) return std::nullopt;
    parts.push_back({first, *body, false});
    int64_t next = body->end;
    // A marker means an entry points here, so the chain stops and that record prints on its own.
    while (next < limit && !HasMarker(next)) {
      Record r;
      if (!ReadRecord(next, limit, &r)) break;
      bool elseIf = IsControl(r, kCodeElseIf) && ConditionFills(r);
      bool isElse = IsControl(r, kCodeElse) && r.length == kRecordMinimumLength;
      if (!elseIf && !isElse) break;
      std::optional<Body> partBody = CheckBody(r.End(), limit);
      if (!partBody) break;
      parts.push_back({r, *partBody, isElse});
      next = partBody->end;
      if (isElse) break;
    }
    bool open = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string header;
      if (parts[i].isElse) {
        header = "else";
      } else {
        header = (i == 0 ? "if " : "elif ") + FormatOperand(parts[i].head.position + 3, parts[i].head.End());
      }
      // Closes the previous block body on the same line as this header.
      if (open) header = "} " + header;
      PrintBody(header, parts[i].body, &open);
    }
    if (open) Line("}");
    // The position after the last body taken into the chain.
    return next;
  }

  // Matches a loop record with a filling condition, then a whole block whose last inner record is
  // a four-word jump back to the loop record. That jump is left out of the listing, and loops_
  // lets the jumps inside print as continue and break.
  std::optional<int64_t> TryWhile(const Record& r, int64_t limit) {
    if (!ConditionFills(r)) return std::nullopt;
    int64_t blockStart = r.End();
    if (HasMarker(blockStart)) return std::nullopt;
    std::optional<int64_t> end = ValidBlock(blockStart, limit);
    if (!end || HasMarker(*end)) return std::nullopt;
    int64_t last = -1;
    // ValidBlock has already checked that the inner records chain, so each step is positive and
    // the loop ends on the last inner record.
    for (int64_t q = blockStart + 4; q < *end; q += S(q)) last = q;
    Record jump;
    if (last < 0 || !ReadRecord(last, *end, &jump) || !IsControl(jump, kCodeJump) || jump.length != 4 ||
        S(last + 3) != r.position) {
      return std::nullopt;
    }
    Line("while " + FormatOperand(r.position + 3, r.End()) + " {");
    // `head` is where continue jumps to; `after`, past the block end record, is where break jumps
    // to.
    loops_.push_back({r.position, *end + 3});
    ++indent_;
    PrintRange(blockStart + 4, last);
    --indent_;
    loops_.pop_back();
    Line("}");
    return *end + 3;
  }

  // ---- Choices ----

  // The choice record as the compiler writes it: n, e leading string indexes, n option string
  // indexes, default, id, e; strings numbered in order, leading texts starting with the mark.
  std::optional<ChoiceShape> CheckChoice(const Record& r) const {
    if (r.length < 4) return std::nullopt;
    int64_t n = S(r.position + 3);
    int64_t e = S(r.End() - 1);
    // Length is 3 header words + the count + n + e indexes + default, id and e, so n + e + 7; e.g.
    // 2 options and 1 leading text make 10 words.
    if (n < 1 || e < 0 || r.length != n + e + 7) return std::nullopt;
    for (int64_t k = 0; k < n + e; ++k) {
      // The indexes must run on from nextString, leading texts first. The check leaves the counter
      // alone; ChoiceHeader takes the strings later.
      if (S(r.position + 4 + k) != counters_.nextString + k) return std::nullopt;
      const char* text = nullptr;
      if (image_.String(counters_.nextString + k, &text) != TableLookup::kOk) return std::nullopt;
      // ChoiceHeader drops this leading mark byte when it prints the ask text.
      if (k < e && text[0] != kChoiceLeadingTextMark) return std::nullopt;
    }
    ChoiceShape shape;
    shape.choices = n;
    shape.leading = e;
    shape.defaultChoice = S(r.End() - 3);
    shape.id = S(r.End() - 2);
    return shape;
  }

  // "choice [limit N] [default D]" and takes the strings (leading texts, then options).
  std::string ChoiceHeader(const ChoiceShape& shape, std::vector<std::string>* asks,
                           std::vector<std::string>* options) {
    std::string header = "choice";
    if (shape.id != 0) header += " limit " + std::to_string(shape.id);
    if (shape.defaultChoice != 0) header += " default " + std::to_string(shape.defaultChoice);
    for (int64_t k = 0; k < shape.leading + shape.choices; ++k) {
      const char* text = nullptr;
      // Takes one string per index in the order CheckChoice checked. It must be called only after
      // CheckChoice succeeded with the counters unchanged, or the strings would not match the
      // record.
      image_.String(counters_.nextString++, &text);
      if (k < shape.leading) {
        asks->push_back(Quote(text + 1));
      } else {
        options->push_back(Quote(text));
      }
    }
    return header;
  }

  // Besides the choice record, needs a whole block holding, for each option i from 1 to n, a
  // four-word case record with value i followed by a body, with nothing left before the block end.
  // The case records are not printed: each option's quoted text heads its body instead.
  std::optional<int64_t> TryStructuredChoice(const Record& r, int64_t limit) {
    std::optional<ChoiceShape> shape = CheckChoice(r);
    if (!shape) return std::nullopt;
    int64_t blockStart = r.End();
    if (HasMarker(blockStart)) return std::nullopt;
    std::optional<int64_t> end = ValidBlock(blockStart, limit);
    if (!end || HasMarker(*end)) return std::nullopt;
    std::vector<Body> bodies;
    int64_t c = blockStart + 4;
    for (int64_t i = 1; i <= shape->choices; ++i) {
      Record label;
      if (c >= *end || HasMarker(c) || !ReadRecord(c, *end, &label) || !IsControl(label, kCodeCase) ||
          label.length != 4 || W(c + 3) != static_cast<uint32_t>(i)) {
        return std::nullopt;
      }
      std::optional<Body> body = CheckBody(label.End(), *end);
      if (!body) return std::nullopt;
      bodies.push_back(*body);
      c = body->end;
    }
    if (c != *end) return std::nullopt;
    std::vector<std::string> asks;
    std::vector<std::string> options;
    // The header takes the choice strings before the bodies print, so those indexes come before
    // any string the bodies use.
    Line(ChoiceHeader(*shape, &asks, &options) + " {");
    ++indent_;
    for (const std::string& ask : asks) Line("ask " + ask);
    for (size_t i = 0; i < options.size(); ++i) {
      bool open = false;
      PrintBody(options[i], bodies[i], &open);
      if (open) Line("}");
    }
    --indent_;
    Line("}");
    return *end + 3;
  }

  // ---- Operands and expressions ----

  ExprItem FormatSingle(uint32_t word) {
    // Variables print by name or as $N, literals in decimal, negative short values as numbers, and
    // a constant as its value when its index is the next one expected. Anything else prints as
    // word(0x...).
    ExprItem item;
    item.operand = true;
    item.word = word;
    if (IsVariableOperand(word)) {
      int number = static_cast<int>(word - kOperandVariable);
      auto found = variableNames_.find(number);
      item.text = found != variableNames_.end() ? found->second : "$" + std::to_string(number);
      item.variable = true;
      return item;
    }
    if (word >= kOperandLiteral && word <= kOperandLiteral + kMaxLiteral) {
      item.text = std::to_string(word - kOperandLiteral);
      return item;
    }
    // In the short form only negative values print as numbers; the others fall through.
    if ((word & 0xFFFF0000u) == kOperandShort && static_cast<int16_t>(word & 0xFFFF) < 0) {
      item.text = std::to_string(static_cast<int16_t>(word & 0xFFFF));
      item.negativeNumber = true;
      return item;
    }
    if ((word & 0xFF000000u) == kOperandConstant && (word & kOperandIndexMask) == counters_.nextConstant) {
      int32_t value = 0;
      // Only constant values outside -32768..kMaxLiteral print as numbers, and only then is the
      // constant counter advanced.
      if (image_.Constant(word & kOperandIndexMask, &value) == TableLookup::kOk &&
          (value < -32768 || value > kMaxLiteral)) {
        ++counters_.nextConstant;
        item.text = std::to_string(value);
        item.negativeNumber = value < 0;
        return item;
      }
    }
    item.text = "word(" + Hex(word) + ")";
    return item;
  }

  // Words in [kOperandVariable, kOperatorBase) are operands; others are `!`, a binary operator, or
  // an unknown word shown as word(...) and treated as an operand. All tokens are formatted before
  // Infix runs, so constant numbers are taken in token order whichever form is printed.
  std::string FormatOperand(int64_t p, int64_t end) {
    if (W(p) != kOperandExpression) return FormatSingle(W(p)).text;
    int64_t tokens = S(p + 1);
    std::vector<ExprItem> items;
    // Also stops at `end`, so a token count larger than the space left reads no further.
    for (int64_t k = 0; k < tokens && p + 2 + k < end; ++k) {
      uint32_t word = W(p + 2 + k);
      if (word >= kOperandVariable && word < kOperatorBase) {
        items.push_back(FormatSingle(word));
      } else {
        ExprItem item;
        item.word = word;
        if (word == static_cast<uint32_t>(ExprOp::kNot)) {
          item.text = std::string(kNotSpelling);
        } else if (const OperatorSpelling* op = FindBinaryOperator(word)) {
          item.text = std::string(op->spelling);
        } else {
          item.operand = true;
          item.text = "word(" + Hex(word) + ")";
        }
        items.push_back(item);
      }
    }
    // Falls back to the flat rpn( ) form, which puts negative numbers in parentheses.
    if (std::optional<std::string> infix = Infix(items)) return *infix;
    std::string text = "rpn(";
    for (size_t k = 0; k < items.size(); ++k) {
      if (k != 0) text += ' ';
      text += items[k].negativeNumber ? "(" + items[k].text + ")" : items[k].text;
    }
    return text + ")";
  }

  static std::string Parenthesized(const Formatted& f, bool needed) { return needed ? "(" + f.text + ")" : f.text; }

  // The infix form, when the tokens form one well-built expression with at least one operator (a
  // lone operand prints through rpn( ) so that it stays an expression).
  std::optional<std::string> Infix(const std::vector<ExprItem>& items) const {
    std::vector<Formatted> stack;
    bool anyOperator = false;
    for (const ExprItem& item : items) {
      if (item.operand) {
        stack.push_back({item.text, kPrimaryPrecedence, item.variable});
        continue;
      }
      anyOperator = true;
      // `!` wraps the top item in place and adds a level of depth.
      if (item.word == static_cast<uint32_t>(ExprOp::kNot)) {
        if (stack.empty()) return std::nullopt;
        Formatted& top = stack.back();
        top.text = "!" + Parenthesized(top, top.precedence < kUnaryPrecedence);
        top.precedence = kUnaryPrecedence;
        top.variable = false;
        if (++top.depth > kMaxInfixDepth) return std::nullopt;
        continue;
      }
      const OperatorSpelling* op = FindBinaryOperator(item.word);
      if (op == nullptr || stack.size() < 2) return std::nullopt;
      Formatted right = stack.back();
      stack.pop_back();
      Formatted left = stack.back();
      stack.pop_back();
      // An assignment whose left side is not a bare variable cannot be written infix.
      if (op->assignment && !left.variable) return std::nullopt;
      Formatted node;
      if (op->assignment) {
        node.text =
            left.text + " " + std::string(op->spelling) + " " + Parenthesized(right, right.precedence < op->precedence);
      } else {
        // Other operators group from the left: (a - b) - c prints as a - b - c, while a - (b - c)
        // keeps its parentheses because the right side is parenthesized at equal precedence too.
        node.text = Parenthesized(left, left.precedence < op->precedence) + " " + std::string(op->spelling) + " " +
                    Parenthesized(right, right.precedence <= op->precedence);
      }
      node.precedence = op->precedence;
      node.depth = std::max(left.depth, right.depth) + 1;
      if (node.depth > kMaxInfixDepth) return std::nullopt;
      stack.push_back(node);
    }
    // Rejects a lone operand with no operator, and leftover operands that never combined.
    if (!anyOperator || stack.size() != 1) return std::nullopt;
    return stack.back().text;
  }

  // Dereferences OperandLength without checking, so callers run ArgumentsFill over the same range
  // first.
  std::string FormatArguments(int64_t p, int64_t end, int64_t count) {
    std::string text = "(";
    for (int64_t i = 0; i < count; ++i) {
      if (i != 0) text += ", ";
      int64_t length = *OperandLength(p, end);
      text += FormatOperand(p, p + length);
      p += length;
    }
    return text + ")";
  }

  // True when `count` operands fill [p, end) exactly.
  bool ArgumentsFill(int64_t p, int64_t end, int64_t count) const {
    // A negative count, or one above 256, is rejected before any operand is read.
    if (count < 0 || count > 256) return false;
    for (int64_t i = 0; i < count; ++i) {
      std::optional<int64_t> length = OperandLength(p, end);
      if (!length) return false;
      p += *length;
    }
    return p == end;
  }

  // ---- Simple statements ----

  std::string Raw(const Record& r) const {
    // Every record can print in this form, with class, code and each operand word.
    std::string text = "record " + Hex(r.recordClass) + ", " + Hex(r.code);
    for (int64_t p = r.position + 3; p < r.End(); ++p) text += ", " + WordText(W(p));
    return text;
  }

  // Simple can advance counters and then fail, for example by taking a message text and then
  // finding a negative number. The saved counters are restored so a raw record uses up no numbers.
  std::string SimpleOrRaw(const Record& r) {
    Counters saved = counters_;
    if (std::optional<std::string> text = Simple(r)) return *text;
    counters_ = saved;
    return Raw(r);
  }

  // The index must be the next one for its table (text table or string table), and the counter
  // advances only on a successful lookup.
  std::optional<std::string> StringAt(int64_t index, bool text) {
    int64_t& next = text ? counters_.nextText : counters_.nextString;
    if (index != next) return std::nullopt;
    const char* bytes = nullptr;
    TableLookup lookup = text ? image_.Text(index, &bytes) : image_.String(index, &bytes);
    if (lookup != TableLookup::kOk) return std::nullopt;
    ++next;
    return std::string(bytes);
  }

  // A function or command by its project name, or as #N; nullopt for an id that #N cannot write.
  std::optional<std::string> NameOf(const std::map<int, std::string>& names, uint32_t id) const {
    auto found = names.find(static_cast<int>(id));
    if (found != names.end()) return found->second;
    // A negative id, read as signed, cannot be written as #N.
    if (static_cast<int32_t>(id) < 0) return std::nullopt;
    return "#" + std::to_string(id);
  }

  // Picks the one-line form by record class; nullopt makes SimpleOrRaw print the record raw.
  std::optional<std::string> Simple(const Record& r) {
    switch (r.recordClass) {
      case kRecordClassNoOperation:
        if (r.code == 0 && r.length == 3) return "nop";
        return std::nullopt;
      case kRecordClassControl:
        return SimpleControl(r);
      case kRecordClassSystemCall: {
        if (r.length < 5) return std::nullopt;
        int64_t count = S(r.position + 3);
        // Layout: argument count, the arguments, then the resume number, which must be the next
        // one expected.
        if (!ArgumentsFill(r.position + 4, r.End() - 1, count) || S(r.End() - 1) != counters_.nextSystemResume) {
          return std::nullopt;
        }
        std::optional<std::string> name = NameOf(commandNames_, r.code);
        if (!name) return std::nullopt;
        // The resume counter advances only after all checks have passed.
        ++counters_.nextSystemResume;
        return "system " + *name + FormatArguments(r.position + 4, r.End() - 1, count);
      }
      case kRecordClassFunction: {
        if (r.length < 4) return std::nullopt;
        int64_t count = S(r.position + 3);
        std::optional<std::string> name = NameOf(functionNames_, r.code);
        // A function record is the count and then arguments up to its end, with no resume number.
        if (!name || !ArgumentsFill(r.position + 4, r.End(), count)) return std::nullopt;
        return "func " + *name + FormatArguments(r.position + 4, r.End(), count);
      }
      case kRecordClassExpression: {
        // An expression statement needs code 0 and a single filling operand.
        if (r.code != 0 || !ConditionFills(r)) return std::nullopt;
        return FormatOperand(r.position + 3, r.End());
      }
      case kRecordClassMessage:
        return SimpleMessage(r);
      case kRecordClassCommand:
        return SimpleCommand(r);
      default:
        return std::nullopt;
    }
  }

  std::optional<std::string> SimpleControl(const Record& r) {
    switch (r.code) {
      case kCodeLabel: {
        auto found = labelNames_.find(r.position);
        // Only labels named in CollectNames (minimum length) print as label lines.
        if (found == labelNames_.end()) return std::nullopt;
        return found->second + ":";
      }
      case kCodeJump: {
        if (r.length != 4) return std::nullopt;
        // A named label wins, then continue or break for the innermost loop only, then a plain
        // goto @N for any nonnegative target.
        int64_t target = S(r.position + 3);
        auto label = labelNames_.find(target);
        if (label != labelNames_.end()) return "goto " + label->second;
        if (!loops_.empty() && target == loops_.back().head) return "continue";
        if (!loops_.empty() && target == loops_.back().after) return "break";
        if (target < 0) return std::nullopt;
        return "goto @" + std::to_string(target);
      }
      case kCodeCase:
        // The value is read as signed 16 bits, so 0xFFFF prints as "case -1".
        if (r.length != 4 || W(r.position + 3) > 0xFFFF) return std::nullopt;
        return "case " + std::to_string(static_cast<int16_t>(W(r.position + 3)));
      case kCodeCall: {
        // The entry-table index is at word 3 and the call-site number at word 4.
        if (r.length != 5 || S(r.position + 4) != counters_.nextCallSite) return std::nullopt;
        auto found = entryNames_.find(S(r.position + 3));
        if (found == entryNames_.end()) return std::nullopt;
        ++counters_.nextCallSite;
        return "call " + found->second;
      }
      case kCodeReturn:
        return r.length == 3 ? std::optional<std::string>("return") : std::nullopt;
      case kCodeYield:
        return r.length == 3 ? std::optional<std::string>("yield") : std::nullopt;
      case kCodeYieldAlt:
        return r.length == 3 ? std::optional<std::string>("yield alt") : std::nullopt;
      case kCodeCallScript:
      case kCodeCallScriptAlt: {
        if (r.length != 5 || S(r.position + 4) != counters_.nextScriptResume) return std::nullopt;
        // The compiler takes the resume number before the name.
        std::optional<std::string> name = StringAt(S(r.position + 3), false);
        if (!name || !IsPlainScriptName(*name)) return std::nullopt;
        ++counters_.nextScriptResume;
        return std::string(r.code == kCodeCallScript ? "call_script " : "call_script alt ") + Quote(*name);
      }
      case kCodeJumpScript: {
        if (r.length != 4) return std::nullopt;
        std::optional<std::string> name = StringAt(S(r.position + 3), false);
        if (!name || !IsPlainScriptName(*name)) return std::nullopt;
        return "jump_script " + Quote(*name);
      }
      default:
        // Any minimum-length control record whose code appears in EndStatements prints as "end"
        // and its kind.
        for (const EndStatement& end : EndStatements()) {
          if (end.code == r.code && r.length == 3) return "end " + std::string(end.kind);
        }
        return std::nullopt;
    }
  }

  std::optional<std::string> SimpleMessage(const Record& r) {
    switch (r.code) {
      case kCodeMessageKind1:
      case kCodeMessageKind2:
      case kCodeMessageKind3: {
        // Five words, or six with a cut-in value.
        if (r.length != 5 && r.length != 6) return std::nullopt;
        std::optional<std::string> text = StringAt(S(r.position + kMessageTextWord), true);
        if (!text) return std::nullopt;
        int64_t number = S(r.position + kMessageNumberWord);
        std::string line = r.code == kCodeMessageKind1 ? "msg" : r.code == kCodeMessageKind2 ? "fullmsg" : "addmsg";
        // After an explicit "#5" the next expected number is 6.
        if (number != counters_.nextMessage) line += " #" + std::to_string(number);
        if (number < 0) return std::nullopt;
        counters_.nextMessage = number + 1;
        size_t split = text->find("\r\n");
        // For the first message kind, the text before the first CR LF and the text after it print
        // as two quoted parts joined by a colon.
        if (r.code == kCodeMessageKind1 && split != std::string::npos) {
          line += " " + Quote(text->substr(0, split)) + ": " + Quote(text->substr(split + 2));
        } else {
          line += " " + Quote(*text);
        }
        if (r.length == 6) line += " cutin " + std::to_string(S(r.position + kMessageCutInWord));
        return line;
      }
      case kCodeWait:
        // Only a first operand of 1 has a readable form.
        if (r.length != 5 || S(r.position + 3) != 1) return std::nullopt;
        return "wait " + std::to_string(S(r.position + 4));
      case kCodeTransition: {
        int64_t count = S(r.position + 3);
        // A count word followed by exactly that many values.
        if (r.length < 4 || count != r.length - 4) return std::nullopt;
        std::string line = "transition";
        for (int64_t k = 0; k < count; ++k) line += (k == 0 ? " " : ", ") + std::to_string(S(r.position + 4 + k));
        return line;
      }
      case kCodeChoice: {
        // Reached when the structured choice did not apply; prints everything on one line.
        std::optional<ChoiceShape> shape = CheckChoice(r);
        if (!shape) return std::nullopt;
        std::vector<std::string> asks;
        std::vector<std::string> options;
        std::string line = ChoiceHeader(*shape, &asks, &options);
        for (const std::string& ask : asks) line += " ask " + ask;
        for (size_t k = 0; k < options.size(); ++k) line += (k == 0 ? " " : ", ") + options[k];
        return line;
      }
      default:
        return std::nullopt;
    }
  }

  std::optional<std::string> SimpleCommand(const Record& r) {
    // Always returns text, so command records never print as raw record lines. A known code whose
    // operands fit its shape gets its name; otherwise the code prints in hex with its raw words.
    const ScriptCommand* row = FindScriptCommand(r.code);
    int64_t operands = r.length - 3;
    auto value = [&](int64_t k) { return std::to_string(S(r.position + 3 + k)); };
    auto values = [&](int64_t from, int64_t to) {
      std::string text;
      for (int64_t k = from; k < to; ++k) text += (text.empty() ? "" : ", ") + value(k);
      return text;
    };
    auto joined = [](std::string head, const std::string& rest) {
      if (rest.empty()) return head;
      return head + " " + rest;
    };
    if (row != nullptr) {
      std::string head = "cmd " + std::string(row->name);
      switch (row->shape) {
        case CommandShape::kNone:
          if (operands == 0) return head;
          break;
        case CommandShape::kValue:
          if (operands == 1) return head + " " + value(0);
          break;
        case CommandShape::kValueList:
          // First operand is the count of the rest, e.g. 4 operands starting with 3 print the
          // other three values.
          if (operands >= 1 && S(r.position + 3) == operands - 1) return joined(head, values(1, operands));
          break;
        case CommandShape::kLayerAndName:
          if (operands == 2) {
            // A value followed by a string index.
            if (std::optional<std::string> text = StringAt(S(r.position + 4), false)) {
              return head + " " + value(0) + ", " + Quote(*text);
            }
          }
          break;
        case CommandShape::kName:
          if (operands == 1) {
            if (std::optional<std::string> text = StringAt(S(r.position + 3), false)) return head + " " + Quote(*text);
          }
          break;
        case CommandShape::kNamedValueList:
          // A count, the values, then a string index as the last word; the count equals operands
          // minus 2.
          if (operands >= 2 && S(r.position + 3) == operands - 2) {
            if (std::optional<std::string> text = StringAt(S(r.End() - 1), false)) {
              std::string rest = values(1, operands - 1);
              return head + " " + Quote(*text) + (rest.empty() ? "" : ", " + rest);
            }
          }
          break;
        // A known name followed by the raw words, whatever their number.
        case CommandShape::kRaw: {
          std::string rest;
          for (int64_t p = r.position + 3; p < r.End(); ++p) rest += (rest.empty() ? "" : ", ") + WordText(W(p));
          return joined(head, rest);
        }
      }
    }
    std::string rest;
    for (int64_t p = r.position + 3; p < r.End(); ++p) rest += (rest.empty() ? "" : ", ") + WordText(W(p));
    return joined("cmd " + Hex(r.code), rest);
  }

  // The innermost loop's continue and break targets for SimpleControl's jump check.
  struct LoopContext {
    int64_t head;
    int64_t after;
  };

  ScriptImage image_;
  // The original words, compared with the recompiled ones.
  std::span<const uint32_t> words_;
  // The copy that CheckByCompiling compiles with.
  ScriptSymbols symbols_;
  std::map<int, std::string> variableNames_;
  std::map<int, std::string> functionNames_;
  std::map<int, std::string> commandNames_;
  // Record starts found by FindCodeEnd; entries and labels must land on one of these.
  std::set<int64_t> boundaries_;
  // Position of the table record, or the word count when none was found.
  int64_t codeEnd_ = 0;
  bool tableRecordFound_ = false;
  bool renumbered_ = false;
  // Label position to its L-name.
  std::map<int64_t, std::string> labelNames_;
  std::map<int64_t, std::string> entryNames_;  // entry-table index -> name
  // Position to the sub and entry lines printed just before the statement there.
  std::map<int64_t, std::vector<std::string>> markers_;
  std::set<int64_t> printedMarkers_;
  // Innermost loop last.
  std::vector<LoopContext> loops_;
  Counters counters_;
  // The listing as it is built.
  std::string out_;
  // Also the nesting depth checked against kMaxNesting.
  int indent_ = 0;
  Disassembly result_;
};

}  // namespace

// A fresh Disassembler for each call, since its state serves one pass.
Disassembly DisassembleScriptWords(std::span<const uint32_t> words, const ScriptSymbols* symbols) {
  Disassembler disassembler(words, symbols);
  return disassembler.Run();
}

// The file bytes go through UnscrambleScriptBytes to get the words that are disassembled.
Disassembly DisassembleScriptFile(std::span<const uint8_t> fileBytes, const ScriptSymbols* symbols) {
  std::vector<uint32_t> words = UnscrambleScriptBytes(fileBytes);
  return DisassembleScriptWords(words, symbols);
}

}  // namespace qvx
