// The interpreter's error record: a ring of the last 16 error texts (CP932, up to 255 bytes each).
// Script errors never show a box; every recorded error also goes to the log, and the debug display
// can show the ring.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class CScriptCallBack;

// The error texts scripts can produce (CP932 bytes; the UTF-8 form is in the comment beside each).
// これ以上のスクリプトはありません
constexpr char kErrorNoMoreScript[] =
    "\x82\xb1\x82\xea\x88\xc8\x8f\xe3\x82\xcc\x83X\x83N\x83\x8a\x83v\x83g\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82"
    "\xf1";
// サブルーチンコールが250段を超えました
constexpr char kErrorCallTooDeep[] =
    "\x83T\x83u\x83\x8b\x81[\x83`\x83\x93\x83R\x81[\x83\x8b\x82\xaa"
    "250\x92i\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd";
// return without subエラー
constexpr char kErrorReturnWithoutSub[] = "return without sub\x83G\x83\x89\x81[";
// 計算式が複雑すぎますにゃ
constexpr char kErrorExpressionTooComplex[] =
    "\x8cv\x8eZ\x8e\xae\x82\xaa\x95\xa1\x8eG\x82\xb7\x82\xac\x82\xdc\x82\xb7\x82\xc9\x82\xe1";
// 計算式につかえないものがあります
constexpr char kErrorBadToken[] =
    "\x8cv\x8eZ\x8e\xae\x82\xc9\x82\xc2\x82\xa9\x82\xa6\x82\xc8\x82\xa2\x82\xe0\x82\xcc\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb7";
// ポーランド演算スタックがへんです
constexpr char kErrorStackUnbalanced[] =
    "\x83|\x81[\x83\x89\x83\x93\x83h\x89\x89\x8eZ\x83X\x83^\x83"
    "b\x83N\x82\xaa\x82\xd6\x82\xf1\x82\xc5\x82\xb7";
// 変数でも数値でもにゃいのに・・・
constexpr char kErrorNotAValue[] =
    "\x95\xcf\x90\x94\x82\xc5\x82\xe0\x90\x94\x92l\x82\xc5\x82\xe0\x82\xc9\x82\xe1\x82\xa2\x82\xcc\x82\xc9\x81"
    "E\x81"
    "E\x81"
    "E";
// 代入演算エラー(パラメータ不足)
constexpr char kErrorAssignMissingOperand[] =
    "\x91\xe3\x93\xfc\x89\x89\x8eZ\x83G\x83\x89\x81[(\x83p\x83\x89\x83\x81\x81[\x83^\x95s\x91\xab)";
// 単項演算エラー(パラメータ不足)
constexpr char kErrorUnaryMissingOperand[] =
    "\x92P\x8d\x80\x89\x89\x8eZ\x83G\x83\x89\x81[(\x83p\x83\x89\x83\x81\x81[\x83^\x95s\x91\xab)";
// 演算エラー(パラメータ不足)4
constexpr char kErrorLogicalMissingOperand[] =
    "\x89\x89\x8eZ\x83G\x83\x89\x81[(\x83p\x83\x89\x83\x81\x81[\x83^\x95s\x91\xab)4";
// 演算エラー(パラメータ不足)5
constexpr char kErrorOrderMissingOperand[] =
    "\x89\x89\x8eZ\x83G\x83\x89\x81[(\x83p\x83\x89\x83\x81\x81[\x83^\x95s\x91\xab)5";
// 演算エラー(パラメータ不足)6
constexpr char kErrorCompareMissingOperand[] =
    "\x89\x89\x8eZ\x83G\x83\x89\x81[(\x83p\x83\x89\x83\x81\x81[\x83^\x95s\x91\xab)6";
// 代入演算エラー(変数以外に代入しています)
constexpr char kErrorAssignToNonVariable[] =
    "\x91\xe3\x93\xfc\x89\x89\x8eZ\x83G\x83\x89\x81[("
    "\x95\xcf\x90\x94\x88\xc8\x8aO\x82\xc9\x91\xe3\x93\xfc\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7)";
