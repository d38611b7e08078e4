// The message text drawn through CMyFont: each row of a marked line is rendered (or taken from the
// font cache) and the asked-for run of cells, with the rubies over them, is put on the screen.
#pragma once

#include "scenario/message_host.h"

namespace qvx {

class CMyFont;

class FontTextRenderer : public MessageTextRenderer {
 public:
  explicit FontTextRenderer(CMyFont* font) : font_(font) {}
  void SetFont(CMyFont* font) { font_ = font; }
  int DrawCells(const MarkedLine& line, const MessageTextStyle& style, int x, int y, int start, int end) override;

 private:
  CMyFont* font_;
};

// The key a row is cached under: its cells, colour changes and rubies (the markup may insert
// different names into the same text, so the text alone is no key).
std::string FontCacheKey(const MarkedRow& row, int cellBytes);

}  // namespace qvx
