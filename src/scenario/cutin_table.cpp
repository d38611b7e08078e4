/*
 * Reads the cut-in table as a flat token list, groups it into rows of kColumns tokens, and on
 * request turns one row into a CutinCharacter, parsing its numeric columns.
 */
#include "scenario/cutin_table.h"

#include "base/name_list.h"

namespace qvx {

bool CutinTable::Load(std::string_view fileName) {
  CNameList list;
  rows_.clear();
  // A failed load leaves the table empty, so every Get gives the defaults.
  if (!list.Load(fileName, false, true)) return false;
  LoadFrom(list);
  return true;
}

void CutinTable::LoadFrom(const CNameList& list) {
  rows_.clear();
  // Only full rows are kept: 35 tokens make two rows and the last 3 tokens are dropped.
  for (int i = 0; i + kColumns <= list.GetCount(); i += kColumns) {
    std::vector<std::string> row;
    for (int c = 0; c < kColumns; ++c) row.emplace_back(list.GetToken(i + c));
    rows_.push_back(std::move(row));
  }
}

CutinCharacter CutinTable::Get(int n) const {
  CutinCharacter c;
  // Row 0 is the header, so only numbers from 1 up reach a row.
  if (n < 1 || n >= static_cast<int>(rows_.size())) return c;
  const std::vector<std::string>& row = rows_[static_cast<size_t>(n)];
  // Columns 1, 14 and 15 are not read here.
  auto at = [&](int column) { return ParseSettingInt(row[static_cast<size_t>(column)].c_str()); };
  c.name = row[0];
  c.offsetX = at(2);
  c.offsetY = at(3);
  c.stepX = at(4);
  c.stepY = at(5);
  c.backdrop = at(6);
  c.marginX = at(7);
  c.marginY = at(8);
  c.boxR = at(9);
  c.boxG = at(10);
  c.boxB = at(11);
  c.boxPercent = at(12);
  c.extraSize = at(13);
  return c;
}

}  // namespace qvx
