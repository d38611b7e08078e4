// Input as the modes read it once per frame: the mouse status, the keys pressed since the last frame,
// and the object that holds both.
#pragma once

#include <array>

namespace qvx {

constexpr int kMouseButtons = 3;  // left, right, middle

// The game's own key numbers: besides the virtual-key codes, IsKeyPressed answers these for the keys
// the modes move and confirm with.
namespace game_key {
constexpr int kEnter = 13;
constexpr int kPageDown = 26;
constexpr int kPageUp = 27;
constexpr int kLeft = 28;
constexpr int kRight = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;
constexpr int kSpace = 32;
}  // namespace game_key

class CMouseStatus {
 public:
  void SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
  }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  // Sets held and, when down, pressed.
  void SetButton(int button, bool down);
  // Sets held only.
  void SetHeld(int button, bool down);
  bool IsHeld(int button) const { return Valid(button) && held_[button] != 0; }
  bool IsPressed(int button) const { return Valid(button) && pressed_[button] != 0; }
  bool WasHeld(int button) const { return Valid(button) && heldBefore_[button] != 0; }
  bool AnyClick() const { return IsPressed(0) || IsPressed(1); }
  int GetWheel() const { return wheel_; }
  void SetWheel(int wheel) { wheel_ = wheel; }
  void SetSwapped(bool swapped) { swapped_ = swapped; }
  bool IsSwapped() const { return swapped_; }
  // held before = 1 and pressed = 0 for every button; `full` also clears position, held and wheel.
  void Reset(bool full);
  // End of a frame: held before = held, pressed = 0, and a button still held whose physical button
  // is up (`physicalDown`, indexed by logical button after any swap) becomes not held.
  void EndFrame(const std::array<bool, kMouseButtons>& physicalDown);

 private:
  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  int x_ = 0;
  int y_ = 0;
  std::array<int, kMouseButtons> held_{};
  std::array<int, kMouseButtons> heldBefore_{};
  std::array<int, kMouseButtons> pressed_{};
  int wheel_ = 0;
  bool swapped_ = false;
};

class CMyKeyStatus {
 public:
  virtual ~CMyKeyStatus() = default;
  virtual void OnHook() {}

  static constexpr int kDown = 1;
  static constexpr int kPressed = 2;

  void Press(int key) {
    if (Valid(key)) state_[key] = kDown | kPressed;
  }
  void Release(int key) {
    if (Valid(key)) state_[key] &= ~kDown;
  }
  bool IsDown(int key) const { return Valid(key) && (state_[key] & kDown) != 0; }
  bool IsPressed(int key) const { return Valid(key) && (state_[key] & kPressed) != 0; }
  void Clear() { state_.fill(0); }

 private:
  static bool Valid(int key) { return key >= 0 && key < 256; }
  std::array<int, 256> state_{};
};

class CInputStatus {
 public:
  CInputStatus(CMouseStatus* mouse, CMyKeyStatus* keys) : mouse_(mouse), keys_(keys) {}
  virtual ~CInputStatus() = default;
  CMouseStatus* GetMouse() const { return mouse_; }
  CMyKeyStatus* GetKeys() const { return keys_; }

 private:
  CMouseStatus* mouse_;
  CMyKeyStatus* keys_;
};

}  // namespace qvx
