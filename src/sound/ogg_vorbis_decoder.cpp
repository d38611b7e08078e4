/*
 * Wraps libogg and libvorbis behind a pull interface. Open feeds 4,096-byte pieces from the Source
 * into the sync layer, takes the first page's serial number and reads the three header packets.
 * Read then loops over taking decoded frames, pushing packets into synthesis, pulling pages and
 * feeding input until a piece is ready or the stream ends. State owns the library objects, so
 * Close, which resets it, works at any point. COggMemoryDecoder runs the reader over a span and
 * copies each piece into a growing vector.
 */
#include "sound/ogg_vorbis_decoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/log.h"

namespace qvx {

struct OggVorbisReader::State {
  Source source;
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  // These flags record which library objects were initialised, so the destructor clears just
  // those, in reverse order.
  bool streamStarted = false;
  bool synthesisStarted = false;
  bool pageHadEnd = false;  // the last page taken in ends the stream
  bool ended = false;

  State() {
    ogg_sync_init(&sync);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~State() {
    if (synthesisStarted) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    if (streamStarted) ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
  }
};

namespace {

inline int16_t ToSample(float value) {
  float scaled = value * 32767.0f;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  // This test comes after the range checks because every comparison with NaN is false; 0.5 becomes
  // 16383.5, truncated to 16383.
  if (scaled != scaled) return 0;       // NaN from a damaged stream
  return static_cast<int16_t>(scaled);  // truncates toward zero
}

}  // namespace

OggVorbisReader::OggVorbisReader() = default;
OggVorbisReader::~OggVorbisReader() = default;

bool OggVorbisReader::IsOpen() const { return state_ != nullptr && state_->synthesisStarted; }
int OggVorbisReader::GetChannels() const { return IsOpen() ? state_->info.channels : 0; }
int OggVorbisReader::GetSampleRate() const { return IsOpen() ? static_cast<int>(state_->info.rate) : 0; }

void OggVorbisReader::Close() { state_.reset(); }

// Takes the next 4,096 bytes of input into the sync layer; false when the input is used up.
bool OggVorbisReader::FeedInput() {
  char* buffer = ogg_sync_buffer(&state_->sync, static_cast<long>(kReadBytes));
  if (buffer == nullptr) return false;
  size_t bytes = state_->source(reinterpret_cast<uint8_t*>(buffer), kReadBytes);
  // Clamped so a source reporting more than it was given cannot move the sync layer past its
  // buffer.
  bytes = std::min(bytes, kReadBytes);
  ogg_sync_wrote(&state_->sync, static_cast<long>(bytes));
  return bytes > 0;
}

bool OggVorbisReader::Open(Source source) {
  // A fresh State on each open drops any previous stream and source.
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.source = std::move(source);

  // The first page names the stream and carries the identification header.
  ogg_page page;
  size_t firstBytes = 0;
  for (;;) {
    char* buffer = ogg_sync_buffer(&s.sync, static_cast<long>(kReadBytes));
    size_t bytes =
        buffer == nullptr ? 0 : std::min(s.source(reinterpret_cast<uint8_t*>(buffer), kReadBytes), kReadBytes);
    ogg_sync_wrote(&s.sync, static_cast<long>(bytes));
    firstBytes += bytes;
    int result = ogg_sync_pageout(&s.sync, &page);
    if (result == 1) break;
    // Gives up when the input ends, the sync layer reports skipped bytes, or 4,096 bytes have come
    // in without a whole page.
    if (bytes == 0 || result < 0 || firstBytes >= kReadBytes) {
      if (firstBytes >= kReadBytes) {
        LogWarning("Must not be Vorbis data");
      } else {
        LogWarning("Error reading first page of Ogg bitstream data.");
      }
      Close();
      return false;
    }
  }
  // Later pages with another serial number are refused by pagein, so only this stream is decoded.
  ogg_stream_init(&s.stream, ogg_page_serialno(&page));
  s.streamStarted = true;
  ogg_packet packet;
  if (ogg_stream_pagein(&s.stream, &page) < 0) {
    LogWarning("Error reading first page of Ogg bitstream data.");
    Close();
    return false;
  }
  if (ogg_stream_packetout(&s.stream, &packet) != 1) {
    LogWarning("Error reading initial header packet.");
    Close();
    return false;
  }
  if (vorbis_synthesis_headerin(&s.info, &s.comment, &packet) < 0) {
    LogWarning("This Ogg bitstream does not contain Vorbis audio data.");
    Close();
    return false;
  }
  // Kept from the first page on, since a stream may end on the page that also holds its headers.
  s.pageHadEnd = ogg_page_eos(&page) != 0;

  // The comment and codebook headers may span pages.
  int headers = 1;
  while (headers < 3) {
    int result = ogg_stream_packetout(&s.stream, &packet);
    if (result == 1) {
      if (vorbis_synthesis_headerin(&s.info, &s.comment, &packet) < 0) {
        LogWarning("Corrupt secondary header.  Exiting.");
        Close();
        return false;
      }
      ++headers;
      continue;
    }
    if (result < 0) {
      LogWarning("Corrupt secondary header.  Exiting.");
      Close();
      return false;
    }
    // A negative result (skipped bytes) just loops; only 0 asks for more input.
    int pageResult = ogg_sync_pageout(&s.sync, &page);
    if (pageResult == 1) {
      // Pages of other streams (a multiplexed file) are not ours.
      if (ogg_stream_pagein(&s.stream, &page) == 0) s.pageHadEnd = ogg_page_eos(&page) != 0;
      continue;
    }
    if (pageResult == 0 && !FeedInput()) {
      LogWarning("End of file before finding all Vorbis headers!");
      Close();
      return false;
    }
  }
  // At least one channel is required because Read divides the piece size by the channel count.
  if (s.info.channels < 1 || vorbis_synthesis_init(&s.dsp, &s.info) != 0) {
    LogWarning("Corrupt secondary header.  Exiting.");
    Close();
    return false;
  }
  if (vorbis_block_init(&s.dsp, &s.block) != 0) {
    // synthesisStarted is still false, so the State destructor would not clear dsp; it is cleared
    // here.
    vorbis_dsp_clear(&s.dsp);
    Close();
    return false;
  }
  s.synthesisStarted = true;
  return true;
}

size_t OggVorbisReader::Read(int16_t* out) {
  if (!IsOpen()) return 0;
  State& s = *state_;
  const int channels = s.info.channels;
  // A stereo stream gives at most 2,048 frames (8,192 bytes) a piece; three channels give 1,365
  // frames, 4,095 samples.
  const int maxFrames = static_cast<int>(kPieceSamples) / channels;
  for (;;) {
    float** pcm = nullptr;
    int frames = vorbis_synthesis_pcmout(&s.dsp, &pcm);
    if (frames > 0) {
      int take = std::min(frames, maxFrames);
      for (int c = 0; c < channels; ++c) {
        const float* source = pcm[c];
        int16_t* dest = out + c;
        for (int i = 0; i < take; ++i) dest[static_cast<size_t>(i) * channels] = ToSample(source[i]);
      }
      // Only the frames taken are marked read; the rest come out on the next call.
      vorbis_synthesis_read(&s.dsp, take);
      return static_cast<size_t>(take) * static_cast<size_t>(channels) * sizeof(int16_t);
    }
    if (s.ended) return 0;
    ogg_packet packet;
    int result = ogg_stream_packetout(&s.stream, &packet);
    if (result == 1) {
      // A packet that synthesis refuses is dropped without output.
      if (vorbis_synthesis(&s.block, &packet) == 0) vorbis_synthesis_blockin(&s.dsp, &s.block);
      continue;
    }
    if (result < 0) continue;  // a hole inside the stream: go on with the next packet
    // With the end page taken in and no packets left, nothing more belongs to this stream;
    // leftover frames still drain above.
    if (s.pageHadEnd) {
      s.ended = true;
      continue;
    }
    ogg_page page;
    int pageResult = ogg_sync_pageout(&s.sync, &page);
    if (pageResult == 1) {
      if (ogg_stream_pagein(&s.stream, &page) == 0) s.pageHadEnd = ogg_page_eos(&page) != 0;
      continue;
    }
    if (pageResult < 0) {
      LogWarning("Corrupt or missing data in bitstream; continuing...");
      continue;
    }
    // When the input runs out the stream ends; frames already decoded still come out first.
    if (!FeedInput()) s.ended = true;
  }
}

COggMemoryDecoder::Result COggMemoryDecoder::Decode(std::span<const uint8_t> input, std::vector<uint8_t>* output,
                                                    size_t offset, size_t maxBytes) {
  Result result;
  size_t consumed = 0;
  // Hands out the span from `consumed` on and returns 0 once it is used up.
  bool opened = reader_.Open([&](uint8_t* buffer, size_t capacity) {
    size_t n = std::min(capacity, input.size() - consumed);
    if (n > 0) std::memcpy(buffer, input.data() + consumed, n);
    consumed += n;
    return n;
  });
  if (!opened) return result;
  result.ok = true;
  result.channels = reader_.GetChannels();
  result.sampleRate = reader_.GetSampleRate();
  size_t written = 0;
  for (;;) {
    size_t bytes = reader_.Read(piece_.data());
    if (bytes == 0) break;
    size_t take = std::min(bytes, maxBytes - written);
    if (take < bytes) result.cut = true;
    if (take > 0) {
      size_t end = offset + written + take;
      if (output->size() < end) {
        // Grows to at least end, otherwise by half the current size, capped at offset + maxBytes:
        // size 1,000, offset 0, maxBytes 100,000 and end 1,200 give max(1200, min(100000, 1500)) =
        // 1,500.
        size_t grown = std::max(end, std::min(offset + maxBytes, output->size() + output->size() / 2));
        try {
          output->resize(grown);
        } catch (const std::bad_alloc&) {
          LogError("out of memory decoding an Ogg Vorbis sound");
          result.cut = true;
          break;
        }
      }
      std::memcpy(output->data() + offset + written, piece_.data(), take);
      written += take;
    }
    if (result.cut) break;
  }
  // Closing drops the source, whose lambda refers to this call's locals, before they go out of
  // scope.
  reader_.Close();
  result.bytes = written;
  return result;
}

}  // namespace qvx
