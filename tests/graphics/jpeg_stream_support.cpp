/*
 * Supplies the JPEG decoder tests with streams and reference output. MakeTestPicture draws a
 * deterministic 0x00RRGGBB picture, EncodeWithLibjpeg and DecodeWithLibjpeg wrap libjpeg and turn
 * its errors into an empty or false result through setjmp and longjmp, and two functions measure
 * channel differences between decoded pictures. SplitSegments and JoinSegments take a stream apart
 * into marker segments and back so callers can drop or rewrite them. HuffmanCode, EntropyWriter
 * and the body builders produce baseline three-component streams bit by bit, and
 * BuildCraftedStream wraps entropy data in headers that use the crafted DC and AC codes.
 */
#include "graphics/jpeg_stream_support.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvx::jpegtest {

namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kDqt = 0xDB;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kSof0 = 0xC0;
constexpr uint8_t kDri = 0xDD;

const uint8_t kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// SOI, EOI, TEM and RST0 to RST7 carry no length field, so the parser and the joiner treat them as
// bare two-byte markers.
bool IsStandalone(uint8_t code) {
  return code == kSoi || code == kEoi || code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}

// pub must stay the first member: libjpeg hands back a pointer to pub, and ErrorExit casts it to
// the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit with a jump back to the setjmp in EncodeInto or
// DecodeInto, which then destroys the object and returns false.
void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr) {}

uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Everything libjpeg touches between setjmp and a possible longjmp is plain data, so the jump
// skips no destructor.
bool EncodeInto(const uint8_t* rgb, int width, int height, const EncodeOptions& o, unsigned char** out,
                unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = Quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = o.grey ? 1 : 3;
  cinfo.in_color_space = o.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  // kYcc keeps libjpeg's default YCbCr with its own ids. Every other colour option sets the ids:
  // kRgbAdobeOnly uses 1, 2, 3, the rest 'R', 'G', 'B'. All of them except kYccWithRgbIds also
  // store RGB, and kRgbIdsOnly drops the Adobe segment.
  if (!o.grey && o.colour != StoredColour::kYcc) {
    const bool rgb = o.colour != StoredColour::kYccWithRgbIds;
    // RGB: libjpeg writes an Adobe segment (transform 0) and the identifiers 'R', 'G', 'B'.
    if (rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (o.colour == StoredColour::kRgbIdsOnly) cinfo.write_Adobe_marker = FALSE;
    const int ids[3] = {o.colour == StoredColour::kRgbAdobeOnly ? 1 : 'R',
                        o.colour == StoredColour::kRgbAdobeOnly ? 2 : 'G',
                        o.colour == StoredColour::kRgbAdobeOnly ? 3 : 'B'};
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].component_id = ids[c];
  }
  // Only luma gets the requested factors; both chroma components stay 1x1. Grey keeps libjpeg's
  // defaults.
  if (!o.grey) {
    cinfo.comp_info[0].h_samp_factor = o.lumaHorizontal;
    cinfo.comp_info[0].v_samp_factor = o.lumaVertical;
    cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
  }
  cinfo.restart_interval = static_cast<unsigned>(o.restartInterval);
  cinfo.optimize_coding = o.optimizeCoding ? TRUE : FALSE;
  if (o.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline. sizeof
  // keeps the embedded NULs and the final NUL in both bodies, and the comment body holds an FF D9
  // pair inside a segment.
  if (o.extraSegments) {
    static const char kApp1[] = "Exif\0\0made-by-the-decoder-tests";
    static const char kComment[] = "a comment segment \xFF\xD9 that must be skipped";
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(kApp1), sizeof(kApp1));
    jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(kComment), sizeof(kComment));
  }
  const int components = o.grey ? 1 : 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are packed with no padding: width * components bytes each.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool DecodeInto(const std::vector<uint8_t>& jpeg, ReferenceTransform transform, uint8_t* buffer, size_t bufferSize,
                int* width, int* height) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = Quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Four bytes per pixel in B, G, R, X order; fancy upsampling off gives plain replicated chroma.
  cinfo.out_color_space = JCS_EXT_BGRX;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.dct_method = transform == ReferenceTransform::kFloat
                         ? JDCT_FLOAT
                         : (transform == ReferenceTransform::kIntegerFast ? JDCT_IFAST : JDCT_ISLOW);
  jpeg_start_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  // Output size is known only after jpeg_start_decompress, so the caller's buffer is checked here
  // and a too-small one makes the call fail.
  if (static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4 > bufferSize) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = buffer + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(*width) * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

