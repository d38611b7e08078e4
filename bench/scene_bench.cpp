// A full-HD frame of the sample's opening scene, drawn the way the game draws it, for 600 frames:
// the background, the hero and the friend (masked characters, the friend gliding in), the glass
// panel gliding down at 50 %, the glow brightened by colour offsets, all through the effect layers;
// then the message window and the name window with their masks, a page of text and the speaker's
// name through the font renderer (lines from its cache, as on every frame after the first), the
// wait cursor and the pointer. The pictures are the sample's own PNGs, scaled from its 800x600 game
// to 1920x1080: positions and the pictures that span the screen (background, windows) by 2.4 x 1.8,
// the rest by 1.8 both ways. Every frame is drawn whole, as a frame with moving layers is.
//
// Reported: "p50_ms" and "p99_ms" of the frame's wall time, "cpu_p50_ms" and "cpu_p99_ms" of its
// processor time (a frame paused by the scheduler on a busy machine counts in the wall time only),
// "memcpy_ms" for memcpy of the screen's bytes timed after each frame, and "p50_vs_memcpy" = frame
// p50 / memcpy median (the frame's pixel work in screen copies). The goal is p99 under 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect_layer.h"
#include "effects/effect_system.h"
#include "graphics/blit_rows.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/picture_source.h"
#include "graphics/png_reader.h"
#include "graphics/screen.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

constexpr int kGameW = 800, kGameH = 600;
constexpr int kW = 1920, kH = 1080;
constexpr int kFrames = 600;
// The sample's message font size, and its line pitch, at 800x600.
constexpr int kFontSize = 24;
constexpr int kLinePitch = 30;

// Game coordinates to screen coordinates.
int ScaleX(int x) { return x * kW / kGameW; }
int ScaleY(int y) { return y * kH / kGameH; }
// Sizes of pictures that keep their shape.
int ScaleShape(int v) { return v * kH / kGameH; }

// A sample PNG, decoded by the engine's reader and scaled (nearest pixel) to w x h.
bool LoadScaled(const std::string& name, int w, int h, dwq::Picture32* out) {
  PictureSource source;
  // Built piece by piece: GCC 12 at -O2 warns falsely (array-bounds) on a chain of + here.
  std::string path = QVX_SAMPLE_PICTURES;
  path += '/';
  path += name;
  path += ".png";
  if (!source.OpenFile(path)) return false;
  PngReader reader;
  std::string error;
  if (!reader.Decode(source, &error)) return false;
  const int sw = reader.info().width, sh = reader.info().height;
  std::vector<uint32_t> pixels(static_cast<size_t>(sw) * sh);
  std::vector<uint8_t> mask;
  reader.ConvertPixels(pixels.data());
  if (reader.info().transparency) {
    mask.resize(pixels.size());
    reader.BuildMask(mask.data());
  }
  out->width = w;
  out->height = h;
  out->pixels.resize(static_cast<size_t>(w) * h);
  out->mask.assign(mask.empty() ? 0 : out->pixels.size(), 0);
  for (int y = 0; y < h; ++y) {
    const size_t from = static_cast<size_t>(int64_t{y} * sh / h) * sw;
    for (int x = 0; x < w; ++x) {
      const size_t sx = static_cast<size_t>(int64_t{x} * sw / w);
      const size_t to = static_cast<size_t>(y) * w + x;
      out->pixels[to] = pixels[from + sx];
      if (!mask.empty()) out->mask[to] = mask[from + sx];
    }
  }
  return true;
}

// Loads the scaled picture into `picture` through the engine's picture loader (as a .dwq in memory),
// so that its mask and valid rectangle are set as for a picture read from the game.
bool LoadInto(CPicture* picture, const std::string& name, int w, int h) {
  dwq::Picture32 scaled;
  if (!LoadScaled(name, w, h, &scaled)) return false;
  return picture->LoadFromMemory(dwq::WritePlain24(scaled, {})) != 0;
}

// The sample's opening page: Natsume's first two messages.
std::vector<std::string> PageLines() {
  const char* texts[] = {
      "おはようございます、春日ハルカさん。",
      "今日はとてもいい天気ですね。",
      "裏山の桜が満開なんです。",
      "大木の下で、お弁当にしませんか？",
  };
  std::vector<std::string> lines;
  for (const char* text : texts) lines.push_back(Cp932FromUtf8Literal(text));
  return lines;
}

