// Small fixtures of the UI tests: a screen buffer of a chosen size, setup lists from text, input for
// one frame at a time, and pictures painted in solid patches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/input_state.h"
#include "base/name_list.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void InitScreen(int width, int height) {
    ASSERT_TRUE(InitGraphics(width, height));
    inited_ = true;
  }
  void TearDown() override {
    if (inited_) ShutdownGraphics();
  }
  static uint32_t Pixel(int x, int y) { return GetScreenBuffer()[static_cast<size_t>(y) * GetScreenWidth() + x]; }
  static std::vector<uint32_t> ScreenCopy() {
    const uint32_t* s = GetScreenBuffer();
    return std::vector<uint32_t>(s, s + static_cast<size_t>(GetScreenWidth()) * GetScreenHeight());
  }
  static void FillScreenWithNoise(uint32_t seed) {
    uint32_t* s = GetScreenBuffer();
    const size_t n = static_cast<size_t>(GetScreenWidth()) * GetScreenHeight();
    for (size_t i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      s[i] = seed >> 8;
    }
  }

 private:
  bool inited_ = false;
};

inline std::unique_ptr<CNameList> ListFromText(const std::string& text) {
  auto list = std::make_unique<CNameList>(1000);
  list->LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

// The input of one frame: pointer, presses, wheel and a key pressed this frame.
struct FrameInput {
  int x = -100, y = -100;
  bool left = false, right = false;
  int wheel = 0;
  int key = -1;
};

class FakeInput {
 public:
  // Sets the state of a new frame (the presses of the previous frame are gone).
  const CInputStatus* Frame(const FrameInput& in) {
    mouse_.EndFrame({false, false, false});
    keys_.Clear();
    mouse_.SetPosition(in.x, in.y);
    if (in.left) {
      mouse_.SetButton(0, true);
      mouse_.SetButton(0, false);
      mouse_.SetHeld(0, false);
    }
    if (in.right) {
      mouse_.SetButton(1, true);
      mouse_.SetHeld(1, false);
    }
    mouse_.SetWheel(in.wheel);
    if (in.key >= 0) keys_.Press(in.key);
    return &input_;
  }

 private:
  CMouseStatus mouse_;
  CMyKeyStatus keys_;
  CInputStatus input_{&mouse_, &keys_};
};

// A 32-bit picture without a mask, every pixel `colour`.
inline std::unique_ptr<CPicture> SolidPicture(int w, int h, uint32_t colour) {
  auto p = std::make_unique<CPicture>(w, h);
  for (int i = 0; i < w * h; ++i) p->GetPixels()[i] = colour;
  return p;
}

inline void PaintRect(CPicture& p, int x, int y, int w, int h, uint32_t colour) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) p.GetPixels()[row * p.GetWidth() + col] = colour;
  }
}

}  // namespace qvx::testing
