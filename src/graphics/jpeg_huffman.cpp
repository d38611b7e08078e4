/*
 * Decodes JPEG entropy-coded data into 8x8 coefficient blocks. BuildHuffmanTable turns a DHT entry
 * into canonical per-length code bounds and a kFastBits look-up table; for AC tables it adds a
 * second table that also holds the decoded magnitude. DecodeBlock reads codes through a BitReader
 * that keeps up to 64 bits left-aligned. Refill takes eight bytes at once when none of them is
 * 0xFF, and otherwise goes byte by byte, undoing 0xFF 0x00 stuffing and stopping at any marker.
 * After stopping, the reader supplies zero bits and counts them in `padding`, which lets
 * BitReaderOverrun detect a block that ran past the data.
 */
#include "graphics/jpeg_huffman.h"

#include <cstring>

namespace qvx::jpeg {

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;

// Value of `bits` magnitude bits of size `size` (T.81 F.2.2.1 EXTEND).
inline int Extend(unsigned bits, int size) {
  // Sizes here run from 1 to 15. For example, with size 3 the bits 010 (2) are below 4, so the
  // value is 2 - 8 + 1 = -5, while the bits 110 stay 6.
  return bits < (1u << (size - 1)) ? static_cast<int>(bits) - (1 << size) + 1 : static_cast<int>(bits);
}

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof(v));
  // memcpy allows any alignment, and the byte swap puts the first stream byte in the top eight
  // bits on a little-endian host.
  return __builtin_bswap64(v);
}

// True when one of the eight bytes of `v` is 0xFF.
inline bool HasFfByte(uint64_t v) {
  const uint64_t inverted = ~v;
  // A 0xFF byte of v is a zero byte of ~v, and this is the exact zero-byte test on ~v.
  return ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
}

void RefillSlow(BitReader& r) {
  // The loop runs while a whole byte still fits below the buffered bits, so it stops with 57 to 64
  // bits.
  while (r.count <= 56) {
    if (r.stopped) {
      // Once stopped, the buffer is topped up to 64 with zero bits, and each of them is counted as
      // padding.
      r.padding += 64 - r.count;
      r.count = 64;
      return;
    }
    if (r.pos >= r.end) {
      r.stopped = true;
      continue;
    }
    const uint8_t byte = *r.pos;
    if (byte == kMarkerPrefix) {
      // A stuffed data byte, or a marker (or fill before one): the segment ends here.
      if (r.end - r.pos < 2 || r.pos[1] != 0x00) {
        r.stopped = true;
        continue;
      }
      r.pos += 2;
    } else {
      r.pos += 1;
    }
    // The byte goes just below the existing bits. With count 20 it lands in bits 43..36.
    r.bits |= static_cast<uint64_t>(byte) << (56 - r.count);
    r.count += 8;
  }
}

// Makes at least 32 bits available (the longest code plus the longest magnitude is 31 bits).
inline void Refill(BitReader& r) {
  if (r.count >= 32) return;
  if (!r.stopped && r.end - r.pos >= 8) {
    const uint64_t v = LoadBigEndian64(r.pos);
    if (!HasFfByte(v)) {
      // Example: with count 20, n = 43 >> 3 = 5, so 40 bits are added and count becomes 60.
      const int n = (63 - r.count) >> 3;  // whole bytes that fit: 4..7 here
      // The shift right keeps the first n bytes, and the shift left places them just below the
      // count bits already held. With count 20 and n 5 this is >> 24 and then << 4.
      r.bits |= (v >> (64 - 8 * n)) << (64 - 8 * n - r.count);
      r.count += 8 * n;
      r.pos += n;
      return;
    }
  }
  RefillSlow(r);
}

inline void Consume(BitReader& r, int n) {
  // n stays below 64. The zeros shifted in keep the bits below `count` zero.
  r.bits <<= n;
  r.count -= n;
}