std::vector<uint32_t> MakeTestPicture(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // A seeded xorshift state, so equal seeds give equal pictures; it only drives the noise band.
  uint32_t state = seed * 2654435761u + 12345u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // Regions, tested in this order: a red disc centred at (width/3, height/2), stripes in the
  // top-right third, blue in the bottom-left corner, noise across the rest of the bottom quarter,
  // and a red/green gradient with a blue sine wave elsewhere. For 16x16 the disc is centred at (5,
  // 8) with radius 4.
  const int cx = width / 3;
  const int cy = height / 2;
  const int radius = std::max(1, std::min(width, height) / 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = width > 1 ? x * 255 / (width - 1) : 128;
      int g = height > 1 ? y * 255 / (height - 1) : 128;
      int b = static_cast<int>(128 + 100 * std::sin((x + 2 * y) * 0.05));
      const int dx = x - cx;
      const int dy = y - cy;
      if (dx * dx + dy * dy < radius * radius) {
        r = 255, g = 20, b = 10;  // saturated red disc
      } else if (x > width * 2 / 3 && y < height / 3) {
        const bool stripe = ((x / 2) % 2) == 0;  // one-pixel-scale black and white stripes
        r = g = b = stripe ? 255 : 0;
      } else if (x < width / 4 && y > height * 3 / 4) {
        r = 10, g = 30, b = 250;  // saturated blue
      } else if (y > height * 3 / 4) {
        // Noise lies in -30..30; r and g move opposite ways and ClampByte keeps every channel in
        // 0..255.
        const int noise = static_cast<int>(next() % 61) - 30;
        r += noise, g -= noise, b += noise / 2;
      }
      pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint32_t>(ClampByte(r)) << 16 | static_cast<uint32_t>(ClampByte(g)) << 8 | ClampByte(b);
    }
  }
  return pixels;
}

std::vector<uint8_t> EncodeWithLibjpeg(const std::vector<uint32_t>& pixels, int width, int height,
                                       const EncodeOptions& options) {
  const int components = options.grey ? 1 : 3;
  std::vector<uint8_t> samples(pixels.size() * components);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    if (options.grey) {
      // Grey keeps only the green byte of each pixel.
      samples[i] = static_cast<uint8_t>(p >> 8);
    } else {
      samples[i * 3] = static_cast<uint8_t>(p >> 16);
      samples[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
      samples[i * 3 + 2] = static_cast<uint8_t>(p);
    }
  }
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  std::vector<uint8_t> result;
  // jpeg_mem_dest allocates the output with malloc, so it is freed here even on failure; a failed
  // encode returns an empty vector.
  if (EncodeInto(samples.data(), width, height, options, &out, &outSize)) result.assign(out, out + outSize);
  std::free(out);
  return result;
}

bool DecodeWithLibjpeg(const std::vector<uint8_t>& jpeg, ReferenceTransform transform, std::vector<uint32_t>* pixels,
                       int* width, int* height) {
  // Size the buffer from the frame header first, so that the decode itself allocates nothing.
  jpegtest::Segment* frame = nullptr;
  std::vector<Segment> segments = SplitSegments(jpeg);
  for (Segment& s : segments) {
    // The last SOF0, SOF1 or SOF2 segment wins; body bytes 1-2 are the height and 3-4 the width,
    // both big-endian.
    if (s.code >= 0xC0 && s.code <= 0xC2 && s.body.size() >= 5) frame = &s;
  }
  if (frame == nullptr) return false;
  const size_t h = static_cast<size_t>(frame->body[1] << 8 | frame->body[2]);
  const size_t w = static_cast<size_t>(frame->body[3] << 8 | frame->body[4]);
  std::vector<uint8_t> buffer(w * h * 4);
  if (!DecodeInto(jpeg, transform, buffer.data(), buffer.size(), width, height)) return false;
  pixels->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  for (size_t i = 0; i < pixels->size(); ++i) {
    uint32_t p;
    // On a little-endian host the B, G, R, X bytes read as 0xXXRRGGBB, and the mask leaves the
    // 0x00RRGGBB layout MakeTestPicture uses.
    std::memcpy(&p, buffer.data() + i * 4, 4);
    (*pixels)[i] = p & 0x00FFFFFFu;
  }
  return true;
}

