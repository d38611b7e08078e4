// Entropy decoding for the JPEG decoder: canonical Huffman tables, the bit reader over the
// entropy-coded segment, and the decoding of one 8x8 block of coefficients.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx::jpeg {

// Codes of up to this many bits are found with one table look-up.
constexpr int kFastBits = 9;

struct HuffmanTable {
  bool defined = false;
  // Per code length 1..16: the largest code of that length (-1 when the length has no codes) and the
  // offset that turns a code of that length into an index of `symbols`.
  int32_t maxCode[17] = {};
  int32_t symbolOffset[17] = {};
  uint8_t symbols[256] = {};
  // Indexed by the next kFastBits bits: (code length << 8) | symbol, 0 when the code is longer.
  uint16_t fast[1 << kFastBits] = {};
  // AC tables only. Indexed the same way: a run/size code and its magnitude bits that fit together in
  // kFastBits, as (value << 16) | (run << 8) | bits used; 0 when they do not fit.
  int32_t fastAc[1 << kFastBits] = {};
};

// Builds a table from the 16 code counts of a DHT entry and its symbols (count = sum of the counts,
// at most 256). Fails, leaving `table` untouched, when the counts overflow the code space (a code of
// all one bits included) or a DC table holds a category above 15.
bool BuildHuffmanTable(const uint8_t counts[16], const uint8_t* symbols, int count, bool isDc, HuffmanTable* table);

// Reads the entropy-coded segment most significant bit first, taking 0xFF 0x00 as a data byte 0xFF.
// At a marker or at the end of the data it stops and supplies zero bits; decoding that consumes one of
// those bits is an error (the data is cut or broken).
struct BitReader {
  const uint8_t* pos = nullptr;  // first byte not yet taken into `bits`
  const uint8_t* end = nullptr;
  uint64_t bits = 0;  // left-aligned; the bits below `count` are zero
  int count = 0;      // bits available, padding included
  int padding = 0;    // zero bits supplied after the reader stopped
  bool stopped = false;
};

void StartBitReader(BitReader* reader, const uint8_t* begin, const uint8_t* end);

// True when decoding has used bits past the real data.
inline bool BitReaderOverrun(const BitReader& reader) { return reader.count < reader.padding; }

// Restart handling: drops the buffered bits, finds the next marker (skipping 0xFF fill bytes) and,
// when it is RST0..RST7, goes on right after it. Any other marker, or the end of the data, fails.
bool SkipToRestartMarker(BitReader* reader);

// Where and how decoded coefficients are stored: the coefficient with zig-zag index k goes to
// block[order[k]] as (value * multiplier[k] + rounding) >> shift, wrapped to 16 bits.
struct CoefficientPlacement {
  const uint8_t* order;
  const int32_t* multiplier;
  int shift;
};

// Decodes one block (DC difference added to `predictor`, then the AC run/size codes) into `block`,
// which must be zero on entry. Returns false for a code no table entry matches, a run that passes
// coefficient 63, or bits taken past the data. *codedEnd receives 1 when the block coded no AC
// coefficient, more otherwise.
bool DecodeBlock(BitReader* reader, const HuffmanTable& dc, const HuffmanTable& ac, int16_t* predictor,
                 const CoefficientPlacement& placement, int16_t* block, int* codedEnd);

}  // namespace qvx::jpeg