// 不当な演算子エラー1 .. 5, for the operator classes 0xA0, 0xA2, 0xA3, 0xA4, 0xA5
constexpr char kErrorBadOperatorPlain[] = "\x95s\x93\x96\x82\xc8\x89\x89\x8eZ\x8eq\x83G\x83\x89\x81[1";
constexpr char kErrorBadOperatorCompound[] = "\x95s\x93\x96\x82\xc8\x89\x89\x8eZ\x8eq\x83G\x83\x89\x81[2";
constexpr char kErrorBadOperatorLogical[] = "\x95s\x93\x96\x82\xc8\x89\x89\x8eZ\x8eq\x83G\x83\x89\x81[3";
constexpr char kErrorBadOperatorOrder[] = "\x95s\x93\x96\x82\xc8\x89\x89\x8eZ\x8eq\x83G\x83\x89\x81[4";
constexpr char kErrorBadOperatorCompare[] = "\x95s\x93\x96\x82\xc8\x89\x89\x8eZ\x8eq\x83G\x83\x89\x81[5";
// 存在しにゃいかつかえない演算子です
constexpr char kErrorUnknownOperatorClass[] =
    "\x91\xb6\x8d\xdd\x82\xb5\x82\xc9\x82\xe1\x82\xa2\x82\xa9\x82\xc2\x82\xa9\x82\xa6\x82\xc8\x82\xa2\x89\x89\x8eZ\x8eq"
    "\x82\xc5\x82\xb7";
// case以外発見
constexpr char kErrorNotACase[] = "case\x88\xc8\x8aO\x94\xad\x8c\xa9";
// case発見できずA
constexpr char kErrorCaseNotFoundA[] =
    "case\x94\xad\x8c\xa9\x82\xc5\x82\xab\x82\xb8"
    "A";
// case発見できずB
constexpr char kErrorCaseNotFoundB[] =
    "case\x94\xad\x8c\xa9\x82\xc5\x82\xab\x82\xb8"
    "B";
// これ以上、下のスクリプトはよべません (shown in a box with the script name)
constexpr char kErrorNoLowerLayer[] =
    "\x82\xb1\x82\xea\x88\xc8\x8f\xe3\x81"
    "A\x89\xba\x82\xcc\x83X\x83N\x83\x8a\x83v\x83g\x82\xcd\x82\xe6\x82\xd7\x82\xdc\x82\xb9\x82\xf1";
// "Script File not found:%s" with the file name.
constexpr char kErrorScriptNotFoundFormat[] = "Script File not found:%s";

class ScriptErrorRecord {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kTextSize = 256;  // including the NUL
  static constexpr int kMaxCount = 15;

  // Copies the text (CP932) into the ring at the write index, cut to 255 bytes without splitting a
  // double-byte character; raises the count (at most 15), advances the write index modulo 16, sets
  // the error flag and logs the text with the context.
  void Record(std::string_view text);
  // printf-style; the format is always our own text, never script data.
  void RecordFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  int GetCount() const { return count_; }
  int GetWriteIndex() const { return writeIndex_; }
  bool HasError() const { return flag_; }
  void ClearFlag() { flag_ = false; }
  void Clear();
  // The text in a ring slot (0..15); empty for an unused slot or a slot outside the ring.
  const char* GetSlot(int slot) const;
  // The last `count` recorded texts, oldest first.
  std::vector<std::string> GetRecent() const;
  // The newest text, or "" when nothing was recorded.
  const char* GetLast() const;

  // Names the interpreter in log lines ("layer 1 spt\a.spt").
  void SetContext(std::string context) { context_ = std::move(context); }
  // Told of every recorded error with the context (may be null).
  void SetListener(CScriptCallBack* listener) { listener_ = listener; }

 private:
  std::array<std::array<char, kTextSize>, kSlots> ring_{};
  int writeIndex_ = 0;
  int count_ = 0;
  bool flag_ = false;
  std::string context_;
  CScriptCallBack* listener_ = nullptr;
};

}  // namespace qvx