class OpeningScene {
 public:
  bool Build(std::string* error) {
    effects_ = std::make_unique<EffectSystem>();
    for (int i = 0; i < kEffectLayerCount; ++i) effects_->SetLayerVisible(i, 1);
    // Layer, picture, its size at 1920x1080, where it ends (game coordinates), the effect and its
    // parameters as the sample's scripts start them.
    struct LayerSetup {
      int layer;
      const char* name;
      int w, h;
      int x, y;
      int effect;
      std::vector<int32_t> params;
    };
    const LayerSetup layers[] = {
        {0, "bg01", kW, kH, 0, 0, -1, {}},
        {5, "ta_hero", ScaleShape(160), ScaleShape(320), 600, 260, -1, {}},
        {6, "ta_friend", ScaleShape(120), ScaleShape(240), 260, 300, 52, {20}},
        {8, "ef_glass", ScaleShape(200), ScaleShape(120), 40, 220, 8, {30, 50}},
        {9, "ef_glow", ScaleShape(160), ScaleShape(160), 420, 200, 99, {0, 100, 100, 40, 100, 100, 40, 1}},
    };
    for (const LayerSetup& l : layers) {
      if (!LoadInto(effects_->GetLayerPicture(l.layer), l.name, l.w, l.h)) {
        *error = std::string("cannot load the sample picture ") + l.name;
        return false;
      }
      effects_->SetLayerPicture(l.layer, l.layer);
      effects_->SetLayerRect(l.layer, layer_rect::kSource, {0, 0, l.w, l.h});
      effects_->SetLayerRect(l.layer, layer_rect::kMoveEnd, {ScaleX(l.x), ScaleY(l.y), l.w, l.h});
      if (l.effect >= 0) {
        effects_->SetLayerEffect(l.layer, l.effect, static_cast<int>(l.params.size()), l.params.data());
      }
      ends_.push_back({l.layer, {ScaleX(l.x), ScaleY(l.y), l.w, l.h}});
    }
    // The windows of init\messageWindow.xtx and init\game.xtx, the cursor and the pointer.
    const bool ok = LoadInto(&window_, "ta_meswin", ScaleX(760), ScaleY(160)) &&
                    LoadInto(&nameWindow_, "ta_namewin", ScaleX(200), ScaleY(40)) &&
                    LoadInto(&cursor_, "mes_cur", ScaleShape(96), ScaleShape(24)) &&
                    LoadInto(&pointer_, "ta_mouse", ScaleShape(32), ScaleShape(64));
    if (!ok) {
      *error = "cannot load the sample's window pictures";
      return false;
    }
    font_ = std::make_unique<CMyFont>(MyFontSettings{});
    lines_ = PageLines();
    name_ = Cp932FromUtf8Literal("ナツメ");
    return true;
  }

  void DrawFrame(int frame) {
    effects_->AdvanceLayers(1);
    effects_->UpdateLayerEffects();
    effects_->UpdateLayerMoves();
    effects_->CheckFinishedLayers();
    effects_->CheckLayerRedraw();
    effects_->DrawLayers(0, 1);
    window_.Put(ScaleX(20), ScaleY(424), 0, 0, window_.GetWidth(), window_.GetHeight(), true);
    nameWindow_.Put(ScaleX(20), ScaleY(382), 0, 0, nameWindow_.GetWidth(), nameWindow_.GetHeight(), true);
    font_->BeginLine(ScaleShape(kFontSize));
    const MyFontLineSize nameSize = font_->RenderLine(name_, name_, 255, 255, 255, 0, FontColour(0, 0, 0));
    font_->PutLine(ScaleX(32), ScaleY(390), 0, 0, nameSize.width, nameSize.height);
    for (size_t i = 0; i < lines_.size(); ++i) {
      font_->BeginLine(ScaleShape(kFontSize));
      const MyFontLineSize size = font_->RenderLine(lines_[i], lines_[i], 255, 255, 255, 0, FontColour(0, 0, 0));
      font_->PutLine(ScaleX(40), ScaleY(440 + kLinePitch * static_cast<int>(i)), 0, 0, size.width, size.height);
    }
    // The wait cursor's four steps, two frames each, after the last line.
    const int step = (frame / 2) % 4, cell = cursor_.GetWidth() / 4;
    cursor_.Put(ScaleX(700), ScaleY(540), step * cell, 0, cell, cursor_.GetHeight(), true);
    // The pointer wanders over the lower half of the screen.
    const int px = ScaleX(100 + (frame * 7) % 600), py = ScaleY(300 + (frame * 3) % 250);
    pointer_.Put(px, py, 0, 0, pointer_.GetWidth(), pointer_.GetHeight() / 2, true);
    effects_->DrawLayers(1, 1);
  }

