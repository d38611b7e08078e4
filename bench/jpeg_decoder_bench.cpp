// CJpegDecoder against libjpeg-turbo on the same streams, in one run: 800x600 and 1920x1080 at 4:2:0
// and 4:4:4, quality 90. libjpeg-turbo is measured twice: with its defaults (accurate integer
// transform, smooth chroma upsampling) and with the settings closest to ours (fast integer transform,
// replicated chroma). Read the ratio of the times of the same image.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/jpeg_decoder.h"

namespace {

// One benchmark image: lumaHorizontal and lumaVertical are the luma sampling factors given to the
// encoder, so 2,2 makes 4:2:0 and 1,1 makes 4:4:4, while jpeg holds the encoded stream that
// Images() fills once.
struct BenchImage {
  const char* name;
  int width;
  int height;
  int lumaHorizontal;
  int lumaVertical;
  std::vector<uint8_t> jpeg;
};

// A photograph-like picture: smooth shading, edges and fine texture everywhere, so that the entropy
// decoder carries a realistic share of the work (2 to 3 bits per pixel at quality 90).
std::vector<uint8_t> MakeSamples(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // A fixed seed makes every run encode the same pixels; the noise takes the top four bits of the
  // state, 0 to 15, minus 8, so it spans -8 to 7.
  uint32_t state = 0x12345678u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int noise = static_cast<int>(state >> 28) - 8;
      const double fx = x / static_cast<double>(width);
      const double fy = y / static_cast<double>(height);
      // Every third diagonal band of 37x29 cells adds 40 to red and takes 40 from blue, which
      // gives the picture hard edges.
      const int edge = ((x / 37 + y / 29) % 3 == 0) ? 40 : 0;
      int r = static_cast<int>(120 + 90 * std::sin(fx * 9 + fy * 3)) + edge + noise;
      int g = static_cast<int>(110 + 80 * std::cos(fy * 11 - fx * 2)) + noise;
      int b = static_cast<int>(100 + 70 * std::sin((fx + fy) * 15)) - edge + noise;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      // The sums can leave 0..255, for example red can reach 120 + 90 + 40 + 7 = 257, so each
      // channel is clamped before narrowing.
      p[0] = static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
      p[1] = static_cast<uint8_t>(g < 0 ? 0 : (g > 255 ? 255 : g));
      p[2] = static_cast<uint8_t>(b < 0 ? 0 : (b > 255 ? 255 : b));
    }
  }
  return rgb;
}

std::vector<uint8_t> Encode(int width, int height, int h, int v) {
  const std::vector<uint8_t> rgb = MakeSamples(width, height);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // jpeg_mem_dest allocates the output buffer itself and sets size by the time compression
  // finishes; it is copied out and released with free below.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must follow it, and it resets the sampling
  // factors, so they must be set after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  // Only the luma factors change and chroma keeps its default of 1, so h = v = 2 halves the chroma
  // resolution both ways.
  cinfo.comp_info[0].h_samp_factor = h;
  cinfo.comp_info[0].v_samp_factor = v;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * width * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> result(out, out + size);
  std::free(out);
  return result;
}

std::vector<BenchImage>& Images() {
  // A function-local static encodes all four streams once, on the first call, which each benchmark
  // makes before its timed loop, so encoding is never timed.
  static std::vector<BenchImage> images = [] {
    std::vector<BenchImage> list = {
        {"800x600_420", 800, 600, 2, 2, {}},
        {"800x600_444", 800, 600, 1, 1, {}},
        {"1920x1080_420", 1920, 1080, 2, 2, {}},
        {"1920x1080_444", 1920, 1080, 1, 1, {}},
    };
    for (BenchImage& image : list) {
      image.jpeg = Encode(image.width, image.height, image.lumaHorizontal, image.lumaVertical);
    }
    return list;
  }();
  return images;
}

