// Decoding the promotion's media: a video frame (demuxed, decoded and converted to RGBA) at the
// demonstration's size and at the largest allowed, and a promo picture.

#include "platform/media/ImageDecoder.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoEncoder.h"
#include "platform/render/Image.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

// Returns the path of a generated clip, which the caller must delete. The process id keeps
// parallel runs apart and the width keeps the two registered sizes apart; sizes that share a width
// would share a file.
std::string MakeClip(int width, int height)
{
    const auto file = std::filesystem::temp_directory_path() /
                      ("media-bench-" + std::to_string(::getpid()) + "-" + std::to_string(width) + ".mp4");
    std::string error;
    eng::WriteMpeg4Video(
        file.string(), width, height, 30, 60,
        [](int index, eng::Image& frame)
        {
            // Red shifts with the frame index and blue steps by 4, so successive frames differ and
            // the codec has motion to handle. The casts wrap at 256: x = 300 in frame 5 gives red
            // 49.
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    frame.Set(x, y, {uint8_t(x + index), uint8_t(y), uint8_t(index * 4), 255});
        },
        error);
    return file.string();
}

void BM_VideoDecodeFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string clip = MakeClip(width, height);
    eng::VideoDecoder decoder;
    std::string error;
    decoder.Open(clip, error);
    eng::Image frame;
    double seconds = 0.0;
    for (auto _ : state)
    {
        // When the clip runs out, it is reopened with the clock stopped. The retry then decodes
        // the first frame with the clock running, so this iteration also pays for a decoded frame.
        if (!decoder.NextFrame(frame, seconds))
        {
            state.PauseTiming();
            decoder.Open(clip, error);
            state.ResumeTiming();
            decoder.NextFrame(frame, seconds);
        }
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    std::filesystem::remove(clip);
}
BENCHMARK(BM_VideoDecodeFrame)->Args({640, 360})->Args({1280, 720})->Unit(benchmark::kMillisecond);

void BM_ImageDecodePromo(benchmark::State& state)
{
    eng::Image picture(960, 540);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.Set(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    // The picture goes through a temporary PNG to obtain encoded bytes. They are held in memory
    // and the file is deleted before the loop, which leaves disk access out of the timing.
    const auto file =
        std::filesystem::temp_directory_path() / ("media-bench-" + std::to_string(::getpid()) + ".png");
    picture.SavePng(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::ImageDecoder::Decode(bytes, error));
}
BENCHMARK(BM_ImageDecodePromo)->Unit(benchmark::kMillisecond);

} // namespace