// Largest absolute difference over the blue, green and red bytes of any pixel; unequal sizes give
// 1 << 30. For 0x102030 against 0x0F2035 the result is 5.
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return 1 << 30;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
      worst = std::max(worst, d);
    }
  }
  return worst;
}

double MeanChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Unequal sizes or empty input give 1e9; otherwise the total is averaged over three channels per
  // pixel.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double total = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift <= 16; shift += 8) {
      total += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    }
  }
  return total / (3.0 * static_cast<double>(a.size()));
}

std::vector<Segment> SplitSegments(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments;
  size_t p = 0;
  while (p + 1 < jpeg.size()) {
    // Bytes outside a marker are skipped one at a time, including 0xFF fill bytes and stuffed FF
    // 00 pairs, so any junk between segments is lost on joining.
    if (jpeg[p] != 0xFF || jpeg[p + 1] == 0x00 || jpeg[p + 1] == 0xFF) {
      ++p;
      continue;
    }
    Segment s;
    s.code = jpeg[p + 1];
    p += 2;
    if (!IsStandalone(s.code)) {
      if (p + 2 > jpeg.size()) break;
      // The length counts its own two bytes, which the body leaves out; a length under 2 or past
      // the end stops parsing and drops the truncated segment.
      const size_t length = static_cast<size_t>(jpeg[p] << 8 | jpeg[p + 1]);
      if (length < 2 || p + length > jpeg.size()) break;
      s.body.assign(jpeg.begin() + static_cast<long>(p + 2), jpeg.begin() + static_cast<long>(p + length));
      p += length;
    }
    if (s.code == kSos) {
      const size_t start = p;
      // Scan data runs to the first 0xFF followed by something other than 0x00 or RST0-RST7, so
      // stuffed bytes and restart markers stay inside it; with no such marker it runs to the end
      // of the input.
      while (p + 1 < jpeg.size()) {
        if (jpeg[p] == 0xFF && jpeg[p + 1] != 0x00 && !(jpeg[p + 1] >= 0xD0 && jpeg[p + 1] <= 0xD7)) break;
        ++p;
      }
      if (p + 1 >= jpeg.size()) p = jpeg.size();
      s.scanData.assign(jpeg.begin() + static_cast<long>(start), jpeg.begin() + static_cast<long>(p));
    }
    segments.push_back(std::move(s));
  }
  return segments;
}

std::vector<uint8_t> JoinSegments(const std::vector<Segment>& segments) {
  std::vector<uint8_t> out;
  for (const Segment& s : segments) {
    // Standalone markers are written without a length; scanData follows whichever segment owns it,
    // which after SplitSegments is only SOS.
    if (IsStandalone(s.code)) {
      AppendMarker(&out, s.code);
    } else {
      AppendSegment(&out, s.code, s.body);
    }
    out.insert(out.end(), s.scanData.begin(), s.scanData.end());
  }
  return out;
}

