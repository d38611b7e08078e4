// qvxpack slot FILE [--thumbnail OUT.png]: what a saved-game slot holds, read by the engine's own slot
// reader and file-level checks (the ones ReadSlotSummary runs), and its thumbnail as a PNG. A slot the
// reader or the checks refuse is reported with their reason and exit code 1.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "graphics/png_file.h"
#include "persist/slot_checks.h"
#include "persist/slot_codec.h"
#include "persist/slot_format.h"
#include "persist/slot_image.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"

namespace qvxpack {
namespace {

// Declared before kSlotCommand because the command names RunSlot, while RunSlot names kSlotCommand
// in its errors.
int RunSlot(const std::vector<std::string>& args);

}  // namespace

const Command kSlotCommand = {
    "slot",
    "FILE [--thumbnail OUT.png]",
    "prints what a saved-game slot (dataN.sav) holds: date of saving, mode, version, names, comments and\n"
    "      sections with ids and sizes (text as UTF-8); --thumbnail writes its thumbnail as an RGB PNG.\n"
    "      A damaged slot is reported with the reason the engine refuses it (exit 1)",
    RunSlot,
};

namespace {

using namespace qvx::slotfile;

// Text of a CP932 field as UTF-8, quoted.
template <size_t N>
std::string Quoted(const qvx::SlotText<N>& field) {
  return "\"" + qvx::Cp932ToUtf8(qvx::SlotTextString(field)) + "\"";
}

// "major.minor.build": the version is major x 65536 + minor x 256 + build.
std::string VersionText(int32_t version) {
  // The cast makes the shifts work on an unsigned value, so a negative version does not
  // sign-extend into the major part. 0x010203 (66051) prints as "1.2.3".
  const uint32_t v = static_cast<uint32_t>(version);
  return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

void PrintSummary(const std::string& path, const qvx::SlotImage& image) {
  const qvx::SlotGameStatus& s = image.status;
  std::printf("slot: %s\n", path.c_str());
  std::printf("header name: \"%s\"\n", qvx::Cp932ToUtf8(image.headerName).c_str());
  std::printf("version: %s (%" PRId32 ")\n", VersionText(image.version).c_str(), image.version);
  const auto& d = s.dateTime;
  // Elements 0 to 2 print as the date and 4 to 7 as the time with milliseconds; element 3 is
  // printed last as the weekday.
  std::printf("saved: %04" PRId32 "-%02" PRId32 "-%02" PRId32 " %02" PRId32 ":%02" PRId32 ":%02" PRId32 ".%03" PRId32
              ", weekday %" PRId32 "\n",
              d[0], d[1], d[2], d[4], d[5], d[6], d[7], d[3]);
  std::printf("mode: %" PRId32 "\n", s.mode);
  std::printf("script layer: %" PRId32 "\n", s.scriptLayer);
  std::printf("game date: month %" PRId32 ", day %" PRId32 ", weekday %" PRId32 "\n", s.gameMonth, s.gameDay,
              s.gameWeekday);
  std::printf("special number: %" PRId32 "\n", s.specialNumber);
  std::printf("family name: %s\n", Quoted(s.familyName).c_str());
  std::printf("given name: %s\n", Quoted(s.givenName).c_str());
  for (size_t j = 0; j < s.comments.size(); ++j) {
    std::printf("comment %zu: %s\n", j + 1, Quoted(s.comments[j]).c_str());
  }
  std::printf("thumbnail: %" PRId32 " x %" PRId32 "\n", image.thumbnail.width, image.thumbnail.height);
  std::printf("sections: %zu\n", image.record.sections.size());
  for (size_t i = 0; i < image.record.sections.size(); ++i) {
    const qvx::SlotSectionHeader& section = image.record.sections[i];
    // The name is a fixed array that may have no terminator; strnlen stops at the first NUL or at
    // the array size, whichever comes first.
    std::string name(section.name.data(), strnlen(section.name.data(), section.name.size()));
    std::printf("  %2zu  id %3" PRIu32 "  %8" PRIu32 " bytes  \"%s\"\n", i, section.id, section.size,
                qvx::Cp932ToUtf8(name).c_str());
  }
}

int RunSlot(const std::vector<std::string>& args) {
  std::string file;
  std::string thumbnailPath;
  // --thumbnail takes the next argument as its value even if it starts with '-'. The first other
  // argument is FILE, and a second one is a usage error.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--thumbnail") {
      if (i + 1 >= args.size()) return UsageError(kSlotCommand, "--thumbnail needs an output file");
      thumbnailPath = args[++i];
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError(kSlotCommand, "unknown option " + args[i]);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError(kSlotCommand, "one slot file is needed");
    }
  }
  if (file.empty()) return UsageError(kSlotCommand, "one slot file is needed");

  std::vector<uint8_t> bytes;
  // The read is capped at kMaxSlotFileBytes, so kError covers both an unreadable and an oversized
  // file, as the message says.
  switch (qvx::ReadWholeFile(file, &bytes, kMaxSlotFileBytes)) {
    case qvx::ReadStatus::kOk:
      break;
    case qvx::ReadStatus::kNotFound:
      return Failure(kSlotCommand, "no file " + file);
    case qvx::ReadStatus::kError:
      return Failure(kSlotCommand,
                     file + " cannot be read (or is larger than " + std::to_string(kMaxSlotFileBytes) + " bytes)");
  }
  qvx::SlotImage image;
  std::string why;
  // The engine's parser runs before the file-level checks. Either one failing refuses the slot
  // with its reason, and no summary is printed.
  if (!qvx::ReadSlotBytes(bytes, &image, &why) || !qvx::CheckSlotImage(image, &why)) {
    return Failure(kSlotCommand, file + " is refused: " + why);
  }
  // The summary is printed before the thumbnail is written, so a thumbnail failure still follows a
  // full summary.
  PrintSummary(file, image);

  if (!thumbnailPath.empty()) {
    const qvx::SlotThumbnail& t = image.thumbnail;
    // A thumbnail with no size is reported instead of being written as an empty PNG.
    if (t.width <= 0 || t.height <= 0) return Failure(kSlotCommand, file + " holds no thumbnail (0 x 0)");
    if (!qvx::WritePngFile(thumbnailPath, t.pixels.data(), t.width, t.height)) {
      return Failure(kSlotCommand, "cannot write " + thumbnailPath);
    }
  }
  return kExitOk;
}

}  // namespace
}  // namespace qvxpack
