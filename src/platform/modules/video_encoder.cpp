// The video encoder's module (libkavrilon2-video.so): FFmpeg's encoders and
// muxers behind the table of platform/video_module.h. A picture arrives as
// 0x00RRGGBB pixels: the lossless form (FFV1 in .mkv, 16-bit PCM sound)
// takes it as it is; the other (H.264 in yuv420p, AAC sound) pads it to even
// sides by repeating its last column and row. An MP4 is written in fragments
// of one second, so a file cut short still plays up to its last whole one.

#include "platform/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// 65536 bytes, the buffer in which FFmpeg gathers output before it calls Output::Write.
constexpr int kIoBuffer = 1 << 16;

// av_strerror puts a generic text in the buffer even for a code it does not know.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Returns 1 in every case, so that a wrapper can report and return in one expression. A text too
// long for the error's array is cut, and a null `error` is allowed.
int Fail(KvVideoError* error, const std::string& why) {
  if (error) std::snprintf(error->text, sizeof error->text, "%s", why.c_str());
  return 1;
}

// The muxer's writes and seeks, handed to the host's file.
struct Output {
  KvVideoIo io{};
  AVIOContext* context = nullptr;

  // A result that is not negative counts as the whole block written, so the host's write must take
  // all of it or fail.
  static int Write(void* opaque, uint8_t* data, int size) {
    const KvVideoIo& io = static_cast<Output*>(opaque)->io;
    return io.write(io.opaque, data, size) < 0 ? AVERROR(EIO) : size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    const KvVideoIo& io = static_cast<Output*>(opaque)->io;
    // FFmpeg may add the force flag to `whence`; it is taken off so that the comparison below and
    // the host see a plain value.
    whence &= ~AVSEEK_FORCE;
    // AVSEEK_SIZE asks for the file's size instead of moving, and the host has its own constant
    // for that.
    if (whence == AVSEEK_SIZE) whence = KV_SEEK_SIZE;
    const int64_t at = io.seek(io.opaque, offset, whence);
    return at < 0 ? AVERROR(EINVAL) : at;
  }
  bool Open(const KvVideoIo& to) {
    io = to;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    if (!buffer) return false;
    // FFmpeg keeps the address of this Output for its callbacks, so the object must stay where it
    // is while the context lives. The 1 opens the context for writing, and there is no read
    // callback.
    context = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &Write, &Seek);
    // A context that was not made has not taken the buffer over.
    if (!context) av_free(buffer);
    return context != nullptr;
  }
  void Release() {
    if (!context) return;
    // The buffer is freed through the context, since FFmpeg may have replaced the one given to it,
    // and freeing the context does not free it.
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
};

// The codec context and the frame are freed by the encoder's destructor; `stream` belongs to the
// muxer and goes with it.
struct Stream {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
};

}  // namespace

// One recording, to be driven in order: Open builds the muxer and both encoders, Begin attaches
// the host's file and writes the header, Add takes a picture with its sound, and Finish drains the
// encoders and closes the file's structure. Begin needs the muxer from Open, and packets can be
// written only after the header.
struct KvVideoEncoder {
  KvVideoFormat format{};
  Output out;
  AVFormatContext* mux = nullptr;
  Stream video, audio;
  SwsContext* scale = nullptr;
  int codedWidth = 0, codedHeight = 0;
  std::vector<uint32_t> padded;
  // The next time stamps, in units of one picture and one sample: at 50 pictures a second, picture
  // 100 stands at 2 seconds.
  int64_t pictures = 0, samples = 0;
  std::vector<int16_t> pending;  // sound not yet in an audio frame (AAC takes 1024 at a time)
  // True between a written header and the trailer, so that Finish writes a trailer just once and
  // never without a header.
  bool headerWritten = false;
  bool mp4 = false;

