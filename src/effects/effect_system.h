// The effect layer system: 16 layers that compose the scene each frame, one picture per layer, one
// instance of every effect class (indexed by effect id), and the snapshot of the layers that saves
// carry. The game object holds one, forwards the script's layer commands to it and runs its passes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effects/common_effect.h"
#include "effects/effect_layer.h"

namespace qvx {

class CPicture;

// Implemented by the effect that draws the simple wipes; RunWipe draws nothing without it.
class WipeDrawer {
 public:
  virtual ~WipeDrawer() = default;
  virtual void DrawWipe(int wipe, CPicture& before, CPicture& after, int frame, int total) = 0;
};

inline constexpr int kSimpleWipeEffectId = 59;

using LayerNameTable = std::array<std::array<char, kLayerNameBytes>, kEffectLayerCount>;

class EffectSystem {
 public:
  // Needs the screen (InitGraphics): creates every effect of the effect table, the 16 empty layer
  // pictures and the saved-screen buffer, and resets all layers.
  EffectSystem();
  // The layer pictures first, then the effects, then the tables.
  ~EffectSystem();
  EffectSystem(const EffectSystem&) = delete;
  EffectSystem& operator=(const EffectSystem&) = delete;

  // ---- Layer operations (script commands) ----
  // 0 for a layer outside 0..15, effect -1, an id outside 0..255 or an empty table entry; id 1
  // returns 1 without starting anything; otherwise the effect's start result.
  int SetLayerEffect(int layer, int id, int count, const int32_t* params);
  void ResetLayer(int layer);
  // all = 1 also resets the second bank and clears both name tables.
  void ResetAllLayers(int all);
  // picture -1 makes the layer inactive and resets it; otherwise the layer shows the whole picture.
  void SetLayerPicture(int layer, int picture);
  // The index is clamped to 0..15.
  CPicture* GetLayerPicture(int layer);
  void SetLayerRect(int layer, int type, const LayerRect& rect);
  bool GetLayerRect(int layer, int type, LayerRect* rect) const;
  void SetLayerVisible(int layer, int flag);
  int GetLayerVisible(int layer) const;
  // The picture name a restore reloads for the layer (at most 254 bytes are kept).
  void SetLayerName(int layer, std::string_view name);
  // Loads the picture `name` (LoadDWQ) into layer picture `layer` and keeps the name for restores;
  // a failure keeps the previous picture and name and answers false.
  bool LoadLayerPicture(int layer, const std::string& name);
  std::string GetLayerName(int layer) const;

  // ---- Per-frame passes ----
  void AdvanceLayers(int frames);
  void UpdateLayerEffects();
  void UpdateLayerMoves();
  void CompleteLayerMoves();
  void CheckFinishedLayers();
  void CheckLayerRedraw();
  // Pass 0 draws layers 0..14 (clearing the screen first when no opaque layer covers it), pass 1
  // layer 15.
  void DrawLayers(int pass, int onlyVisible);
  // One frame of simple wipe `wipe` between two screen-sized pictures; 0 when nothing was drawn.
  int RunWipe(int wipe, CPicture* before, CPicture* after, int frame, int total);

  // ---- Checkpoint and restore ----
  void SnapshotLayers();
  void RestoreLayers();
  void RestoreLayerEffects();
  // The names of the 16 layer pictures as a save keeps them (at most 254 bytes each).
  std::array<std::string, kEffectLayerCount> GetPictureNames() const;

  // ---- Save sections ----
  // "EFFECT": the 16 snapshot records, 1024 bytes each, little-endian.
  std::vector<uint8_t> WriteEffectSection() const;
  // "EFFECTFILENAME": 16 cells of 256 bytes, a name of at most 254 bytes and two zero bytes at least.
  static std::vector<uint8_t> WriteNameSection(const std::array<std::string, kEffectLayerCount>& names);
  static bool ReadNameSection(std::span<const uint8_t> bytes, std::array<std::string, kEffectLayerCount>* names);
  // Puts both sections into the snapshot and restores the layers from it (RestoreLayers). A section
  // of the wrong size is refused and nothing changes.
  bool RestoreFromSave(std::span<const uint8_t> effect, std::span<const uint8_t> names);

  // ---- Shared state ----
  void SetPointer(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
  }
  int GetPointerX() const { return pointerX_; }
  int GetPointerY() const { return pointerY_; }
  void SetFlagValue(int value) { flagValue_ = value; }
  int GetFlagValue() const { return flagValue_; }
  std::span<uint8_t> GetSpanBuffer() { return spanBuffer_; }
  // The W x H picture that effects copy the screen into and back from.
  CPicture* GetSavedScreen() { return savedScreen_.get(); }
  int GetScreenWidth() const { return width_; }
  int GetScreenHeight() const { return height_; }

  // The effect of an id; null outside 0..255 or for an empty entry.
  CCommonEffect* GetEffect(int id) const;
  // The layer record (index clamped to 0..15), the second bank and the snapshot.
  EffectLayer& GetLayer(int layer) { return layers_[Clamp(layer)]; }
  const EffectLayer& GetLayer(int layer) const { return layers_[Clamp(layer)]; }
  const EffectLayer& GetSecondBankLayer(int layer) const { return secondBank_[Clamp(layer)]; }
  const EffectLayer& GetSnapshotLayer(int layer) const { return snapshot_[Clamp(layer)]; }

 private:
  static size_t Clamp(int layer) { return static_cast<size_t>(layer < 0 ? 0 : (layer > 15 ? 15 : layer)); }
  static bool IsLayer(int layer) { return layer >= 0 && layer < kEffectLayerCount; }
  void ResetRecord(EffectLayer& layer, int index) const;
  // The effect a layer runs, checked against the table every time (records come from saves).
  CCommonEffect* EffectOf(const EffectLayer& layer) const { return GetEffect(layer.EffectId()); }
  // Destination of the layer from its move rectangles at `counter`.
  void Interpolate(EffectLayer& layer) const;

  int width_ = 0;
  int height_ = 0;
  std::array<EffectLayer, kEffectLayerCount> layers_{};
  std::array<EffectLayer, kEffectLayerCount> secondBank_{};
  std::array<EffectLayer, kEffectLayerCount> snapshot_{};
  LayerNameTable names_{};
  LayerNameTable secondNames_{};
  LayerNameTable snapshotNames_{};
  std::array<std::unique_ptr<CPicture>, kEffectLayerCount> pictures_;
  std::array<std::unique_ptr<CCommonEffect>, kEffectTableSize> effects_;
  std::array<int32_t, kEffectLayerCount> visible_{};
  std::vector<uint8_t> spanBuffer_;
  std::unique_ptr<CPicture> savedScreen_;
  int pointerX_ = 0;
  int pointerY_ = 0;
  int flagValue_ = 1;
};

// The effect table: one explicit list of {id, factory} (effect_table.cpp).
struct EffectTableEntry {
  int id;
  EffectFactory make;
};
std::span<const EffectTableEntry> GetEffectTable();

}  // namespace qvx
