/*
 * Encodes interleaved 16-bit PCM into a complete Ogg Vorbis stream in memory, with libvorbis doing
 * the analysis and libogg the paging. The three header packets are written first and flushed onto
 * their own pages. The samples are then fed in chunks of 1,024 frames, and after each chunk every
 * finished block, packet and page is drained into the output. A zero-frame write and a final flush
 * end the stream, and all library states are cleared before returning.
 */
#include "sound/ogg_vorbis_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace qvx {
namespace {

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(std::span<const int16_t> samples, int channels, int sampleRate, float quality,
                                     int serialNumber) {
  std::vector<uint8_t> out;
  // Only mono and stereo are accepted, and anything else returns the empty vector before any
  // library state exists, so there is nothing to clear.
  if (channels < 1 || channels > 2 || sampleRate < 1) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "qvx");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serialNumber);

  ogg_packet identification, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, &out);

  // Samples past the last whole frame are dropped. For example, 5,001 stereo samples give 2,500
  // frames, which are fed as 1,024, 1,024 and 452.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 1024;
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    size_t n = std::min(kChunk, frames - done);
    // Once every frame has been fed (at once when there are none), writing zero frames tells
    // libvorbis that the stream ends, so it emits its last blocks with the end-of-stream mark.
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
          // De-interleaves into one float array per channel and scales, so −32768 becomes −1.0.
          buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(page, &out);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(page, &out);
        if (ogg_page_eos(&page)) ended = true;
      }
      ended = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace qvx
