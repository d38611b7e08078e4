// The message cursor: settings per type, animation and blink, drawing.
#include "scenario/message_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "graphics/screen.h"

namespace qvx {
namespace {

// Design counts per config and per script are held to this.
constexpr int kMaxDesigns = 64;

std::string Key(const char* format, int a) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

// A null list leaves each default in place; the overloads below do the same.
void Read(const CNameList* list, const std::string& key, int* value) {
  if (list != nullptr) list->GetSettingInt(value, key);
}

void Read(const CNameList* list, const std::string& key, bool* value) {
  int v = *value ? 1 : 0;
  // The flag changes only when a number was found; any non-zero value counts as set.
  if (list != nullptr && list->GetSettingInt(&v, key)) *value = v != 0;
}

void Read(const CNameList* list, const std::string& key, std::string* value) {
  if (list != nullptr) list->GetSettingString(value, key);
}

// "filenameCursor<type>_<design>" or "filenameCursor<type>_<script>_<config>" (type from 0, designs
// from 1).
std::string DesignPictureKey(int type, const DesignChoice& d) {
  char buffer[64];
  // Both numbers go into the key only when both counts exceed one; with 2 config and 3 script
  // designs, script 2 and config 1 read "filenameCursor0_2_1".
  if (d.designsConfig > 1 && d.designsScript > 1) {
    std::snprintf(buffer, sizeof buffer, "filenameCursor%d_%d_%d", type, d.scriptNumber + 1, d.configNumber + 1);
  } else if (d.designsScript > 1) {
    std::snprintf(buffer, sizeof buffer, "filenameCursor%d_%d", type, d.scriptNumber + 1);
  } else {
    std::snprintf(buffer, sizeof buffer, "filenameCursor%d_%d", type, d.configNumber + 1);
  }
  return buffer;
}

int Period(const CursorTypeSettings& s) {
  // A reversing run goes forward and back without repeating the ends: 4 patterns take 6 steps.
  return s.animeReverse ? std::max(1, 2 * s.animePattern - 2) : s.animePattern;
}

// Keeps a sum of offsets within int range.
int Clamped(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void AdvanceCursor(const CursorTypeSettings& s, CursorTypeState* state, int frames) {
  const int speed = std::max(1, s.animeSpeed);
  const int64_t acc = int64_t{state->accumulator} + std::max(0, frames);
  // Frames collect until a whole step is due: speed 3, accumulator 1 plus 5 frames gives 6, so the
  // frame moves by 2 and 0 is carried over.
  if (acc >= speed) {
    state->frame = static_cast<int>((state->frame + acc / speed) % Period(s));
    state->accumulator = static_cast<int>(acc % speed);
  } else {
    state->accumulator = static_cast<int>(acc);
  }
  // The blink cycle is percentLoop steps, doubled when it fades back; it moves one step per call
  // whatever the frame count.
  const int64_t cycle = int64_t{std::max(1, s.percentLoop)} * (s.percentReverse ? 2 : 1);
  state->blink = static_cast<int>((state->blink + int64_t{1}) % cycle);
}

int ShownCursorFrame(const CursorTypeSettings& s, const CursorTypeState& state) {
  int f = state.frame;
  // The second half of a reversing run shows the patterns backwards: with 4 patterns, step 5 shows
  // pattern 1.
  if (s.animeReverse && f >= s.animePattern) f = 2 * s.animePattern - 2 - f;
  return std::clamp(f, 0, std::max(0, s.animePattern - 1));
}

int CursorOpacity(const CursorTypeSettings& s, const CursorTypeState& state) {
  // Equal start and end give a steady opacity and skip the blink.
  if (s.percentStart == s.percentEnd) return std::clamp(s.percentStart, 0, 100);
  const int64_t loop = std::max(1, s.percentLoop);
  int64_t b = state.blink;
  // With loop 10, blink 15 reads as 5 on the way back.
  if (s.percentReverse && b >= loop) b = 2 * loop - b;
  // Example: start 100, end 0, loop 10 and blink 5 give 100 - 100 * 5 / 10 = 50.
  const int64_t v = s.percentStart + (int64_t{s.percentEnd} - s.percentStart) * b / loop;
  return static_cast<int>(std::clamp<int64_t>(v, 0, 100));
}

CursorSettings ReadCursorSettings(const CNameList* list) {
  CursorSettings out;
  // Both design counts default to one, which means a single design.
  int config = 1, script = 1;
  Read(list, "cursorNumberConfig", &config);
  Read(list, "cursorNumberScript", &script);
  out.design.designsConfig = std::clamp(config, 1, kMaxDesigns);
  out.design.designsScript = std::clamp(script, 1, kMaxDesigns);
  Read(list, "fullFixX", &out.fullFixX);
  Read(list, "fullFixY", &out.fullFixY);
  for (int t = 0; t < CMessageCursor::kTypes; ++t) {
    CursorTypeSettings& s = out.types[static_cast<size_t>(t)];
    if (t > 0) s = out.types[static_cast<size_t>(t - 1)];  // every default is the type before's
    if (t == 2) s.printX = s.printY = 0;                   // the full-page types are offsets
    const int n = t + 1;
    Read(list, Key("filenameCursor%d", n), &s.picture);
    Read(list, Key("sizeX%d", n), &s.sizeX);
    Read(list, Key("sizeY%d", n), &s.sizeY);
    Read(list, Key("printX%d", n), &s.printX);
    Read(list, Key("printY%d", n), &s.printY);
    Read(list, Key("animePattern%d", n), &s.animePattern);
    Read(list, Key("animeSpeed%d", n), &s.animeSpeed);
    Read(list, Key("animeReverse%d", n), &s.animeReverse);
    Read(list, Key("percentStart%d", n), &s.percentStart);
    Read(list, Key("percentEnd%d", n), &s.percentEnd);
    Read(list, Key("percentLoop%d", n), &s.percentLoop);
    Read(list, Key("percentReverse%d", n), &s.percentReverse);
    // Counts and speeds of 0 (or less) would divide by zero; a frame is at least one pixel.
    s.animePattern = std::clamp(s.animePattern, 1, 4096);
    s.animeSpeed = std::max(1, s.animeSpeed);
    s.percentLoop = std::max(1, s.percentLoop);
    s.sizeX = std::max(0, s.sizeX);
    s.sizeY = std::max(0, s.sizeY);
  }
  // One picture name per design pair: 2 config and 3 script designs make 6.
  const size_t designs = static_cast<size_t>(out.design.designsConfig) * static_cast<size_t>(out.design.designsScript);
  for (int t = 0; t < CMessageCursor::kTypes; ++t) {
    CursorTypeSettings& s = out.types[static_cast<size_t>(t)];
    // Each design starts with the type's plain picture, so a missing design key keeps it.
    s.designPictures.assign(designs, s.picture);
    // A single design reads no design keys.
    if (designs == 1) continue;
    DesignChoice each = out.design;
    for (each.scriptNumber = 0; each.scriptNumber < each.designsScript; ++each.scriptNumber) {
      for (each.configNumber = 0; each.configNumber < each.designsConfig; ++each.configNumber) {
        Read(list, DesignPictureKey(t, each), &s.designPictures[static_cast<size_t>(each.Index())]);
      }
    }
  }
  return out;
}

// Loads its own setup list, then reads the settings from it.
CMessageCursor::CMessageCursor(FloatingLayerStore* store) : CFloatingLayer(store, 0, "messageCursor") {
  LoadSetup("messageCursor");
  settings_ = ReadCursorSettings(GetSetupList());
  ReserveSlot();
}

// Reads the settings from the given list without loading a setup.
CMessageCursor::CMessageCursor(FloatingLayerStore* store, const CNameList* list)
    : CFloatingLayer(store, 0, "messageCursor"), settings_(ReadCursorSettings(list)) {
  ReserveSlot();
}

// One layer slot sized to the largest type, so any type fits without growing it; without a store
// there is nothing to reserve.
void CMessageCursor::ReserveSlot() {
  if (GetStore() == nullptr) return;
  SetSlotCount(1);
  int w = 0, h = 0;
  GetLargestSize(&w, &h);
  SetSize(w, h, 0);
}

void CMessageCursor::Advance(int frames) {
  for (int t = 0; t < kTypes; ++t)
    AdvanceCursor(settings_.types[static_cast<size_t>(t)], &states_[static_cast<size_t>(t)], frames);
}

const std::string& CMessageCursor::PictureName(int type) const {
  const CursorTypeSettings& s = settings_.types[static_cast<size_t>(type)];
  const size_t slot = static_cast<size_t>(settings_.design.Index());
  // A design index beyond the list falls back to the plain picture.
  return slot < s.designPictures.size() ? s.designPictures[slot] : s.picture;
}

void CMessageCursor::Refresh(int type) {
  const int design = settings_.design.Index();
  // The picture is loaded again only when the design has changed since the last load of this type.
  if (loadedDesign_[static_cast<size_t>(type)] == design) return;
  loadedDesign_[static_cast<size_t>(type)] = design;
  CPicture& picture = pictures_[static_cast<size_t>(type)];
  // A failed load empties the picture, so Draw draws nothing for this type.
  if (!picture.LoadSystemPicture(PictureName(type))) picture.Release();
}

WindowRect CMessageCursor::ScreenRect(int type) const {
  const CursorTypeSettings& s = settings_.types[static_cast<size_t>(type & 3)];
  int64_t x = s.printX, y = s.printY;
  // Types 2 and 3 are offsets from the placed position unless the full-page fix flags pin an axis.
  if (type >= 2) {
    if (!settings_.fullFixX) x += placedX_;
    if (!settings_.fullFixY) y += placedY_;
  }
  return {Clamped(x), Clamped(y), s.sizeX, s.sizeY};
}

void CMessageCursor::GetLargestSize(int* w, int* h) const {
  *w = 0;
  *h = 0;
  for (const CursorTypeSettings& s : settings_.types) {
    *w = std::max(*w, s.sizeX);
    *h = std::max(*h, s.sizeY);
  }
}

void CMessageCursor::Draw(int type, WindowRect* rect) {
  // Cleared first, so every early return reports an empty rectangle.
  if (rect != nullptr) *rect = {};
  if (type < 0 || type >= kTypes) return;
  Refresh(type);
  const CursorTypeSettings& s = settings_.types[static_cast<size_t>(type)];
  const CursorTypeState& state = states_[static_cast<size_t>(type)];
  const WindowRect at = ScreenRect(type);
  const int opacity = CursorOpacity(s, state);
  // Fully faded out: nothing is drawn and nothing is marked.
  if (opacity <= 0) return;
  CPicture& picture = pictures_[static_cast<size_t>(type)];
  if (picture.IsEmpty()) return;
  // With a layer slot the slot follows the cursor's size and place.
  if (HasSlots()) {
    SetSize(s.sizeX, s.sizeY, 0);
    Place(at.x, at.y, 0);
  }
  // Frames lie side by side: frame 3 of 32-pixel-wide frames starts at x 96.
  const int srcX = Clamped(int64_t{ShownCursorFrame(s, state)} * s.sizeX);
  int drawn = 0;
  // Full opacity puts the picture plainly; below it the picture is blended, through its mask when
  // it has one.
  if (opacity >= 100) {
    drawn = picture.Put(at.x, at.y, srcX, 0, s.sizeX, s.sizeY, true);
  } else if (picture.HasMask()) {
    drawn = picture.MaskTransPut(at.x, at.y, srcX, 0, s.sizeX, s.sizeY, opacity);
  } else {
    drawn = picture.TransPut(at.x, at.y, srcX, 0, s.sizeX, s.sizeY, opacity);
  }
  // Only a put that drew marks the screen and reports where.
  if (!drawn) return;
  AddDirtyRect(at.x, at.y, at.w, at.h);
  if (rect != nullptr) *rect = at;
}

}  // namespace qvx
