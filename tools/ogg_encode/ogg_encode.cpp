/*
 * Turns a buffer of interleaved floats into a complete Ogg Vorbis file in memory. The header
 * packets go out first, then the audio is fed to the encoder piece by piece, and each finished
 * packet passes through the Ogg stream into pages that are appended to the result. A zero-length
 * write ends the input, and the loop runs until the page marked as the last has been stored.
 */
#include "tools/ogg_encode/ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, const sOggEncoding& enc) {
  std::vector<uint8_t> out;
  // Channels is a divisor below, and a framesPerWrite of 0 would end the stream before any audio
  // went in.
  if (enc.channels <= 0 || enc.framesPerWrite <= 0) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, enc.channels, enc.rate, enc.quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (enc.title != nullptr) vorbis_comment_add_tag(&vc, "TITLE", enc.title);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, enc.serial);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  // Vorbis needs its three headers in this order. The flush below forces them out, so audio starts
  // on a fresh page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto put = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  const size_t channels = static_cast<size_t>(enc.channels);
  // Whole frames only: 5 samples in stereo give 2 frames, and the last sample is dropped.
  const size_t frames = interleaved.size() / channels;
  size_t written = 0;
  bool eos = false;
  while (!eos) {
    // With 2500 frames and 1024 per write, n is 1024, 1024, 452 and then 0, which signals the end.
    const size_t n = std::min(static_cast<size_t>(enc.framesPerWrite), frames - written);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < channels; ++c) buf[c][i] = interleaved[(written + i) * channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      written += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order of setup, since the block and the analysis state refer to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
