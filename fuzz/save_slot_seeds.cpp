// Writes the seed corpus of the save-slot fuzz target with the engine's own slot writer:
//   save_slot_seeds fuzz/corpus/save_slot
// A plain slot, one with every optional section, one of a message with a thumbnail, and damaged
// variations of them (cut at section boundaries, wrong sizes and counts, values out of range).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "persist/slot_codec.h"

namespace {

using namespace qvx;
using namespace qvx::slotfile;

// Stores the value low byte first at the offset, so 0x7FFFFFFF becomes FF FF FF 7F; a word whose
// four bytes would pass the end is skipped, which keeps a seed from growing.
void PutU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  if (offset + 4 > bytes->size()) return;
  for (int i = 0; i < 4; ++i) (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The write result is taken before closing, so a short write still fails even when the close
// succeeds; an unopenable path fails at once.
bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Mode 10 with two message lines, both set to match the line count of 2; the 4 x 3 thumbnail holds
// 12 pixels, each with top byte 0xFF and its index times 0x151515 below, so pixel 2 is 0xFF2A2A2A.
SlotImage MessageSlot() {
  SlotImage image;
  SlotGameStatus& s = image.status;
  s.mode = 10;
  s.writtenMark = 1;
  s.callStackForm = 1;
  s.scriptLayer = 1;
  s.scriptNumbers = {3, 0, 0};
  s.messageNumber = 12;
  s.messageLineCount = 2;
  s.musicNumber = 1;
  s.frameTime = 16;
  s.positions = {8, 40, 0, 0};
  s.callStacks[0].depth = 1;
  s.callStacks[0].entries[0] = 2;
  SetSlotText(&s.familyName, "Family");
  SetSlotText(&s.comments[0], "a comment");
  SetSlotText(&image.messageLines[0], "first line");
  SetSlotText(&image.messageLines[1], "second line");
  image.thumbnail.width = 4;
  image.thumbnail.height = 3;
  for (uint32_t i = 0; i < 12; ++i) image.thumbnail.pixels.push_back(0xFF000000u | i * 0x151515u);
  const char name[] = "bg01";
  // Only the four name characters are copied, with no terminator.
  std::copy(name, name + 4, image.effectNames.begin());
  return image;
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when any seed cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_slot_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  SlotImage plain;
  plain.status.mode = 1;
  SlotImage message = MessageSlot();
  SlotImage full = MessageSlot();
  full.hasExtClass = true;
  full.hasCutin = true;
  full.extensionSizes = {0, 100};
  full.status.mode = 9;
  full.status.choiceLineCount = 3;
  full.status.choiceQuestionCount = 1;

  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"plain.sav", WriteSlotBytes(plain)},
      {"message.sav", WriteSlotBytes(message)},
      {"full.sav", WriteSlotBytes(full)},
  };
  // Every damaged variation starts from these bytes of `full`, so the offsets below follow its
  // layout.
  const std::vector<uint8_t> bytes = WriteSlotBytes(full);
  // File offsets of the sections of `full` (thumbnail 4 x 3).
  const size_t status = kHeaderSectionSize + kInfoSize;
  const size_t thumbnail = status + kGameStatusSize;
  // The thumbnail pixels take 4 bytes each, 48 for the 12 of a 4 x 3 picture, so the variables
  // start that far past the thumbnail header.
  const size_t variables = thumbnail + kThumbnailHeaderSize + 4 * 12;
  // Each call copies the whole file and changes one word, so no variation carries another's
  // change.
  auto changed = [&](const std::string& name, size_t offset, uint32_t value) {
    std::vector<uint8_t> copy = bytes;
    PutU32(&copy, offset, value);
    seeds.emplace_back(name, copy);
  };
  // One seed ends 100 bytes into the status section, the next exactly where the variables section
  // would begin.
  seeds.emplace_back("cut_in_status.sav", std::vector<uint8_t>(bytes.begin(), bytes.begin() + status + 100));
  seeds.emplace_back("cut_before_variables.sav", std::vector<uint8_t>(bytes.begin(), bytes.begin() + variables));
  changed("status_size_short.sav", status, kGameStatusSize - 4);
  changed("section_below_header.sav", variables, 8);
  changed("section_count_wrong.sav", kHeaderSectionSize + kInfoSectionCount, 7);
  changed("extension_count_huge.sav", kHeaderSectionSize + kInfoExtensionCount, 0x7FFFFFFF);
  changed("mode_zero.sav", status + kMode, 0);
  changed("layer_four.sav", status + kScriptLayer, 4);
  changed("depth_250.sav", status + kCallStacks, 250);
  changed("lines_65.sav", status + kMessageLineCountField, 65);
  changed("frame_time_huge.sav", status + kFrameTime, 1000000);
  changed("thumbnail_too_wide.sav", thumbnail + kThumbnailWidth, 5000);
  changed("thumbnail_past_section.sav", thumbnail + kThumbnailHeight, 300);
  changed("music_past_list.sav", status + kMusicNumber, 99);
  changed("position_inside_record.sav", status + kPositions, 7);
  // Seeds are written in list order; the first failure ends the run and leaves the later seeds
  // unwritten.
  for (const auto& [name, data] : seeds) {
    if (!Write(folder, name, data)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
