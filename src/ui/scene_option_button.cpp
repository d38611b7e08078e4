/*
 * Builds a button that floats over the scene, with decoration pictures placed relative to it, and
 * draws them all each frame. Build makes the CCommonButton, reads the decoration count and each
 * decoration's place, size and file from the list, and clamps them. It then gives floating slot 0
 * to the button and slot i + 1 to decoration i, each with its size. Draw places and draws using
 * those same slot numbers, so changing the numbering in one means changing it in the other. Both
 * constructors end in Build; the one taking a name loads the setup list first.
 */
#include "ui/scene_option_button.h"

#include <algorithm>

#include "graphics/picture.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {

CSceneOptionButton::CSceneOptionButton(FloatingLayerStore* store, std::string_view listName, std::string_view prefix)
    : CFloatingLayer(store, 0, "a scene option button") {
  LoadSetup(listName);
  Build(GetSetupList(), prefix);
}

CSceneOptionButton::CSceneOptionButton(FloatingLayerStore* store, const CNameList* list, std::string_view prefix)
    : CFloatingLayer(store, 0, "a scene option button") {
  Build(list, prefix);
}

CSceneOptionButton::~CSceneOptionButton() = default;

void CSceneOptionButton::Build(const CNameList* list, std::string_view prefix) {
  button_ = std::make_unique<CCommonButton>(list, prefix);
  button_->LoadPictureFromSetup();
  int count = 0;
  // With a null list or no "addPartsNumber" key, the count stays 0 and only the button's slot is
  // made.
  if (list != nullptr) list->GetSettingInt(&count, "addPartsNumber");
  // An out-of-range count is logged and clamped: 40 becomes 31 and -2 becomes 0, leaving room for
  // the button's own slot.
  if (count < 0 || count > kMaxDecorations) {
    LogWarning("scene option button: %d decorations cannot be used, %d taken", count,
               std::clamp(count, 0, kMaxDecorations));
    count = std::clamp(count, 0, kMaxDecorations);
  }
  decorations_.assign(static_cast<size_t>(count), Decoration{});
  for (int i = 0; i < count; ++i) {
    Decoration& d = decorations_[static_cast<size_t>(i)];
    // Keys are numbered from 1: decoration 0 reads "kazari1PrintX", "kazari1SizeX" and so on. A
    // missing key keeps the Decoration default.
    const std::string n = "kazari" + std::to_string(i + 1);
    if (list != nullptr) {
      list->GetSettingInt(&d.x, n + "PrintX");
      list->GetSettingInt(&d.y, n + "PrintY");
      list->GetSettingInt(&d.sizeX, n + "SizeX");
      list->GetSettingInt(&d.sizeY, n + "SizeY");
      list->GetSettingString(&d.fileName, n + "FileName");
    }
    d.x = std::clamp(d.x, -kMaxButtonPlace, kMaxButtonPlace);
    d.y = std::clamp(d.y, -kMaxButtonPlace, kMaxButtonPlace);
    d.sizeX = std::clamp(d.sizeX, 0, kMaxButtonSize);
    d.sizeY = std::clamp(d.sizeY, 0, kMaxButtonSize);
    d.picture = GetSystemPicture(d.fileName.c_str());
  }
  // The button's slot first, then one per decoration: the store restores in slot order, which is
  // the reverse of the drawing order, so overlapping parts come back cleanly.
  SetSlotCount(count + 1);
  // Slot 0 gets the button's size, and slot i + 1 gets decoration i's size, matching the slot
  // numbers Draw uses.
  SetSize(button_->GetWidth(), button_->GetHeight(), 0);
  for (int i = 0; i < count; ++i) {
    SetSize(decorations_[static_cast<size_t>(i)].sizeX, decorations_[static_cast<size_t>(i)].sizeY, i + 1);
  }
}

void CSceneOptionButton::Draw(bool place) {
  if (!button_->IsVisible()) return;
  const int count = GetDecorationCount();
  // The button comes last, so it covers any decoration it overlaps. Earlier decorations likewise
  // cover later ones.
  for (int i = count - 1; i >= 0; --i) {
    const Decoration& d = decorations_[static_cast<size_t>(i)];
    const int x = button_->GetX() + d.x, y = button_->GetY() + d.y;
    if (place) Place(x, y, i + 1);
    AddDirtyRect(x, y, d.sizeX, d.sizeY);
    // A decoration with no picture or an empty one is still placed and marked dirty; only the Put
    // is skipped.
    if (d.picture != nullptr && !d.picture->IsEmpty()) d.picture->Put(x, y, 0, 0, d.sizeX, d.sizeY, true);
  }
  // The button's slot is placed after the decorations' slots, just before the button draws over
  // them.
  if (place) Place(button_->GetX(), button_->GetY(), 0);
  button_->Draw();
}

}  // namespace qvx
