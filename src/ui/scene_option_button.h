// CSceneOptionButton: a button that floats over the scene (the option or scene button of the
// message screen) with decorations ("kazari") around it, each on its own floating slot, plus one
// slot for the button itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/common_button.h"
#include "ui/floating_layer.h"

namespace qvx {

class CInputStatus;
class CPicture;

class CSceneOptionButton : public CFloatingLayer {
 public:
  static constexpr int kMaxDecorations = 31;  // the store holds 32 slots, one is the button's

  // Reads "init\<listName>.xtx": the button under `prefix` and "addPartsNumber" decorations.
  CSceneOptionButton(FloatingLayerStore* store, std::string_view listName, std::string_view prefix);
  // With a list already read (tests); null keeps the defaults.
  CSceneOptionButton(FloatingLayerStore* store, const CNameList* list, std::string_view prefix);
  ~CSceneOptionButton() override;

  int32_t Calc(const CInputStatus* owner, int flags = 0) { return button_->Calc(owner, flags); }
  void Reset() { button_->Reset(); }
  // Decorations from the last to the first, then the button; with `place` each saves the screen
  // under it first.
  void Draw(bool place);

  CCommonButton& GetButton() { return *button_; }
  struct Decoration {
    int x = 0, y = 0;  // relative to the button
    int sizeX = 16, sizeY = 16;
    std::string fileName = "ta_scene_bt1";
    CPicture* picture = nullptr;
  };
  int GetDecorationCount() const { return static_cast<int>(decorations_.size()); }
  Decoration& GetDecoration(int i) { return decorations_[static_cast<size_t>(i)]; }

 private:
  void Build(const CNameList* list, std::string_view prefix);

  std::unique_ptr<CCommonButton> button_;
  std::vector<Decoration> decorations_;
};

}  // namespace qvx
