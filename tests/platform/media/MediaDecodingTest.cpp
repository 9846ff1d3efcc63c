/*
 * Exercises the image and video decoders on real files: a committed clip whose colours are known
 * from the demo palette, and temporary files written by each test. The direct decoder cases pull
 * frames in a loop and compare a sampled pixel with the expected colour, while the stream case
 * polls for the frame due at a given time. The refusal cases check that unsuitable input fails
 * with a readable reason.
 */
#include "../../../tools/crosspromo/DemoPalette.h"
#include "platform/media/ImageDecoder.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoEncoder.h"
#include "platform/media/VideoStream.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace
{

const std::filesystem::path kDemoVideo =
    std::filesystem::path(MB_SOURCE_DIR) / "assets/crosspromo/video_0.mp4";

// The process id keeps test processes running at the same time from overwriting each other's
// files. Within one process the same name gives the same path, so a test can overwrite and later
// remove its file.
std::filesystem::path Temp(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("media-" + std::to_string(::getpid()) + "-" + name);
}

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // a decoder opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lossy coding shifts colours a little, so each channel may differ by up to 12: 212 matches 200,
// 213 does not. Alpha is not compared.
bool Near(eng::Image::Rgba got, demo::Rgb want)
{
    return std::abs(got.r - want.r) <= 12 && std::abs(got.g - want.g) <= 12 && std::abs(got.b - want.b) <= 12;
}

// The committed demonstration clip decodes to its known frames: count, length and colours.
TEST(VideoDecoder, TheDemoVideoDecodesToItsKnownFrames)
{
    eng::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(kDemoVideo.string(), error)) << error;
    EXPECT_EQ(decoder.info().codec, "mpeg4");
    EXPECT_EQ(decoder.info().width, demo::kVideoWidth);
    EXPECT_EQ(decoder.info().height, demo::kVideoHeight);
    EXPECT_NEAR(decoder.info().durationSeconds, demo::kVideoSeconds, 0.05);
    eng::Image frame;
    double seconds = -1.0;
    int count = 0;
    // Starting below zero lets a first frame at time 0 pass the strictly increasing check.
    double last = -1.0;
    while (decoder.NextFrame(frame, seconds))
    {
        EXPECT_GT(seconds, last);
        last = seconds;
        // The clip shows one colour per second, so integer division by the frame rate turns the
        // frame number into the colour index: frames 0 to kVideoFps - 1 use entry 0.
        const demo::Rgb want = demo::kVideoColours[static_cast<size_t>(count / demo::kVideoFps)];
        EXPECT_TRUE(Near(frame.At(frame.width / 2, frame.height / 3), want)) << "frame " << count;
        ++count;
    }
    // NextFrame also returns false when decoding fails; the empty error shows that the loop ended
    // at the end of the clip.
    EXPECT_EQ(decoder.error(), "");
    EXPECT_EQ(count, demo::kVideoFps * demo::kVideoSeconds);
}

// A frame buffer handed on by move keeps its size fields but not its pixels; decoding into it
// again must size it afresh.
TEST(VideoDecoder, DecodesIntoAnImageWhosePixelsWereMovedAway)
{
    eng::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(kDemoVideo.string(), error)) << error;
    eng::Image frame;
    double seconds = 0.0;
    ASSERT_TRUE(decoder.NextFrame(frame, seconds));
    eng::Image handedOn = std::move(frame);
    ASSERT_TRUE(decoder.NextFrame(frame, seconds));
    // Four bytes per pixel. The stale width and height already match the clip, so comparing them
    // alone would not show that the buffer must grow again.
    EXPECT_EQ(frame.pixels.size(), size_t(demo::kVideoWidth) * demo::kVideoHeight * 4);
    EXPECT_EQ(handedOn.pixels.size(), frame.pixels.size());
}