// Returns the first segment with that code, or nullptr; the pointer goes stale if the vector
// reallocates.
Segment* FindSegment(std::vector<Segment>& segments, uint8_t code) {
  for (Segment& s : segments) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// Builds a canonical code: entries are stable-sorted by length, so equal lengths keep the caller's
// order, and the code is shifted left whenever the length grows, then incremented after each
// symbol. The crafted DC code's twelve 4-bit symbols get 0000 to 1011, and in the AC code EOB
// (0x00) is 00000 and ZRL (0xF0) 00001.
HuffmanCode::HuffmanCode(std::vector<std::pair<uint8_t, int>> symbolLengths) : ordered_(std::move(symbolLengths)) {
  std::stable_sort(ordered_.begin(), ordered_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  uint32_t code = 0;
  int length = ordered_.empty() ? 0 : ordered_.front().second;
  for (const auto& [symbol, symbolLength] : ordered_) {
    code <<= (symbolLength - length);
    length = symbolLength;
    codes_[symbol] = {code, length};
    ++code;
  }
}

std::vector<uint8_t> HuffmanCode::DhtBody(int tableClass, int id) const {
  uint8_t counts[16] = {};
  // Counts are indexed by length - 1, so every length must lie in 1..16. The body is Tc/Th, 16
  // counts, then the symbols in code order.
  for (const auto& entry : ordered_) ++counts[entry.second - 1];
  // Appended byte by byte: insert() into the one-byte vector makes GCC 12 at -O2 report a false
  // -Warray-bounds inside the inlined copy.
  std::vector<uint8_t> body;
  body.reserve(17 + ordered_.size());
  body.push_back(static_cast<uint8_t>(tableClass << 4 | id));
  for (const uint8_t count : counts) body.push_back(count);
  for (const auto& entry : ordered_) body.push_back(entry.first);
  return body;
}

uint32_t HuffmanCode::code(uint8_t symbol) const { return codes_.at(symbol).first; }
int HuffmanCode::length(uint8_t symbol) const { return codes_.at(symbol).second; }

HuffmanCode CraftedDcCode() {
  std::vector<std::pair<uint8_t, int>> entries;
  for (int category = 0; category <= 11; ++category) entries.emplace_back(static_cast<uint8_t>(category), 4);
  return HuffmanCode(entries);
}

HuffmanCode CraftedAcCode() {
  std::vector<std::pair<uint8_t, int>> entries = {{0x00, 5}, {0xF0, 5}, {0xE1, 5}, {0xF1, 5}};
  for (int size = 1; size <= 10; ++size) entries.emplace_back(static_cast<uint8_t>(size), 5);
  return HuffmanCode(entries);
}

// Number of bits in |value|: 0 gives 0, 1 gives 1, 300 gives 9, 1016 gives 10.
int Category(int value) {
  int magnitude = std::abs(value);
  int category = 0;
  while (magnitude > 0) {
    ++category;
    magnitude >>= 1;
  }
  return category;
}

void EntropyWriter::FlushByte() {
  // Called with exactly 8 bits pending, so the shift is 0 and the mask then clears the
  // accumulator. A 0xFF byte gets a 0x00 after it so that decoders do not read it as a marker.
  const auto byte = static_cast<uint8_t>(accumulator_ >> (bitCount_ - 8));
  bytes_.push_back(byte);
  if (byte == 0xFF) bytes_.push_back(0x00);
  bitCount_ -= 8;
  accumulator_ &= (1u << bitCount_) - 1;
}

void EntropyWriter::Bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    // Bits go in most significant first.
    accumulator_ = (accumulator_ << 1) | ((value >> i) & 1u);
    if (++bitCount_ == 8) FlushByte();
  }
}

void EntropyWriter::Symbol(const HuffmanCode& code, uint8_t symbol) { Bits(code.code(symbol), code.length(symbol)); }

void EntropyWriter::Magnitude(int value) {
  const int category = Category(value);
  if (category == 0) return;
  // Negative values are sent as value + 2^category - 1: -1 becomes 0 in one bit and -5 becomes 010
  // in three bits.
  const uint32_t bits = value >= 0 ? static_cast<uint32_t>(value) : static_cast<uint32_t>(value + (1 << category) - 1);
  Bits(bits, category);
}

// Coefficients must be non-zero, in ascending zigzag order from index 1. Each run of more than 15
// zeros costs one ZRL per 16 zeros. EOB is written unless the last index was 63. For {{1, 20}, {2,
// -5}} the symbols are 0x05, 0x03, then EOB.
void EntropyWriter::Block(const HuffmanCode& dc, const HuffmanCode& ac, int dcDifference,
                          const std::vector<std::pair<int, int>>& coefficients) {
  Symbol(dc, static_cast<uint8_t>(Category(dcDifference)));
  Magnitude(dcDifference);
  int k = 1;
  for (const auto& [index, value] : coefficients) {
    int run = index - k;
    while (run > 15) {
      Symbol(ac, 0xF0);
      run -= 16;
    }
    Symbol(ac, static_cast<uint8_t>(run << 4 | Category(value)));
    Magnitude(value);
    k = index + 1;
  }
  if (k <= 63) Symbol(ac, 0x00);
}

