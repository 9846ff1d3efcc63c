/*
 * Encodes pictures drawn by a callback into an MPEG-4 Part 2 stream in an mp4 file.
 * WriteMpeg4Video checks the size, lets Setup prepare the file, encoder and converter, then draws,
 * converts and sends one frame at a time. Encoding holds all FFmpeg objects of the run and
 * releases them on every return path. The order is fixed: header, frames, flush, trailer.
 */
#include "platform/media/VideoEncoder.h"

#include <fmt/format.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace eng
{

namespace
{

// Everything one encoding run holds, freed in one place.
struct Encoding
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Belongs to `format` and is freed with it, so the destructor does not free it separately.
    AVStream* stream = nullptr;
    bool fileOpen = false;

    ~Encoding()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file handle hangs on the format context, so it must be closed before that context is
        // freed. `fileOpen` limits this to a handle that avio_open really opened.
        if (format != nullptr && fileOpen) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends a frame (or null to flush) and writes every packet the encoder gives back.
    bool Send(AVFrame* input)
    {
        if (avcodec_send_frame(codec, input) < 0) return false;
        while (avcodec_receive_packet(codec, packet) == 0)
        {
            // The encoder counts in frames, but the muxer may choose a finer stream time base when
            // it writes the header. Frame 3 at 1/25 s becomes 1536 in a base of 1/12800. Without
            // this step the video would play at the wrong speed.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's reference, so the loop can reuse the packet
            // without an unref.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};

// Builds the run in the order FFmpeg requires and returns false at the first failure. Whatever was
// made by then stays in `e`, whose destructor frees it.
bool Setup(Encoding& e, const std::string& path, int width, int height, int fps)
{
    if (avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()) < 0) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) return false;
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(encoder);
    if (e.stream == nullptr || e.codec == nullptr) return false;
    e.codec->width = width;
    e.codec->height = height;
    e.codec->time_base = AVRational{1, fps};
    e.codec->framerate = AVRational{fps, 1};
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second's worth of frames lies between key frames, which keeps seeking cheap.
    e.codec->gop_size = fps;
    e.codec->bit_rate = 800000;
    // Containers with this flag want the codec headers once in the file header instead of in the
    // stream. The encoder must know it before avcodec_open2.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, encoder, nullptr) < 0) return false;
    // Copied after opening, because the encoder produces its header data only then, and the muxer
    // needs that data for the file header.
    if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return false;
    e.stream->time_base = e.codec->time_base;
    if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    e.fileOpen = true;
    if (avformat_write_header(e.format, nullptr) < 0) return false;
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.frame == nullptr || e.packet == nullptr) return false;
    // av_frame_get_buffer works out the plane sizes from these three fields, so they must be set
    // first.
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = width;
    e.frame->height = height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return false;
    e.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    return e.scaler != nullptr;
}

} // namespace

bool WriteMpeg4Video(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
                     const std::function<void(int, Image&)>& drawFrame, std::string& error)
{
    Encoding e;
    // YUV420P stores colour at half the width and height, so odd sizes such as 321x240 are
    // refused. The checks come before Setup, so a bad size never touches the file.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0 || framesPerSecond <= 0 ||
        !Setup(e, path, width, height, framesPerSecond))
    {
        error = fmt::format("cannot write the video '{}'", path);
        return false;
    }
    // One picture serves all frames: the callback finds its previous drawing in it and must keep
    // the size, as the row length below is computed from `width`.
    Image picture(width, height);
    for (int i = 0; i < frameCount; ++i)
    {
        drawFrame(i, picture);
        // The encoder may still hold a reference to the last frame's buffer. This gives the frame
        // a buffer of its own in that case, so that the conversion does not overwrite a picture
        // still in use.
        if (av_frame_make_writable(e.frame) < 0) break;
        const uint8_t* planes[1] = {picture.pixels.data()};
        const int strides[1] = {width * 4};
        sws_scale(e.scaler, planes, strides, 0, height, e.frame->data, e.frame->linesize);
        // Time counts in units of 1/framesPerSecond, so the index is the time stamp: frame 50 at
        // 25 frames per second is shown at 2 seconds.
        e.frame->pts = i;
        if (!e.Send(e.frame))
        {
            error = fmt::format("encoding frame {} of '{}' failed", i, path);
            return false;
        }
    }
    // The flush writes the packets the encoder still holds, and the trailer needs them all, since
    // it completes the file's index.
    if (!e.Send(nullptr) || av_write_trailer(e.format) < 0)
    {
        error = fmt::format("finishing the video '{}' failed", path);
        return false;
    }
    return true;
}

} // namespace eng