// A file in the video's place that would make the demuxer open something else, or is no video
// it may decode, is "cannot play".
TEST(VideoDecoder, AnythingButALocalMp4OfAnAllowedCodecCannotPlay)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Every case is stored under an .mp4 name, so the refusal has to come from the content. The
    // concat list names a playable clip, which means a decoder that followed lists would open it
    // and fail the test.
    const Case cases[] = {
        {"concat list", "ffconcat version 1.0\nfile '" + kDemoVideo.string() + "'\n"},
        {"playlist",
         "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:9/x.ts\n#EXT-X-ENDLIST\n"},
        {"png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
        {"empty", ""},
        {"truncated mp4",
         []
         {
             auto bytes = Bytes(kDemoVideo);
             // Needs a clip of at least 600 bytes, since the end iterator is formed without a
             // length check.
             return std::string(bytes.begin(), bytes.begin() + 600);
         }()},
    };
    for (const Case& c : cases)
    {
        const auto file = Temp(std::string(c.name) + ".mp4");
        Write(file, c.bytes);
        eng::VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.Open(file.string(), error)) << c.name;
        // rfind with position 0 matches only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("cannot play", 0), 0u) << c.name << ": " << error;
        std::filesystem::remove(file);
    }
    eng::VideoDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.Open("/no/such/video.mp4", error));
    const auto big = Temp("big.mp4");
    // The callback paints nothing because only the frame size matters here. The file comes from
    // the project's own encoder, so the size is what gets it refused.
    ASSERT_TRUE(eng::WriteMpeg4Video(
        big.string(), 1920, 1080, 10, 2, [](int, eng::Image&) {}, error))
        << error;
    EXPECT_FALSE(decoder.Open(big.string(), error));
    EXPECT_NE(error.find("larger than 720p"), std::string::npos) << error;
    std::filesystem::remove(big);
}

TEST(ImageDecoder, DecodesImagesAndRefusesHugeOnesBeforeDecoding)
{
    eng::Image small(3, 2);
    // Three different channel values in the last corner pixel reveal swapped channels or swapped
    // coordinates.
    small.Set(2, 1, {10, 20, 30, 255});
    const auto file = Temp("small.png");
    ASSERT_TRUE(small.SavePng(file.string()));
    std::string error;
    auto decoded = eng::ImageDecoder::Decode(Bytes(file), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->At(2, 1).b, 30);

    // A wide strip is a small file whose header announces more than the limit.
    eng::Image wide(4097, 1);
    ASSERT_TRUE(wide.SavePng(file.string()));
    EXPECT_FALSE(eng::ImageDecoder::Decode(Bytes(file), error));
    EXPECT_NE(error.find("4097x1 refused"), std::string::npos) << error;
    std::filesystem::remove(file);

    // The last input is a PNG cut off after its first chunk's type: 8 signature bytes, 4 length
    // bytes and 4 for IHDR. The explicit 16 is needed because the length field holds zero bytes
    // that would otherwise end the string.
    for (const std::string& bad : {std::string(), std::string("not an image at all"),
                                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)})
    {
        const std::vector<uint8_t> bytes(bad.begin(), bad.end());
        EXPECT_FALSE(eng::ImageDecoder::Decode(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

namespace
{

// The worker stream hands the main thread the frame due at its playback time.
TEST(VideoStream, HandsOverTheFrameDueAtThePlaybackTime)
{
    eng::VideoStream stream;
    stream.Start(kDemoVideo.string());
    eng::Image frame;
    // One deadline covers both polling loops, so a stuck worker fails the test after about 10
    // seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool red = false;
    while (!red && std::chrono::steady_clock::now() < deadline)
        red = stream.TakeFrameAt(0.5, frame);
    ASSERT_TRUE(red);
    EXPECT_TRUE(Near(frame.At(frame.width / 2, frame.height / 3), demo::kVideoColours[0]));
    bool green = false;
    while (!green && std::chrono::steady_clock::now() < deadline)
    {
        // Frames up to 1.5 s are taken in turn; the last one taken is the one due.
        if (stream.TakeFrameAt(1.5, frame) &&
            Near(frame.At(frame.width / 2, frame.height / 3), demo::kVideoColours[1]))
            green = true;
    }
    EXPECT_TRUE(green);
    stream.Stop();
    EXPECT_EQ(stream.error(), "");
}

} // namespace
