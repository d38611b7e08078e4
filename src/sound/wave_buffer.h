// CWaveBuffer: the decoded image of one wave container, laid out as a .wav file (RIFF header,
// format chunk, data chunk header, PCM). The image is reused while it is big enough and grows
// otherwise, never shrinks. All wave buffers share one Ogg decoder and one work buffer for the
// container's bytes; the first wave buffer creates them and the last one frees them.
//
// A load parses and checks the whole header before it touches the image; a sound that cannot be
// played (short or damaged entry, kind '1', a format the device cannot play, sizes past the limits,
// an Ogg stream that does not decode) is refused with a line in the log and nothing plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sound/vaw_format.h"

namespace qvx {

class CWaveBuffer {
 public:
  // Work buffer size at first; it grows to the largest entry read.
  static constexpr size_t kInitialWorkBytes = 1638400;
  // The largest container entry read (the largest sound plus its header, or its Ogg stream).
  static constexpr size_t kMaxEntryBytes = size_t{vaw::kMaxDataBytes} + 4096;

  CWaveBuffer();
  ~CWaveBuffer();
  CWaveBuffer(const CWaveBuffer&) = delete;
  CWaveBuffer& operator=(const CWaveBuffer&) = delete;

  // Makes the image at least `size` bytes (its contents are not kept when it grows). On a failed
  // allocation shows the out-of-memory box, leaves the capacity 0 and returns false.
  bool CreateBuffer(size_t size);

  // Reads "vaw\<folder>\<name>.vaw", or "vaw\<name>.vaw" when the folder is empty. On success the
  // buffer's name becomes `name`.
  bool LoadFile(std::string_view folder, std::string_view name);
  // Reads one container from the file's current position: `entryLength` bytes of a pack entry, or
  // the rest of the file when it is negative. Closes the file in every case.
  bool LoadFromStream(std::FILE* file, int64_t entryLength);
  // Loads one container held in memory. The name is cleared.
  bool LoadFromMemory(std::span<const uint8_t> entry);
  // Loads a voice from its character's pack: the table "cdvaw\<cc>.vtb" (cc = the name's first two
  // characters; read once and kept) gives the entry in "cdvaw\<cc>.vpk". True at once when this
  // buffer already holds the voice of that name (ignoring case). A failed load keeps the name.
  bool LoadVoice(std::string_view name);

  int GetChannels() const { return format_.channels; }
  int GetSampleRate() const { return static_cast<int>(format_.samplesPerSec); }
  int GetBitsPerSample() const { return format_.bitsPerSample; }
  const WaveFormatRecord& GetFormat() const { return format_; }
  const uint8_t* GetSamples() const { return sampleBytes_ > 0 ? image_.data() + samplesOffset_ : nullptr; }
  size_t GetSampleBytes() const { return sampleBytes_; }
  // Milliseconds: sample bytes × 1000 / average bytes per second, truncated; 0 without a rate.
  int GetLengthMs() const;
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name.substr(0, kMaxNameLength)); }
  size_t GetCapacity() const { return image_.size(); }
  // The image as a .wav file (RIFF size and data size match the samples held), for tools.
  std::vector<uint8_t> GetWavFile() const;

  static constexpr size_t kMaxNameLength = 255;

 private:
  // Replaces the image by the sound described by `header` in `entry`.
  bool LoadParsed(std::span<const uint8_t> entry, const VawHeader& header);
  void Clear();

  std::vector<uint8_t> image_;
  WaveFormatRecord format_;
  size_t samplesOffset_ = 0;
  size_t sampleBytes_ = 0;
  std::string name_;
};

// What every wave buffer shares (exposed for tests): how many exist, and the work buffer's size
// (0 while no wave buffer exists).
int GetWaveBufferCount();
size_t GetWaveWorkBufferSize();
size_t GetVoiceTableCount();

}  // namespace qvx