  // Also runs after an Open that stopped half way; the FFmpeg calls outside the null test accept
  // null. The output goes last because the muxer points to its context.
  ~KvVideoEncoder() {
    for (Stream* s : {&video, &audio}) {
      avcodec_free_context(&s->codec);
      av_frame_free(&s->frame);
    }
    sws_freeContext(scale);
    if (mux) avformat_free_context(mux);
    out.Release();
  }

  // A given name decides the encoder; the id counts only when the name is null. `set` runs between
  // allocation and opening, as the encoder takes its parameters when it is opened. On failure the
  // parts made so far stay in `s` for the destructor.
  std::string AddStream(Stream& s, const char* name, AVCodecID id, const std::function<void(AVCodecContext*)>& set,
                        AVDictionary** options) {
    const AVCodec* codec = name ? avcodec_find_encoder_by_name(name) : avcodec_find_encoder(id);
    if (!codec) return std::string("no encoder ") + (name ? name : avcodec_get_name(id)) + " in this FFmpeg";
    s.stream = avformat_new_stream(mux, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    if (!s.stream || !s.codec || !s.frame) return "out of memory";
    set(s.codec);
    // Some containers keep the codec's setup data in their header instead of in the packets; the
    // encoder has to know before it is opened.
    if (mux->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(s.codec, codec, options); r < 0) return std::string(codec->name) + ": " + AvError(r);
    // Only a wish: the muxer may choose another time base when it writes the header, which is why
    // Drain rescales.
    s.stream->time_base = s.codec->time_base;
    if (int r = avcodec_parameters_from_context(s.stream->codecpar, s.codec); r < 0) return AvError(r);
    return {};
  }

  std::string Open() {
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are no news to the user
    mp4 = std::strcmp(format.container, "mp4") == 0;
    if (int r = avformat_alloc_output_context2(&mux, nullptr, format.container, nullptr); r < 0) return AvError(r);
    const bool lossless = format.lossless != 0;
    // yuv420p stores one colour sample for two columns and two rows, so both sides must be even:
    // 321 becomes 322, and 320 stays 320.
    codedWidth = lossless ? format.width : (format.width + 1) & ~1;
    codedHeight = lossless ? format.height : (format.height + 1) & ~1;
    AVDictionary* videoOptions = nullptr;
    if (!lossless) {
      av_dict_set(&videoOptions, "preset", "veryfast", 0);
      av_dict_set(&videoOptions, "crf", "12", 0);  // the machine's hard colour edges stay sharp
    }
    const auto setVideo = [&](AVCodecContext* c) {
      c->width = codedWidth;
      c->height = codedHeight;
      c->time_base = AVRational{1, format.fps};
      c->framerate = AVRational{format.fps, 1};
      // On a little-endian machine a 0x00RRGGBB pixel lies in memory as B, G, R, 0, which is BGR0,
      // so pixels need no reordering.
      c->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
      c->gop_size = format.fps;  // a key picture (and an MP4 fragment) every second
      c->thread_count = 2;       // the machine keeps the rest of the processor
      c->colorspace = AVCOL_SPC_SMPTE170M;  // what the conversion below uses, said in the file
      c->color_range = AVCOL_RANGE_MPEG;
      if (lossless) c->level = 3;
    };
    // The lossless form passes no name, so FFV1 is found by its id; with "libx264" the id is
    // ignored.
    std::string e = AddStream(video, lossless ? nullptr : "libx264", AV_CODEC_ID_FFV1, setVideo, &videoOptions);
    // Opening leaves options the encoder did not use in the dictionary, so it is freed before the
    // error is looked at.
    av_dict_free(&videoOptions);
    if (!e.empty()) return e;
    const auto setAudio = [&](AVCodecContext* c) {
      c->sample_rate = format.audioRate;
      av_channel_layout_default(&c->ch_layout, 2);
      // PCM takes the interleaved 16-bit values unchanged; AAC wants floats, one plane for each
      // channel, which EncodeSound makes.
      c->sample_fmt = lossless ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
      c->time_base = AVRational{1, format.audioRate};
      if (!lossless) c->bit_rate = 192000;
    };
    if (e = AddStream(audio, nullptr, lossless ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC, setAudio, nullptr); !e.empty())
      return e;
    if (!lossless) {
      // Both sizes are the same, so only the pixel format changes. EncodePicture takes a null
      // `scale` as the sign of the lossless form.
      scale = sws_getContext(codedWidth, codedHeight, AV_PIX_FMT_BGR0, codedWidth, codedHeight, AV_PIX_FMT_YUV420P,
                             SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      if (!scale) return "no colour conversion";
    }
    video.frame->format = video.codec->pix_fmt;
    video.frame->width = codedWidth;
    video.frame->height = codedHeight;
    // The picture's buffer is allocated here and used again for later pictures; sound frames vary
    // in length and get theirs in EncodeSound.
    if (int r = av_frame_get_buffer(video.frame, 0); r < 0) return AvError(r);
    return {};
  }

  std::string Begin(const KvVideoIo& io) {
    if (!out.Open(io)) return "out of memory";
    // The header is written through `pb`, so it must be set first.
    mux->pb = out.context;
    mux->flags |= AVFMT_FLAG_BITEXACT;  // no library version in the file: a run repeats
    AVDictionary* muxOptions = nullptr;
    // A fragment starts at each key picture, the index at the front holds no samples, and offsets
    // count from their own fragment; so nothing at the end of the file is needed to play the
    // fragments before it.
    if (mp4) av_dict_set(&muxOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int r = avformat_write_header(mux, &muxOptions);
    av_dict_free(&muxOptions);
    if (r < 0) return AvError(r);
    headerWritten = true;
    return {};
  }

  std::string Drain(Stream& s) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) return "out of memory";
    std::string e;
    for (;;) {
      const int r = avcodec_receive_packet(s.codec, packet);
      // Neither is an error: EAGAIN means the encoder wants more input, EOF that it has been
      // emptied after a flush.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
      if (r < 0) {
        e = AvError(r);
        break;
      }
      // One unit of the video's time base is one picture, which gives a packet without a duration
      // its length.
      if (packet->duration == 0 && s.codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // Picture 3 at 50 a second has the stamp 3 in fiftieths; in a stream counted in milliseconds
      // it becomes 60.
      av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
      packet->stream_index = s.stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      if (int w = av_interleaved_write_frame(mux, packet); w < 0) {
        e = AvError(w);
        break;
      }
    }
    av_packet_free(&packet);
    return e;
  }

  // A null frame tells the encoder that no more input comes and makes it give out what it holds
  // back. Draining after each frame keeps it from refusing the next one for want of room.
  std::string Send(Stream& s, AVFrame* frame) {
    if (int r = avcodec_send_frame(s.codec, frame); r < 0) return AvError(r);
    return Drain(s);
  }

  std::string EncodePicture(const uint32_t* picture) {
    // The encoder may still hold the last picture's buffer; in that case the frame gets a new one
    // instead of changing the picture under it.
    if (int r = av_frame_make_writable(video.frame); r < 0) return AvError(r);
    const int w = format.width, h = format.height;
    if (!scale) {  // the lossless form takes the pixels as they are
      // Copied row by row, since a row of the frame may be longer than the picture's 4 * w bytes.
      for (int y = 0; y < h; ++y)
        std::memcpy(video.frame->data[0] + y * video.frame->linesize[0], picture + static_cast<size_t>(y) * w, 4 * w);
    } else {
      padded.resize(static_cast<size_t>(codedWidth) * codedHeight);
      for (int y = 0; y < codedHeight; ++y) {
        // Past the last row the same row is read again: with 201 rows padded to 202, y = 201 reads
        // row 200.
        const uint32_t* from = picture + static_cast<size_t>(std::min(y, h - 1)) * w;
        uint32_t* to = padded.data() + static_cast<size_t>(y) * codedWidth;
        std::memcpy(to, from, 4 * w);
        // Repeats the last pixel of an odd width; with an even one the range is empty.
        std::fill(to + w, to + codedWidth, from[w - 1]);
      }
      const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(padded.data())};
      const int strides[1] = {4 * codedWidth};
      sws_scale(scale, planes, strides, 0, codedHeight, video.frame->data, video.frame->linesize);
    }
    // Each picture lasts exactly one unit, so the caller has to deliver them at the steady rate of
    // the format.
    video.frame->pts = pictures++;
    return Send(video, video.frame);
  }

  // The pending sound in the encoder's frames (AAC: 1024 samples each; PCM: all there is).
  // The last call also sends the rest, padded with silence where the encoder needs whole frames.
  std::string EncodeSound(bool last) {
    AVFrame* f = audio.frame;
    const int frameSize = audio.codec->frame_size;
    const bool smallLast = audio.codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    size_t used = 0;
    for (;;) {
      // `pending` holds left and right values in turn, so two of them make one sample.
      const int have = static_cast<int>((pending.size() - used) / 2);
      int n = frameSize > 0 ? frameSize : have;
      // With 2500 samples pending and frames of 1024, two frames go out and 452 samples wait for
      // the next call.
      if (have == 0 || (have < n && !last)) break;
      const int take = std::min(n, have);
      // An encoder that accepts a short last frame gets just what is left. Otherwise n stays at
      // the full size: 452 samples are followed by 572 of silence.
      if (have < n && smallLast) n = have;
      // Drops the buffer, which the encoder may still hold, and clears the frame's fields, so the
      // format, rate and layout have to be set again for each frame.
      av_frame_unref(f);
      f->format = audio.codec->sample_fmt;
      f->nb_samples = n;
      f->sample_rate = audio.codec->sample_rate;
      av_channel_layout_copy(&f->ch_layout, &audio.codec->ch_layout);
      if (int r = av_frame_get_buffer(f, 0); r < 0) return AvError(r);
      const int16_t* in = pending.data() + used;
      if (audio.codec->sample_fmt == AV_SAMPLE_FMT_S16) {
        // Four bytes a sample: two channels of 16 bits.
        std::memcpy(f->data[0], in, 4 * static_cast<size_t>(take));
      } else {
        auto* l = reinterpret_cast<float*>(f->data[0]);
        auto* r = reinterpret_cast<float*>(f->data[1]);
        for (int i = 0; i < n; ++i) {
          // Dividing by 32768 maps the 16-bit range to -1.0 up to just below 1.0: 16384 becomes
          // 0.5.
          l[i] = i < take ? in[2 * i] / 32768.0f : 0.0f;
          r[i] = i < take ? in[2 * i + 1] / 32768.0f : 0.0f;
        }
      }
      f->pts = samples;
      // Counts the silence too, so the stamps match what the encoder was given.
      samples += n;
      used += 2 * static_cast<size_t>(take);
      if (std::string e = Send(audio, f); !e.empty()) return e;
    }
    // Removed once after the loop, so that the remaining sound is moved only one time.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    return {};
  }

  // `values` counts single 16-bit values, two for each sample: 882 samples are 1764 values. When
  // the picture fails, its sound is not queued.
  std::string Add(const uint32_t* picture, const int16_t* sound, size_t values) {
    std::string e = EncodePicture(picture);
    if (e.empty()) {
      pending.insert(pending.end(), sound, sound + values);
      e = EncodeSound(false);
    }
    return e;
  }

  std::string Finish(bool failed) {
    if (!headerWritten) return {};
    std::string e;
    // The rest of the sound has to be sent before the encoders are flushed, because a flushed
    // encoder takes no more frames. After a failure both steps are skipped.
    if (!failed) e = EncodeSound(true);
    for (Stream* s : {&video, &audio})
      if (!failed && e.empty()) e = Send(*s, nullptr);
    // The trailer completes the file; after a failed write it is still tried, so that what was written plays.
    if (int r = av_write_trailer(mux); r < 0 && e.empty()) e = AvError(r);
    headerWritten = false;
    // Hands the bytes still in the buffer to the host's file.
    if (out.context) avio_flush(out.context);
    return e;
  }
};

namespace {

// Returns null with the reason in `error`, or an encoder that the caller gives back through Close.
// A half-opened one is deleted here.
KvVideoEncoder* Open(const KvVideoFormat* format, KvVideoError* error) {
  auto* encoder = new (std::nothrow) KvVideoEncoder;
  if (!encoder) {
    Fail(error, "out of memory");
    return nullptr;
  }
  encoder->format = *format;
  if (std::string e = encoder->Open(); !e.empty()) {
    Fail(error, e);
    delete encoder;
    return nullptr;
  }
  return encoder;
}

// Here and in the wrappers below, an empty text becomes 0 and a reason becomes 1 with the text
// stored in `error`.
int Begin(KvVideoEncoder* encoder, const KvVideoIo* io, KvVideoError* error) {
  const std::string e = encoder->Begin(*io);
  return e.empty() ? 0 : Fail(error, e);
}

int Add(KvVideoEncoder* encoder, const uint32_t* picture, const int16_t* sound, size_t values, KvVideoError* error) {
  const std::string e = encoder->Add(picture, sound, values);
  return e.empty() ? 0 : Fail(error, e);
}

int Finish(KvVideoEncoder* encoder, int failed, KvVideoError* error) {
  const std::string e = encoder->Finish(failed != 0);
  return e.empty() ? 0 : Fail(error, e);
}

// Writes no trailer: a recording that is to be completed needs Finish first.
void Close(KvVideoEncoder* encoder) { delete encoder; }

// Writes a whole animation in one call, with a muxer and encoder of its own. The pictures must all
// be in memory, as the GIF palette is gathered from them before the first is encoded.
std::string WriteAnimation(const uint32_t* const* pictures, size_t count, int width, int height, int fps, bool gif,
                           const KvVideoIo& io) {
  av_log_set_level(AV_LOG_ERROR);
  // The palette: the pictures' colours in order of appearance, at most 256.
  std::vector<uint32_t> palette;
  // From a colour to its palette entry; `nearest` later adds the colours that found no place of
  // their own.
  std::unordered_map<uint32_t, uint8_t> index;
  const size_t pixels = static_cast<size_t>(width) * height;
  // The size test comes first, so a full palette adds nothing to `index`. A new colour gets the
  // current palette size as its number, and is then pushed to just that position.
  if (gif) {
    for (size_t n = 0; n < count; ++n)
      for (size_t i = 0; i < pixels; ++i)
        if (palette.size() < 256 && index.emplace(pictures[n][i] & 0xFFFFFF, static_cast<uint8_t>(palette.size())).second)
          palette.push_back(pictures[n][i] & 0xFFFFFF);
  }
  // Looks for the smallest sum of squared differences over the three channels: 0x100000 against
  // black gives 16 * 16 = 256. On a tie the earlier entry stays. The answer is stored in `index`,
  // so the search runs once for each missing colour.
  const auto nearest = [&](uint32_t c) {
    if (auto it = index.find(c & 0xFFFFFF); it != index.end()) return it->second;
    int best = 0, bestDistance = INT_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
      int d = 0;
      for (int shift : {0, 8, 16}) {
        const int delta = int(c >> shift & 255) - int(palette[i] >> shift & 255);
        d += delta * delta;
      }
      if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return index[c & 0xFFFFFF] = static_cast<uint8_t>(best);
  };

  Output out;
  AVFormatContext* mux = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::string e;
  // The same loop as the recorder's Drain, for a single stream and one packet used throughout.
  const auto drain = [&](AVStream* stream) {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return std::string();
      if (r < 0) return AvError(r);
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = 0;
      if (int w = av_interleaved_write_frame(mux, packet); w < 0) return AvError(w);
    }
  };
  // Runs once; a break leaves for the clean-up after it, which copes with parts not yet made.
  do {
    if (int r = avformat_alloc_output_context2(&mux, nullptr, gif ? "gif" : "apng", nullptr); r < 0) {
      e = AvError(r);
      break;
    }
    const AVCodec* encoder = avcodec_find_encoder(gif ? AV_CODEC_ID_GIF : AV_CODEC_ID_APNG);
    AVStream* stream = encoder ? avformat_new_stream(mux, nullptr) : nullptr;
    codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    // A missing encoder leaves the stream and the codec null as well, so one test catches both
    // cases and the next line tells them apart.
    if (!stream || !codec || !frame || !packet) {
      e = encoder ? "out of memory" : "no animation encoder in this FFmpeg";
      break;
    }
    codec->width = width;
    codec->height = height;
    codec->time_base = AVRational{1, fps};
    codec->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_RGB24;
    if (int r = avcodec_open2(codec, encoder, nullptr); r < 0) {
      e = AvError(r);
      break;
    }
    stream->time_base = codec->time_base;
    avcodec_parameters_from_context(stream->codecpar, codec);
    if (!out.Open(io)) {
      e = "out of memory";
      break;
    }
    mux->pb = out.context;
    mux->flags |= AVFMT_FLAG_BITEXACT;
    AVDictionary* options = nullptr;
    av_dict_set(&options, gif ? "loop" : "plays", "0", 0);  // for ever
    const int r = avformat_write_header(mux, &options);
    av_dict_free(&options);
    if (r < 0) {
      e = AvError(r);
      break;
    }
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (int g = av_frame_get_buffer(frame, 0); g < 0) {
      e = AvError(g);
      break;
    }
    for (size_t n = 0; n < count && e.empty(); ++n) {
      // The encoder may keep the previous picture to compare with, so its buffer must not be
      // overwritten.
      av_frame_make_writable(frame);
      const uint32_t* p = pictures[n];
      for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
          const uint32_t c = p[static_cast<size_t>(y) * width + x];
          if (gif) {
            row[x] = nearest(c);
          } else {
            // The pixel's channels in the order RGB24 wants: 0x00FF8000 becomes 255, 128, 0.
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
          }
        }
      }
      if (gif) {
        // The second plane of a PAL8 frame is its palette of 256 entries. It is filled for each
        // picture with full opacity, and entries beyond the colours found are black.
        auto* pal = reinterpret_cast<uint32_t*>(frame->data[1]);
        for (int i = 0; i < 256; ++i) pal[i] = 0xFF000000u | (i < static_cast<int>(palette.size()) ? palette[i] : 0);
      }
      frame->pts = static_cast<int64_t>(n);
      if (int s = avcodec_send_frame(codec, frame); s < 0) e = AvError(s);
      if (e.empty()) e = drain(stream);
    }
    // The null frame brings out pictures the encoder still holds.
    if (e.empty() && avcodec_send_frame(codec, nullptr) >= 0) e = drain(stream);
    // Also tried after a failed picture, since the header is already written; the first error is
    // the one kept.
    if (int t = av_write_trailer(mux); t < 0 && e.empty()) e = AvError(t);
    avio_flush(out.context);
  } while (false);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (mux) avformat_free_context(mux);
  out.Release();
  return e;
}

int Animation(const uint32_t* const* pictures, size_t count, int width, int height, int fps, int gif,
              const KvVideoIo* io, KvVideoError* error) {
  const std::string e = WriteAnimation(pictures, count, width, height, fps, gif != 0, *io);
  return e.empty() ? 0 : Fail(error, e);
}

// The entries are matched by position, so their order must follow the fields of KvVideoModule.
constexpr KvVideoModule kModule = {KV_VIDEO_MODULE_LAYOUT, &Open, &Begin, &Add, &Finish, &Close, &Animation};

}  // namespace

// C linkage keeps the name plain for a lookup at run time, and the attribute exports it even when
// other symbols are hidden. The table is constant and lives as long as the library is loaded.
extern "C" __attribute__((visibility("default"))) const KvVideoModule* kv_video_module(void) { return &kModule; }
