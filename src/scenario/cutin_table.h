// The cut-in character table ("spt\cutinChara.xtx", 16 tokens a row; row 0 is a header, row n
// describes cut-in character n): where the lines of a cut-in message go and what lies behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class CNameList;

struct CutinCharacter {
  std::string name;  // a name starting with '*' never keeps the name line
  int offsetX = 0, offsetY = 0;
  int stepX = 0, stepY = 30;
  int backdrop = 1;  // <= -1: picture -n; 1: box sized to the text; >= 2: box of that width
  int marginX = 0, marginY = 0;
  int boxR = 128, boxG = 255, boxB = 192, boxPercent = 50;
  int extraSize = 0;  // pixels added to the font size
};

class CutinTable {
 public:
  static constexpr int kColumns = 16;
  bool Load(std::string_view fileName);
  void LoadFrom(const CNameList& list);
  // Row n; rows that are missing (and numbers out of range) give the defaults.
  CutinCharacter Get(int n) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace qvx