void EntropyWriter::Restart(int n) {
  // Pads the last byte with 1 bits; the marker bytes then go straight into bytes_ so they are not
  // stuffed. n % 8 cycles RST0 to RST7.
  if (bitCount_ > 0) Bits(0xFF, 8 - bitCount_);
  bytes_.push_back(0xFF);
  bytes_.push_back(static_cast<uint8_t>(0xD0 + (n % 8)));
}

std::vector<uint8_t> EntropyWriter::Finish() {
  // Pads like Restart and returns a copy; the writer's bytes and state are not reset.
  if (bitCount_ > 0) Bits(0xFF, 8 - bitCount_);
  return bytes_;
}

void AppendMarker(std::vector<uint8_t>* out, uint8_t code) {
  out->push_back(0xFF);
  out->push_back(code);
}

void AppendSegment(std::vector<uint8_t>* out, uint8_t code, const std::vector<uint8_t>& body) {
  AppendMarker(out, code);
  // Big-endian length that counts its own two bytes.
  const size_t length = body.size() + 2;
  out->push_back(static_cast<uint8_t>(length >> 8));
  out->push_back(static_cast<uint8_t>(length));
  out->insert(out->end(), body.begin(), body.end());
}

// natural must hold 64 values in row order; they are written in zigzag order, as one byte each or,
// when wide, high byte then low byte under precision nibble 1.
std::vector<uint8_t> DqtBody(int id, const std::vector<uint16_t>& natural, bool wide) {
  std::vector<uint8_t> body;
  body.push_back(static_cast<uint8_t>((wide ? 0x10 : 0x00) | id));
  for (int k = 0; k < 64; ++k) {
    const uint16_t v = natural[kZigzagToNatural[k]];
    if (wide) body.push_back(static_cast<uint8_t>(v >> 8));
    body.push_back(static_cast<uint8_t>(v));
  }
  return body;
}

std::vector<uint8_t> Sof0Body(int width, int height, int lumaHorizontal, int lumaVertical) {
  // Precision 8, then three components: id 1 with the given luma factors and ids 2 and 3 at 1x1,
  // all using quantisation table 0.
  return {8,
          static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width),
          3,
          1,
          static_cast<uint8_t>(lumaHorizontal << 4 | lumaVertical),
          0,
          2,
          0x11,
          0,
          3,
          0x11,
          0};
}

// Three components, each with DC and AC table 0, spectral range 0 to 63 and no successive
// approximation, as baseline sequential coding needs.
std::vector<uint8_t> SosBody() { return {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0}; }

std::vector<uint8_t> BuildCraftedStream(int width, int height, int lumaHorizontal, int lumaVertical, uint16_t quant,
                                        const std::vector<uint8_t>& entropy, int restartInterval) {
  std::vector<uint8_t> out;
  AppendMarker(&out, kSoi);
  // One quantiser fills all 64 entries; a value above 255 switches the table to 16-bit entries.
  AppendSegment(&out, kDqt, DqtBody(0, std::vector<uint16_t>(64, quant), quant > 255));
  AppendSegment(&out, kSof0, Sof0Body(width, height, lumaHorizontal, lumaVertical));
  AppendSegment(&out, kDht, CraftedDcCode().DhtBody(0, 0));
  AppendSegment(&out, kDht, CraftedAcCode().DhtBody(1, 0));
  // A DRI segment is written only for a positive interval, big-endian in two bytes.
  if (restartInterval > 0) {
    AppendSegment(&out, kDri, {static_cast<uint8_t>(restartInterval >> 8), static_cast<uint8_t>(restartInterval)});
  }
  AppendSegment(&out, kSos, SosBody());
  out.insert(out.end(), entropy.begin(), entropy.end());
  AppendMarker(&out, kEoi);
  return out;
}

}  // namespace qvx::jpegtest