void SetCounters(benchmark::State& state, const BenchImage& image) {
  // Bytes processed counts the compressed input, so this rate is JPEG bytes consumed per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.jpeg.size()));
  // The per-iteration pixel count, e.g. 1920 x 1080 = 2.0736 Mpixel, is multiplied by the
  // iterations and divided by the time to give a rate.
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(image.width) * image.height / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
  // The stream's density: a 150,000-byte stream for 800x600 gives 1,200,000 / 480,000 = 2.5 bits
  // per pixel.
  state.counters["bits/pixel"] = static_cast<double>(image.jpeg.size()) * 8 / (image.width * image.height);
}

void QvxDecode(benchmark::State& state, qvx::JpegPath path) {
  // The argument is an index into Images(), 0 to 3, in the order of the names registered below.
  const BenchImage& image = Images()[static_cast<size_t>(state.range(0))];
  qvx::CJpegDecoder decoder(path);
  qvx::JpegPixelBuffer picture;
  for (auto _ : state) {
    const int result = decoder.DecodeJpeg(image.jpeg.data(), image.jpeg.size(), picture);
    // Any result other than 1 is taken as a failed decode and marks the run as errored.
    if (result != 1) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture.pixels().data());
  }
  SetCounters(state, image);
}

void BM_JpegQvxVector(benchmark::State& state) { QvxDecode(state, qvx::JpegPath::kVector); }
void BM_JpegQvxPlainFixed(benchmark::State& state) { QvxDecode(state, qvx::JpegPath::kPlainFixed); }
void BM_JpegQvxFloat(benchmark::State& state) { QvxDecode(state, qvx::JpegPath::kFloat); }

void LibjpegDecode(benchmark::State& state, bool closestSettings) {
  const BenchImage& image = Images()[static_cast<size_t>(state.range(0))];
  // Four bytes per pixel, matching the JCS_EXT_BGRX output chosen below.
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width) * image.height * 4);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  // The decompressor is created once and reused; each iteration points it at the stream again and
  // rereads the header.
  jpeg_create_decompress(&cinfo);
  for (auto _ : state) {
    jpeg_mem_src(&cinfo, image.jpeg.data(), static_cast<unsigned long>(image.jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // These settings go after jpeg_read_header, which sets them to its defaults, and before
    // jpeg_start_decompress, which uses them.
    cinfo.out_color_space = JCS_EXT_BGRX;
    if (closestSettings) {
      cinfo.dct_method = JDCT_IFAST;
      cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = &pixels[static_cast<size_t>(cinfo.output_scanline) * image.width * 4];
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
  jpeg_destroy_decompress(&cinfo);
  SetCounters(state, image);
}

void BM_JpegLibjpegTurboDefault(benchmark::State& state) { LibjpegDecode(state, false); }
void BM_JpegLibjpegTurboFastReplicated(benchmark::State& state) { LibjpegDecode(state, true); }

// Registered image by image, so that the yardstick and our decoder run next to each other even on a
// machine whose load changes during the run.
const bool kRegistered = [] {
  // The names must follow the order of the list in Images(), because the loop index is what each
  // benchmark receives as its image.
  const char* const names[] = {"800x600_420", "800x600_444", "1920x1080_420", "1920x1080_444"};
  for (int image = 0; image < 4; ++image) {
    const std::string suffix = std::string("/") + names[image];
    benchmark::RegisterBenchmark(("BM_JpegLibjpegTurboDefault" + suffix).c_str(), BM_JpegLibjpegTurboDefault)
        ->Arg(image)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JpegLibjpegTurboFastReplicated" + suffix).c_str(),
                                 BM_JpegLibjpegTurboFastReplicated)
        ->Arg(image)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JpegQvxVector" + suffix).c_str(), BM_JpegQvxVector)
        ->Arg(image)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JpegQvxPlainFixed" + suffix).c_str(), BM_JpegQvxPlainFixed)
        ->Arg(image)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JpegQvxFloat" + suffix).c_str(), BM_JpegQvxFloat)
        ->Arg(image)
        ->Unit(benchmark::kMillisecond);
  }
  // The value only forces this registration to run during static initialisation, before the
  // benchmark library lists its benchmarks.
  return true;
}();

}  // namespace
