// qvxpack picture commands:
//   dwq [OPTIONS] SOURCE OUTPUT.dwq        a PNG or JPEG to a .dwq of the chosen kind
//   pack [OPTIONS] FOLDER OUTPUT           a folder of pictures to OUTPUT.gtb + OUTPUT.gpk
//   topng INPUT.dwq OUTPUT.png             any .dwq back to PNG (the mask as alpha)
//   topng PACK.gtb NAME OUTPUT.png         one pack entry back to PNG
//   packlist PACK.gtb                      the entries of a pack
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "data_names.h"
#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/picture_pack.h"
#include "graphics/picture_source.h"
#include "graphics/png_file.h"
#include "picture_convert.h"
#include "platform/text_codec.h"

namespace qvxpack {
namespace {

namespace fs = std::filesystem;

// Splits arguments into picture options and plain arguments.
bool SplitArguments(const Command& command, const std::vector<std::string>& args, DwqChoice* choice,
                    std::vector<std::string>* paths, int* exitCode) {
  // ParseDwqOption looks at each argument first. An argument it consumes never reaches paths. A
  // bad option value stops the whole command, with the usage error's code left in exitCode.
  for (const std::string& arg : args) {
    bool consumed = false;
    std::string error;
    if (!ParseDwqOption(arg, choice, &consumed, &error)) {
      *exitCode = UsageError(command, error);
      return false;
    }
    if (consumed) continue;
    // A lone "-" fails the size test and is kept as a path. Any other argument starting with '-'
    // that ParseDwqOption did not take is refused rather than treated as a file name. Options and
    // paths may come in any order, because each argument is judged on its own.
    if (arg.size() > 1 && arg[0] == '-') {
      *exitCode = UsageError(command, "unknown option " + arg);
      return false;
    }
    paths->push_back(arg);
  }
  return true;
}

// Options are parsed first, then exactly two paths are required. Reading, building and writing
// each stop at the first failure, so a source that cannot be read or converted leaves no OUTPUT
// file behind.
int RunDwq(const std::vector<std::string>& args) {
  DwqChoice choice;
  std::vector<std::string> paths;
  int code = kExitOk;
  if (!SplitArguments(kDwqCommand, args, &choice, &paths, &code)) return code;
  if (paths.size() != 2) return UsageError(kDwqCommand, "needs SOURCE and OUTPUT");
  SourcePicture source;
  std::string error;
  if (!ReadSourcePicture(paths[0], &source, &error)) return Failure(kDwqCommand, error);
  std::vector<uint8_t> dwq;
  // Only the build error gets the source path prefixed here; ReadSourcePicture's messages already
  // start with the path.
  if (!BuildDwq(source, choice, &dwq, &error)) return Failure(kDwqCommand, paths[0] + ": " + error);
  if (!WriteBinaryFile(paths[1], dwq, &error)) return Failure(kDwqCommand, error);
  return kExitOk;
}

int RunPack(const std::vector<std::string>& args) {
  DwqChoice choice;
  std::vector<std::string> paths;
  int code = kExitOk;
  if (!SplitArguments(kPackCommand, args, &choice, &paths, &code)) return code;
  if (paths.size() != 2) return UsageError(kPackCommand, "needs FOLDER and OUTPUT");
  std::error_code ec;
  // With an error code, is_directory returns false instead of throwing, so a missing or unreadable
  // folder is also reported here.
  if (!fs::is_directory(paths[0], ec)) return Failure(kPackCommand, paths[0] + " is not a folder");
  std::vector<fs::path> files;
  // If the folder cannot be opened, the iterator constructor sets ec and yields an empty range,
  // and the check after the loop reports it.
  for (const fs::directory_entry& entry : fs::directory_iterator(paths[0], ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (ec) return Failure(kPackCommand, "cannot list " + paths[0] + ": " + ec.message());
  // Paths compare element by element, so the entry order in the pack follows the file names, not
  // the order the filesystem happens to list them.
  std::sort(files.begin(), files.end());
  std::vector<qvx::PackBuildInput> entries;
  std::map<std::string, fs::path> fileOfName;  // lowered CP932 base name -> the file that gave it
  for (const fs::path& file : files) {
    // The extension is lowered in ASCII, so ".PNG" or ".Jpg" is handled like its lower-case form.
    const std::string extension = qvx::ToLowerAscii(file.extension().string());
    qvx::PackBuildInput input;
    std::string error;
    std::optional<std::string> name = DataNameOfFile(file, &error);
    if (!name) return Failure(kPackCommand, error);
    // Two files whose names differ only in A-Z case give the same base name. For the second file,
    // emplace keeps the first mapping and returns fresh == false, so the message can name both
    // files. A name for which PackBaseName gives nothing skips this check and still goes into the
    // pack.
    if (std::optional<std::string> base = qvx::PackBaseName(*name)) {
      auto [earlier, fresh] = fileOfName.emplace(*base, file);
      if (!fresh) {
        return Failure(kPackCommand, earlier->second.string() + " and " + file.string() +
                                         " give the same picture name (A-Z are lowered)");
      }
    }
    input.name = std::move(*name);
    // A .dwq file goes in byte for byte; the CPicture load only proves it decodes, and the decoded
    // picture is thrown away.
    if (extension == ".dwq") {
      if (!ReadBinaryFile(file.string(), &input.image)) return Failure(kPackCommand, "cannot read " + file.string());
      // Check that the engine reads it before it goes into a pack.
      qvx::CPicture check;
      if (!check.LoadFromMemory(input.image)) return Failure(kPackCommand, file.string() + " is not a valid .dwq");
    } else if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") {
      SourcePicture source;
      if (!ReadSourcePicture(file.string(), &source, &error)) return Failure(kPackCommand, error);
      if (!BuildDwq(source, choice, &input.image, &error)) return Failure(kPackCommand, file.string() + ": " + error);
    } else {
      // Any other extension stops the whole pack instead of being skipped.
      return Failure(kPackCommand, file.string() + ": not a picture (.dwq, .png, .jpg)");
    }
    entries.push_back(std::move(input));
  }
  std::vector<uint8_t> index, data;
  std::string error;
  // entries is moved into BuildPack and must not be used afterwards.
  if (!qvx::BuildPack(std::move(entries), &index, &data, &error)) return Failure(kPackCommand, error);
  // The data file is written before the index. If that write fails, || skips the index write and
  // error keeps the data file's message. WriteBinaryFile renames a finished temporary into place,
  // so a failed write leaves any earlier file of that name as it was.
  if (!WriteBinaryFile(paths[1] + ".gpk", data, &error) || !WriteBinaryFile(paths[1] + ".gtb", index, &error)) {
    return Failure(kPackCommand, error);
  }
  return kExitOk;
}

// The last extension, whatever it is, becomes ".gpk": "a/pack.gtb" gives "a/pack.gpk", and "pack"
// gives "pack.gpk".
std::string DataPathOf(const std::string& indexPath) {
  fs::path data(indexPath);
  data.replace_extension(".gpk");
  return data.string();
}

// Reads and checks a pack index file against the size of its data file (when there is one); what
// the index holds out of the ordinary goes to stderr.
std::optional<qvx::PackIndex> ReadPackIndex(const Command& command, const std::string& path, int* exitCode) {
  std::vector<uint8_t> bytes;
  if (!ReadBinaryFile(path, &bytes)) {
    *exitCode = Failure(command, "cannot read " + path);
    return std::nullopt;
  }
  std::error_code ec;
  // A missing data file is not an error here: ec is set, and Parse then gets no size to check the
  // entries against.
  const auto dataSize = fs::file_size(DataPathOf(path), ec);
  std::string error;
  std::optional<qvx::PackIndex> index =
      qvx::PackIndex::Parse(std::move(bytes), &error, ec ? std::nullopt : std::optional<uint64_t>(dataSize));
  // A parse failure sets exitCode and returns the empty optional. A parsed index with anomalies is
  // still returned and is only warned about on stderr.
  if (!index) {
    *exitCode = Failure(command, path + ": damaged pack index: " + error);
  } else if (!index->report().Clean()) {
    std::fprintf(stderr, "qvxpack %s: %s: %s\n", command.name, path.c_str(), index->report().Describe().c_str());
  }
  return index;
}

// With two arguments a whole .dwq file is opened. With three, NAME is looked up in the pack index
// and only that entry's byte range in the .gpk beside it is opened. Both forms then decode through
// the same CPicture and PictureSource, and the last argument is the output in either form.
int RunToPng(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    return UsageError(kToPngCommand, "needs INPUT.dwq OUTPUT.png or PACK.gtb NAME OUTPUT.png");
  qvx::PictureSource source;
  std::string label = args[0];
  if (args.size() == 2) {
    if (!source.OpenFile(args[0])) return Failure(kToPngCommand, "cannot read " + args[0]);
  } else {
    int code = kExitOk;
    std::optional<qvx::PackIndex> index = ReadPackIndex(kToPngCommand, args[0], &code);
    if (!index) return code;
    // NAME must have a CP932 form first; a name without one cannot match any entry, so it fails
    // here rather than at the lookup.
    std::optional<std::string> name = DataNameFromArgument(args[1]);
    if (!name) return Failure(kToPngCommand, "\"" + args[1] + "\" has no CP932 (Shift-JIS) form: no pack entry has it");
    std::optional<std::string> base = qvx::PackBaseName(*name);
    // Find gets the same PackBaseName form that pack uses to detect clashing names, so NAME can be
    // typed in any letter case. A name with no base form counts as not found.
    const int found = base ? index->Find(*base) : -1;
    if (found < 0) return Failure(kToPngCommand, "no entry \"" + args[1] + "\" in " + args[0]);
    qvx::PackEntry entry = index->entry(found);
    const std::string dataPath = DataPathOf(args[0]);
    // An entry with no stored size passes nullptr, leaving the end of the range to OpenFileRange.
    if (!source.OpenFileRange(dataPath, entry.dataOffset, entry.size ? &*entry.size : nullptr)) {
      return Failure(kToPngCommand, "cannot read entry \"" + args[1] + "\" from " + dataPath);
    }
    // The label names both the pack and the entry, e.g. "x.gtb:title", for the decode error below.
    label = args[0] + ":" + args[1];
  }
  qvx::CPicture picture;
  if (!picture.LoadFromSource(source)) return Failure(kToPngCommand, label + " is not a readable .dwq (see the log)");
  const std::string& output = args.back();
  // When the picture has a mask it becomes the PNG's alpha channel; otherwise nullptr is passed
  // and the PNG has no alpha.
  if (!qvx::WritePngFile(output, picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                         picture.HasMask() ? picture.GetMask() : nullptr)) {
    return Failure(kToPngCommand, "cannot write " + output);
  }
  return kExitOk;
}

// One row is printed per index entry: name, offset, size, and a kind read from the header bytes of
// the entry in the .gpk.
int RunPackList(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(kPackListCommand, "needs PACK.gtb");
  int code = kExitOk;
  std::optional<qvx::PackIndex> index = ReadPackIndex(kPackListCommand, args[0], &code);
  if (!index) return code;
  std::error_code ec;
  // The data file size is read again here; if ec is set there is no data file, and then neither
  // sizes nor kinds can be taken from it.
  const auto dataSize = fs::file_size(DataPathOf(args[0]), ec);
  constexpr size_t kNameColumns = 32;
  std::printf("%s %10s %10s  %s\n", ShownName("name", kNameColumns).c_str(), "offset", "size", "kind");
  for (int i = 0; i < index->count(); ++i) {
    qvx::PackEntry entry = index->entry(i);
    // The size is chosen in order. It is the size stored in the entry if there is one. It is "?"
    // when the data file is missing or the entry lies outside it. Otherwise it is the rest of the
    // data file after the offset: a 5000-byte .gpk and offset 4200 give 800.
    std::string size = entry.size                  ? std::to_string(*entry.size)
                       : (ec || entry.outsidePack) ? std::string("?")
                                                   : std::to_string(dataSize - entry.dataOffset);
    // kind stays "?" whenever the header cannot be read, and gives the reason when the entry lies
    // outside the pack data.
    std::string kind = entry.outsidePack ? "outside the pack data" : "?";
    qvx::PictureSource source;
    uint8_t header[qvx::dwq::kHeaderSize];
    // Only kHeaderSize bytes are read per entry, not the whole picture. An entry shorter than that
    // fails ReadExact and keeps "?".
    if (!ec && !entry.outsidePack &&
        source.OpenFileRange(DataPathOf(args[0]), entry.dataOffset, entry.size ? &*entry.size : nullptr) &&
        source.ReadExact(header, sizeof header)) {
      qvx::dwq::Header h = qvx::dwq::ParseHeader(header);
      // The kind is the header's kind byte as a character, then WIDTHxHEIGHT, then " A" when
      // rectMark is set, e.g. "5 640x480 A".
      kind = std::string(1, static_cast<char>(h.kind)) + " " + std::to_string(h.width) + "x" +
             std::to_string(h.height) + (h.rectMark ? " A" : "");
    }
    std::printf("%s %10u %10s  %s\n", ShownName(entry.name, kNameColumns).c_str(), entry.dataOffset, size.c_str(),
                kind.c_str());
  }
  return kExitOk;
}

}  // namespace

// String literal concatenation joins the option help into the description at compile time.
const Command kDwqCommand = {
    "dwq",
    "[OPTIONS] SOURCE OUTPUT.dwq",
    "a PNG or JPEG picture to a .dwq picture file; OPTIONS:\n      " QVXPACK_DWQ_OPTIONS_HELP,
    RunDwq,
};

const Command kPackCommand = {
    "pack",
    "[OPTIONS] FOLDER OUTPUT",
    "the pictures of FOLDER (.dwq as they are; .png and .jpg converted with the dwq OPTIONS) to the pack\n"
    "      OUTPUT.gtb (index) + OUTPUT.gpk (data); names are the file names without extension in CP932\n"
    "      (Shift-JIS), A-Z lower-cased, as the engine looks them up",
    RunPack,
};

const Command kToPngCommand = {
    "topng",
    "INPUT.dwq OUTPUT.png | PACK.gtb NAME OUTPUT.png",
    "a .dwq picture or a pack entry to PNG (the mask becomes the alpha channel); NAME as the game names\n"
    "      the picture, any letter case",
    RunToPng,
};

const Command kPackListCommand = {
    "packlist",
    "PACK.gtb",
    "lists the entries of a picture pack: name, offset and size in the .gpk, kind and size",
    RunPackList,
};

}  // namespace qvxpack
