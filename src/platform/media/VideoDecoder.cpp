/*
 * Opens an mp4 file through FFmpeg and turns its video stream into RGBA pictures with times in
 * seconds. Open builds the whole FFmpeg state, and a refusal on the way drops it again, so
 * NextFrame then returns false. NextFrame drives the decoder: it asks ReceiveFrame for a picture
 * and feeds another packet when there is none. The two share `mError`, which tells a failure from
 * a plain end and stops further decoding once set.
 */
#include "platform/media/VideoDecoder.h"

#include <algorithm>
#include <fmt/format.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace eng
{

// Owns the FFmpeg objects of one open file. They start as null and the free functions accept that,
// so Open can drop a half-built state at any step.
struct VideoDecoder::State
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    bool draining = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace
{

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Compares the long and short sides rather than width and height, so portrait video passes too.
// 720x1280 is allowed (long 1280, short 720), while 1000x800 is refused because its short side
// exceeds 720. A zero or negative side fails the first test.
bool SizeAllowed(int width, int height)
{
    const int longSide = std::max(width, height);
    const int shortSide = std::min(width, height);
    return shortSide > 0 && longSide <= VideoDecoder::kMaxLongSide &&
           shortSide <= VideoDecoder::kMaxShortSide;
}

} // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error)
{
    mState = std::make_unique<State>();
    mInfo = {};
    State& s = *mState;
    AVDictionary* options = nullptr;
    // These limits have to be in the dictionary before the file is opened, because the demuxer
    // applies them while it reads the header.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4", 0);
    av_dict_set(&options, "codec_whitelist", "h264,mpeg4", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    // Naming the demuxer skips FFmpeg's guess from the content, so a file of another format is not
    // handed to another demuxer.
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    int code = avformat_open_input(&s.format, path.c_str(), mp4, &options);
    av_dict_free(&options);
    if (code < 0)
    {
        error = fmt::format("cannot play '{}': {}", path, AvError(code));
        mState.reset();
        return false;
    }
    if ((code = avformat_find_stream_info(s.format, nullptr)) < 0)
    {
        error = fmt::format("cannot play '{}': {}", path, AvError(code));
        mState.reset();
        return false;
    }
    const AVCodec* decoder = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s.stream < 0 || decoder == nullptr)
    {
        error = fmt::format("cannot play '{}': no video stream", path);
        mState.reset();
        return false;
    }
    AVStream* stream = s.format->streams[s.stream];
    const AVCodecParameters* parameters = stream->codecpar;
    // The codec whitelist above belongs to the format context, and avcodec_open2 below gets no
    // options, so the codec is checked here explicitly.
    if (parameters->codec_id != AV_CODEC_ID_H264 && parameters->codec_id != AV_CODEC_ID_MPEG4)
    {
        error = fmt::format("cannot play '{}': codec {} is not H.264 or MPEG-4 Part 2", path,
                            avcodec_get_name(parameters->codec_id));
        mState.reset();
        return false;
    }
    if (!SizeAllowed(parameters->width, parameters->height))
    {
        error = fmt::format("cannot play '{}': {}x{} is larger than 720p", path, parameters->width,
                            parameters->height);
        mState.reset();
        return false;
    }
    s.codec = avcodec_alloc_context3(decoder);
    if (s.codec == nullptr || avcodec_parameters_to_context(s.codec, parameters) < 0 ||
        (code = avcodec_open2(s.codec, decoder, nullptr)) < 0)
    {
        error = fmt::format("cannot play '{}': the decoder did not open", path);
        mState.reset();
        return false;
    }
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    s.timeBase = av_q2d(stream->time_base);
    mInfo.width = parameters->width;
    mInfo.height = parameters->height;
    mInfo.codec = avcodec_get_name(parameters->codec_id);
    // The stream's duration counts in its own time base: 90000 units of 1/30000 s make 3 seconds.
    // The container's counts in AV_TIME_BASE units, where 2500000 makes 2.5 seconds. With neither
    // known the duration stays 0 from the reset at the top.
    if (stream->duration != AV_NOPTS_VALUE)
        mInfo.durationSeconds = static_cast<double>(stream->duration) * s.timeBase;
    else if (s.format->duration != AV_NOPTS_VALUE)
        mInfo.durationSeconds = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    return true;
}

// Takes one decoded picture from the codec and converts it to RGBA. False with `mError` empty
// means that the codec has nothing to give now, either because it needs another packet or because
// it is drained; NextFrame tells these apart by `draining`. Needs an open `mState`.
bool VideoDecoder::ReceiveFrame(Image& frame, double& seconds)
{
    State& s = *mState;
    if (avcodec_receive_frame(s.codec, s.frame) < 0) return false;
    if (s.frame->width != mInfo.width || s.frame->height != mInfo.height)
    {
        // A stream that changes size mid-way is refused rather than scaled into the old buffer.
        mError = "the video changed size while playing";
        return false;
    }
    // Returns the old context when size and format are unchanged, and otherwise frees it and makes
    // another. The result must be stored back, since the old pointer may be gone.
    s.scaler = sws_getCachedContext(
        s.scaler, s.frame->width, s.frame->height, static_cast<AVPixelFormat>(s.frame->format),
        s.frame->width, s.frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr)
    {
        mError = "no converter for the video's pixel format";
        return false;
    }
    // Sized afresh unless it already holds exactly this many pixels (a moved-from image may not).
    if (frame.width != s.frame->width || frame.height != s.frame->height ||
        frame.pixels.size() != static_cast<size_t>(s.frame->width) * static_cast<size_t>(s.frame->height) * 4)
        frame = Image(s.frame->width, s.frame->height);
    // RGBA is packed in one plane, so the other three stay null. A row takes width * 4 bytes, 5120
    // for a width of 1280.
    uint8_t* planes[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame.width * 4, 0, 0, 0};
    sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, planes, strides);
    // The stamp counts in the stream's time base: 3003 at 1/30000 s is 0.1001 seconds. A frame
    // without a stamp reports 0.
    const int64_t stamp = s.frame->best_effort_timestamp;
    seconds = stamp == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(stamp) * s.timeBase;
    av_frame_unref(s.frame);
    return true;
}

// Receives before it reads, because one packet may yield no picture or several. Emptying the codec
// first also means that it has room for the next packet, so a failed send is a real error and not
// a full queue.
bool VideoDecoder::NextFrame(Image& frame, double& seconds)
{
    if (!mState || !mError.empty()) return false;
    State& s = *mState;
    while (true)
    {
        if (ReceiveFrame(frame, seconds)) return true;
        if (!mError.empty() || s.draining) return false;
        int code = av_read_frame(s.format, s.packet);
        if (code < 0)
        {
            // A null packet tells the codec that no more input comes, which releases the pictures
            // it held back for reordering. The loop goes on to collect them, and the first empty
            // receive after that ends the stream.
            s.draining = true;
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream && avcodec_send_packet(s.codec, s.packet) < 0)
        {
            av_packet_unref(s.packet);
            mError = "the video data is damaged";
            return false;
        }
        // av_read_frame hands over a reference each time, so packets of other streams, such as
        // sound, must be released as well.
        av_packet_unref(s.packet);
    }
}

} // namespace eng