inline int ReceiveExtend(BitReader& r, int size) {
  const unsigned v = static_cast<unsigned>(r.bits >> (64 - size));
  Consume(r, size);
  return Extend(v, size);
}

// Next symbol of `table`, or -1 when no code matches. Needs at least 16 bits in the buffer.
inline int DecodeSymbol(BitReader& r, const HuffmanTable& table) {
  // A real entry is never 0 because its length is at least 1. So 0 means the next code is longer
  // than kFastBits.
  const unsigned entry = table.fast[r.bits >> (64 - kFastBits)];
  if (entry != 0) {
    Consume(r, static_cast<int>(entry >> 8));
    return static_cast<int>(entry & 0xFF);
  }
  // For canonical codes, the first length whose maxCode is at least the prefix is the code's
  // length. Lengths without codes have maxCode -1, so they never match.
  const unsigned code16 = static_cast<unsigned>(r.bits >> 48);
  for (int length = kFastBits + 1; length <= 16; ++length) {
    const int32_t code = static_cast<int32_t>(code16 >> (16 - length));
    if (code <= table.maxCode[length]) {
      Consume(r, length);
      return table.symbols[table.symbolOffset[length] + code];
    }
  }
  return -1;
}

inline int16_t Place(int value, int k, const CoefficientPlacement& p) {
  // The product is widened to 64 bits and rounded half up by the shift; the cast through uint32
  // then wraps the result to 16 bits.
  const int64_t scaled = static_cast<int64_t>(value) * p.multiplier[k];
  const int64_t rounding = p.shift > 0 ? (int64_t{1} << (p.shift - 1)) : 0;
  return static_cast<int16_t>(static_cast<uint32_t>((scaled + rounding) >> p.shift));
}

}  // namespace

bool BuildHuffmanTable(const uint8_t counts[16], const uint8_t* symbols, int count, bool isDc, HuffmanTable* table) {
  if (count < 0 || count > 256) return false;
  int total = 0;
  for (int i = 0; i < 16; ++i) total += counts[i];
  if (total != count) return false;
  if (isDc) {
    for (int i = 0; i < count; ++i) {
      if (symbols[i] > 15) return false;
    }
  }

  // The table is built in a local copy and only copied out on success, so a failure leaves
  // `*table` untouched.
  HuffmanTable t;
  uint16_t codes[256];
  uint8_t lengths[256];
  int32_t code = 0;
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    const int n = counts[length - 1];
    if (n == 0) {
      t.maxCode[length] = -1;
    } else {
      // Adding this offset to a code gives its index in `symbols`. Example: with two codes of
      // length 2 and one of length 3, the length-3 code is 4 and its k is 2, so the offset is -2.
      t.symbolOffset[length] = k - code;
      for (int i = 0; i < n; ++i) {
        codes[k] = static_cast<uint16_t>(code);
        lengths[k] = static_cast<uint8_t>(length);
        ++code;
        ++k;
      }
      t.maxCode[length] = code - 1;
    }
    // The next free code must still fit in `length` bits: no code may be all one bits.
    if (code >= (int32_t{1} << length)) return false;
    code <<= 1;
  }
  std::memcpy(t.symbols, symbols, static_cast<size_t>(count));

  for (int i = 0; i < count; ++i) {
    const int length = lengths[i];
    if (length > kFastBits) continue;
    const int spare = kFastBits - length;
    // Every index that starts with the code's bits maps to this entry. For a 3-bit code 101 and
    // spare 6, that is indices 320 to 383.
    const int first = codes[i] << spare;
    const uint8_t symbol = symbols[i];
    for (int j = 0; j < (1 << spare); ++j) {
      const int index = first + j;
      t.fast[index] = static_cast<uint16_t>((length << 8) | symbol);
      if (isDc) continue;
      const int run = symbol >> 4;
      const int size = symbol & 15;
      // EOB and ZRL (size 0) and pairs that do not fit stay 0 here, so DecodeBlock handles them
      // through DecodeSymbol.
      if (size == 0 || length + size > kFastBits) continue;
      // The magnitude is the `size` bits that follow the code inside the index. For length 3 and
      // size 4 this is (index >> 2) & 15.
      const unsigned magnitude = static_cast<unsigned>(index >> (spare - size)) & ((1u << size) - 1);
      const int value = Extend(magnitude, size);
      // The entry is never 0 because length + size is at least 2. DecodeBlock recovers the signed
      // value with an arithmetic shift right by 16.
      t.fastAc[index] = static_cast<int32_t>((static_cast<uint32_t>(value) << 16) | static_cast<uint32_t>(run << 8) |
                                             static_cast<uint32_t>(length + size));
    }
  }
  t.defined = true;
  *table = t;
  return true;
}

