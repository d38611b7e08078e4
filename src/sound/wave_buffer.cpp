/*
 * Loads sound containers, either loose .vaw files or voice entries from a character's pack, into a
 * per-buffer image shaped like a .wav file. Every load reads the container into a work buffer
 * shared by all instances, then parses the header. It then either copies the PCM or decodes Ogg
 * Vorbis into the image, and finally writes the RIFF and data-chunk sizes for the bytes actually
 * held. The shared decoder, work buffer and voice-table cache exist while instanceCount is above
 * zero. The shared work buffer is overwritten by the next load.
 */
#include "sound/wave_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "base/name_list.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "sound/ogg_vorbis_decoder.h"
#include "sound/voice_table.h"

namespace qvx {
namespace {

// "メモリー不足\nCWaveBuffer::CreateBuffer" in CP932.
constexpr char kOutOfMemoryText[] = "\x83\x81\x83\x82\x83\x8a\x81[\x95s\x91\xab\nCWaveBuffer::CreateBuffer";
// When the room left is under this, rest-of-file reading grows the work buffer before the next
// fread.
constexpr size_t kStreamReadBytes = 64 * 1024;

// Created by the first wave buffer, freed with the last.
struct WaveShared {
  COggMemoryDecoder decoder;
  std::vector<uint8_t> work;
  VoiceTableCache voiceTables;
};

// Counts live CWaveBuffer objects; the constructor and destructor keep it and `shared` in step.
int instanceCount = 0;
std::unique_ptr<WaveShared> shared;

// Makes the work buffer at least `size` bytes; a failed allocation leaves it empty.
bool GrowWork(size_t size) {
  if (shared->work.size() >= size) return true;
  try {
    // The old memory is freed before resizing, so the peak is the new size only; the contents are
    // not kept.
    std::vector<uint8_t>().swap(shared->work);
    shared->work.resize(size);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(shared->work);
    LogError("out of memory for a sound's work buffer (%zu bytes)", size);
    return false;
  }
  return true;
}

// Bytes from the file's position to its end; -1 when the file cannot tell.
int64_t BytesLeft(std::FILE* file) {
  // The position is restored afterwards, so the caller can still read from where it was.
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  if (std::fseek(file, position, SEEK_SET) != 0 || end < 0) return -1;
  return end > position ? end - position : 0;
}

}  // namespace

int GetWaveBufferCount() { return instanceCount; }
size_t GetWaveWorkBufferSize() { return shared ? shared->work.size() : 0; }
size_t GetVoiceTableCount() { return shared ? shared->voiceTables.GetCount() : 0; }

CWaveBuffer::CWaveBuffer() {
  if (instanceCount++ == 0) {
    shared = std::make_unique<WaveShared>();
    // If this fails the work buffer stays empty; a later load grows it to what it needs.
    GrowWork(kInitialWorkBytes);
  }
}

CWaveBuffer::~CWaveBuffer() {
  if (--instanceCount == 0) shared.reset();
}

bool CWaveBuffer::CreateBuffer(size_t size) {
  // The image never shrinks; a smaller sound reuses it.
  if (size <= image_.size()) return true;
  try {
    std::vector<uint8_t>().swap(image_);
    image_.resize(size);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(image_);
    // The sizes and format are reset too, so no getter points into the freed image.
    Clear();
    ShowMessageBox(kOutOfMemoryText, "ERROR", MessageBoxButtons::kOk, MessageBoxIcon::kError);
    return false;
  }
  return true;
}

void CWaveBuffer::Clear() {
  format_ = WaveFormatRecord{};
  samplesOffset_ = 0;
  sampleBytes_ = 0;
  name_.clear();
}

int CWaveBuffer::GetLengthMs() const {
  if (format_.avgBytesPerSec == 0) return 0;
  // Widened so that large byte counts times 1000 cannot overflow: 88200 bytes at 176400 bytes per
  // second give 500 ms.
  return static_cast<int>(static_cast<uint64_t>(sampleBytes_) * 1000 / format_.avgBytesPerSec);
}

bool CWaveBuffer::LoadFile(std::string_view folder, std::string_view name) {
  std::string path = "vaw\\";
  if (!folder.empty()) {
    path.append(folder);
    path += '\\';
  }
  path.append(name);
  path += ".vaw";
  std::FILE* file = OpenDataFile(path, "rb");
  if (file == nullptr) return false;
  // LoadFromStream closes the file on every path.
  if (!LoadFromStream(file, -1)) {
    LogWarning("sound %s could not be loaded", path.c_str());
    return false;
  }
  SetName(name);
  return true;
}

bool CWaveBuffer::LoadVoice(std::string_view name) {
  // A repeated request for the voice already held skips the pack entirely.
  if (!name_.empty() && EqualsIgnoringAsciiCase(name_, name)) return true;
  if (name.size() < 2) return false;
  std::string code(name.substr(0, 2));
  const std::vector<uint8_t>* table = shared->voiceTables.Get(code);
  if (table == nullptr) return false;
  std::FILE* pack = OpenDataFile("cdvaw\\" + code + ".vpk", "rb");
  if (pack == nullptr) return false;
  std::optional<VoiceLocation> location = FindVoiceInTable(*table, name);
  // The pack is closed here because LoadFromStream, which would close it, is never reached.
  if (!location || std::fseek(pack, static_cast<long>(location->offset), SEEK_SET) != 0) {
    std::fclose(pack);
    return false;
  }
  if (!LoadFromStream(pack, location->length)) return false;
  SetName(name);
  return true;
}

bool CWaveBuffer::LoadFromStream(std::FILE* file, int64_t entryLength) {
  if (file == nullptr) return false;
  // The whole entry goes into the shared work buffer, which grows to hold it: an Ogg stream is
  // never cut at the work buffer's size.
  size_t length = 0;
  bool ok = true;
  // A non-negative length reads one pack entry; a negative one reads to the end of the file.
  if (entryLength >= 0) {
    // A damaged table may give an entry more bytes than the pack holds after it: only those are
    // read, so the work buffer grows for what is really there.
    const int64_t left = BytesLeft(file);
    // Example: an entry claiming 500000 bytes with 300000 left reads 300000.
    if (left >= 0 && entryLength > left) entryLength = left;
    if (static_cast<uint64_t>(entryLength) > kMaxEntryBytes) {
      LogWarning("sound entry of %lld bytes is larger than a sound may be (%zu bytes)",
                 static_cast<long long>(entryLength), kMaxEntryBytes);
      ok = false;
    } else if (GrowWork(static_cast<size_t>(entryLength))) {
      length = std::fread(shared->work.data(), 1, static_cast<size_t>(entryLength), file);
    } else {
      ok = false;
    }
  } else {
    for (;;) {
      // The work buffer doubles, or grows to length plus 64 KiB if that is larger, and never past
      // kMaxEntryBytes.
      if (shared->work.size() - length < kStreamReadBytes) {
        if (shared->work.size() >= kMaxEntryBytes) {
          LogWarning("sound file is larger than a sound may be (%zu bytes)", kMaxEntryBytes);
          ok = false;
          break;
        }
        // Keep what was read: copy into a larger buffer.
        std::vector<uint8_t> larger;
        try {
          larger.resize(std::min(kMaxEntryBytes, std::max(shared->work.size() * 2, length + kStreamReadBytes)));
        } catch (const std::bad_alloc&) {
          LogError("out of memory reading a sound file");
          ok = false;
          break;
        }
        std::memcpy(larger.data(), shared->work.data(), length);
        shared->work.swap(larger);
      }
      size_t n = std::fread(shared->work.data() + length, 1, shared->work.size() - length, file);
      length += n;
      // fread returns 0 at end of file or on an error; either way, what was read so far is parsed.
      if (n == 0) break;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  // The span points into the shared work buffer; LoadParsed copies or decodes what it needs into
  // this buffer's own image.
  return LoadFromMemory(std::span<const uint8_t>(shared->work.data(), length));
}

bool CWaveBuffer::LoadFromMemory(std::span<const uint8_t> entry) {
  VawHeader header;
  VawError error = ParseVawHeader(entry, &header);
  if (error != VawError::kNone) {
    LogWarning("sound refused: %s", DescribeVawError(error));
    return false;
  }
  return LoadParsed(entry, header);
}

bool CWaveBuffer::LoadParsed(std::span<const uint8_t> entry, const VawHeader& header) {
  const size_t fmtSize = header.fmtSize;
  const size_t samplesOffset = vaw::Samples(fmtSize);
  std::span<const uint8_t> payload = entry.subspan(header.payloadOffset);
  size_t sampleBytes = 0;
  if (header.IsPcm()) {
    // A PCM payload shorter than declared is loaded as far as it goes, with a warning.
    sampleBytes = std::min<size_t>(header.dataSize, payload.size());
    if (sampleBytes < header.dataSize) {
      LogWarning("sound data cut short: %zu of %u bytes present", sampleBytes, header.dataSize);
    }
    if (!CreateBuffer(samplesOffset + sampleBytes)) return false;
    std::memcpy(image_.data() + samplesOffset, payload.data(), sampleBytes);
  } else {
    if (header.format.bitsPerSample != 16) {
      LogWarning("sound refused: Ogg Vorbis decodes to 16 bits, the format says %u", header.format.bitsPerSample);
      return false;
    }
    // The image grows with the decoded data, up to the declared size: a small stream that claims a
    // huge size costs nothing.
    if (!CreateBuffer(samplesOffset)) return false;
    COggMemoryDecoder::Result result = shared->decoder.Decode(payload, &image_, samplesOffset, header.dataSize);
    if (!result.ok || result.bytes == 0) {
      Clear();
      LogWarning("sound refused: the Ogg Vorbis data gave no sound");
      return false;
    }
    if (result.channels != header.format.channels) {
      Clear();
      LogWarning("sound refused: the Ogg Vorbis stream has %d channels, the format %u", result.channels,
                 header.format.channels);
      return false;
    }
    // A rate mismatch only warns; the sound plays at the format's rate.
    if (static_cast<uint32_t>(result.sampleRate) != header.format.samplesPerSec) {
      LogWarning("sound plays at %u Hz although its Ogg Vorbis stream is %d Hz", header.format.samplesPerSec,
                 result.sampleRate);
    }
    if (result.cut) {
      LogWarning("sound decodes to more than its declared %u bytes; the rest is left out", header.dataSize);
    }
    if (result.bytes < header.dataSize) {
      LogWarning("sound decodes to %zu of its declared %u bytes", result.bytes, header.dataSize);
    }
    sampleBytes = result.bytes;
  }
  // The image header: the container's RIFF header and format chunk, then a data chunk header that
  // tells the bytes actually held.
  std::memcpy(image_.data(), entry.data() + vaw::kContainerHeaderSize, vaw::kFmtRecord + fmtSize);
  // The RIFF size counts everything after its own 8-byte header: the header bytes before the
  // samples plus the sample bytes.
  WriteU32(image_.data() + vaw::kRiffSize, static_cast<uint32_t>(samplesOffset - 8 + sampleBytes));
  std::memcpy(image_.data() + vaw::DataTag(fmtSize), "data", 4);
  WriteU32(image_.data() + vaw::DataSize(fmtSize), static_cast<uint32_t>(sampleBytes));
  format_ = header.format;
  samplesOffset_ = samplesOffset;
  sampleBytes_ = sampleBytes;
  // LoadFile and LoadVoice set the name after this returns; a direct LoadFromMemory leaves it
  // empty.
  name_.clear();
  return true;
}

std::vector<uint8_t> CWaveBuffer::GetWavFile() const {
  // The header is rebuilt from format_ instead of being copied from the image.
  std::vector<uint8_t> out = WriteWaveHeader(format_, static_cast<uint32_t>(sampleBytes_));
  if (sampleBytes_ > 0)
    out.insert(out.end(), image_.data() + samplesOffset_, image_.data() + samplesOffset_ + sampleBytes_);
  return out;
}

}  // namespace qvx