  // True when every layer stands where the scripts put it (after the glides).
  bool LayersInPlace() const {
    for (const auto& [layer, rect] : ends_) {
      LayerRect now;
      if (!effects_->GetLayerRect(layer, layer_rect::kDestination, &now) || !(now == rect)) return false;
    }
    return true;
  }
  int RenderCount() const { return font_->GetRenderCount(); }

 private:
  std::unique_ptr<EffectSystem> effects_;
  std::vector<std::pair<int, LayerRect>> ends_;
  CPicture window_, nameWindow_, cursor_, pointer_;
  std::unique_ptr<CMyFont> font_;
  std::vector<std::string> lines_;
  std::string name_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Argument: the row set the blitters use (1 SSE2, 2 AVX2).
void BM_OpeningSceneFullHd(benchmark::State& state) {
  const auto set = static_cast<RowKernelSet>(state.range(0));
  if (!SelectRowKernels(set)) {
    state.SkipWithError((std::string("this processor has no ") + RowKernelSetName(set)).c_str());
    return;
  }
  SetLogSink([](LogLevel, const std::string&) {});
  if (!InitGraphics(kW, kH)) {
    state.SkipWithError("InitGraphics failed");
    SelectRowKernels(BestRowKernelSet());
    return;
  }
  using Clock = std::chrono::steady_clock;
  const size_t screenBytes = size_t{kW} * kH * 4;
  std::vector<uint8_t> from(screenBytes, 1), to(screenBytes, 2);
  std::vector<double> wall, cpu, copy;
  {
    OpeningScene scene;
    std::string error;
    if (!scene.Build(&error)) {
      state.SkipWithError(error.c_str());
    } else {
      for (auto _ : state) {
        wall.clear();
        cpu.clear();
        copy.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
          const std::clock_t p0 = std::clock();
          const auto t0 = Clock::now();
          scene.DrawFrame(frame);
          benchmark::ClobberMemory();
          const auto t1 = Clock::now();
          const std::clock_t p1 = std::clock();
          std::memcpy(to.data(), from.data(), screenBytes);
          benchmark::ClobberMemory();
          const auto t2 = Clock::now();
          wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
          cpu.push_back(1000.0 * static_cast<double>(p1 - p0) / CLOCKS_PER_SEC);
          copy.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
      }
      if (!scene.LayersInPlace()) state.SkipWithError("the layers did not reach the places the scripts give");
      const int rendered = scene.RenderCount();
      scene.DrawFrame(0);
      if (scene.RenderCount() != rendered) state.SkipWithError("the page's lines were rasterised again");
      const double copyMedian = Percentile(copy, 0.5);
      state.counters["p50_ms"] = Percentile(wall, 0.5);
      state.counters["p99_ms"] = Percentile(wall, 0.99);
      state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
      state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
      state.counters["memcpy_ms"] = copyMedian;
      state.counters["p50_vs_memcpy"] = copyMedian > 0 ? Percentile(wall, 0.5) / copyMedian : 0;
      state.SetLabel(std::string(RowKernelSetName(set)) + " rows, 600 frames");
    }
  }
  ShutdownGraphics();
  SelectRowKernels(BestRowKernelSet());
}
BENCHMARK(BM_OpeningSceneFullHd)
    ->Arg(static_cast<int64_t>(RowKernelSet::kSse2))
    ->Arg(static_cast<int64_t>(RowKernelSet::kAvx2))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