void StartBitReader(BitReader* reader, const uint8_t* begin, const uint8_t* end) {
  *reader = BitReader{};
  reader->pos = begin;
  reader->end = end;
}

bool SkipToRestartMarker(BitReader* reader) {
  const uint8_t* p = reader->pos;
  const uint8_t* const end = reader->end;
  while (p < end) {
    // Buffered bits are dropped; the search starts at the first byte not yet loaded.
    const void* found = std::memchr(p, kMarkerPrefix, static_cast<size_t>(end - p));
    if (found == nullptr) return false;
    p = static_cast<const uint8_t*>(found);
    while (end - p >= 2 && p[1] == kMarkerPrefix) ++p;  // fill bytes
    if (end - p < 2) return false;
    const uint8_t code = p[1];
    if (code == 0x00) {
      p += 2;  // a stuffed data byte of the part being dropped
      continue;
    }
    if (code < kFirstRestart || code > kLastRestart) return false;
    // The reader is rebuilt just past the RSTn marker, with an empty buffer and a cleared
    // `stopped` flag.
    StartBitReader(reader, p + 2, end);
    return true;
  }
  return false;
}

bool DecodeBlock(BitReader* reader, const HuffmanTable& dc, const HuffmanTable& ac, int16_t* predictor,
                 const CoefficientPlacement& placement, int16_t* block, int* codedEnd) {
  // The reader is worked on as a local copy and written back only when the loop ends without an
  // early failure.
  BitReader r = *reader;
  const uint8_t* const order = placement.order;

  // One refill covers the DC code (up to 16 bits) and its category bits (up to 15).
  Refill(r);
  const int category = DecodeSymbol(r, dc);
  if (category < 0) return false;
  const int difference = category != 0 ? ReceiveExtend(r, category) : 0;
  *predictor = static_cast<int16_t>(*predictor + difference);
  block[order[0]] = Place(*predictor, 0, placement);

  int k = 1;
  while (k < 64) {
    Refill(r);
    const int32_t fast = ac.fastAc[r.bits >> (64 - kFastBits)];
    if (fast != 0) {
      // Skipped positions need no write because the block is zero on entry.
      k += (fast >> 8) & 15;
      if (k > 63) return false;
      Consume(r, fast & 0xFF);
      block[order[k]] = Place(fast >> 16, k, placement);
      ++k;
      continue;
    }
    const int symbol = DecodeSymbol(r, ac);
    if (symbol < 0) return false;
    const int run = symbol >> 4;
    const int size = symbol & 15;
    if (size == 0) {
      if (run != 15) break;  // end of block
      // The check allows k up to 48, so k + 16 is at most 64 and the loop then ends.
      if (k + 15 > 63) return false;
      k += 16;  // sixteen zeros
      continue;
    }
    k += run;
    if (k > 63) return false;
    block[order[k]] = Place(ReceiveExtend(r, size), k, placement);
    ++k;
  }
  *reader = r;
  *codedEnd = k;
  // Padding bits sit below the real bits, so count dropping under padding means at least one
  // padding bit was consumed. Example: padding 10 and count 8 means two such bits.
  return !BitReaderOverrun(r);
}

}  // namespace qvx::jpeg
