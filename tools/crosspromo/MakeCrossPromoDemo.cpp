// Draws the cross-promotion demonstration into a folder: two icons, two promo pictures, one video
// and the descriptor that lists them (with this game itself as a third entry, which is never
// promoted). Usage: make_crosspromo_demo OUTPUT_FOLDER

#include "DemoPalette.h"
#include "platform/media/VideoEncoder.h"
#include "platform/render/Image.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// A diagonal two-tone gradient with a ring: plain shapes, so the files stay small.
eng::Image Picture(int width, int height, demo::Rgb a, demo::Rgb b)
{
    eng::Image image(width, height);
    // The ring scales with the shorter side, so it fits any shape: at 256x256 its outer radius is
    // 76.8 and its inner one 57.6.
    const float cx = 0.5f * width, cy = 0.5f * height, radius = 0.3f * std::min(width, height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const float t = static_cast<float>(x + y) / static_cast<float>(width + height);
            // t runs from 0 at the first pixel to just under 1 at the last. q - p is computed as
            // int, so a channel can also fall: 250 to 200 at t = 0.5 gives 225. The result stays
            // between the two ends and fits a byte.
            auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t); };
            eng::Image::Rgba c{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
            const float d = std::hypot(x - cx, y - cy);
            if (d < radius && d > 0.75f * radius) c = {250, 250, 250, 255};
            image.Set(x, y, c);
        }
    }
    return image;
}

// Called by the encoder for each frame. Frames 0 to 23 take the first colour, 24 to 47 the second
// and 48 to 71 the third; index 72 would read past the palette, so the frame count must stay
// within kVideoFps * kVideoSeconds.
void DrawVideoFrame(int index, eng::Image& frame)
{
    const demo::Rgb colour = demo::kVideoColours[static_cast<size_t>(index / demo::kVideoFps)];
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            frame.Set(x, y, {colour.r, colour.g, colour.b, 255});
    // A white square crossing the bottom band shows motion; the centre keeps the plain colour.
    const int left = (index * 20) % (frame.width - 40);
    // At 640x360 the square fills rows 300 to 339, well below the centre. It moves 20 pixels a
    // frame and starts again from the left after 30 frames; its furthest left edge is 580, so it
    // never leaves the picture.
    for (int y = frame.height - 60; y < frame.height - 20; ++y)
        for (int x = left; x < left + 40; ++x)
            frame.Set(x, y, {255, 255, 255, 255});
}

// The demo server puts its own address in place of "@BASE@" when it loads descriptor.json. The
// file names here must match those main writes, and "-" stands where an entry has no file.
const char* kDescriptor = R"({
    "Version": 1,
    "AppsList-Android": [
        {
            "AppTitle": "City Taxi Rush",
            "VideoURL": "@BASE@/video_0.mp4",
            "IconURL": "@BASE@/icon_0.png",
            "LoadingImageURL": "@BASE@/promo_0.png",
            "Id": "com.studio.citytaxi",
            "AccountName": "Studio Games"
        },
        {
            "AppTitle": "Harbour Trucks",
            "VideoURL": "-",
            "IconURL": "@BASE@/icon_1.png",
            "LoadingImageURL": "@BASE@/promo_1.png",
            "Id": "com.studio.harbourtrucks",
            "AccountName": "Studio Games"
        },
        {
            "AppTitle": "Motorbike Missions",
            "VideoURL": "-",
            "IconURL": "-",
            "LoadingImageURL": "-",
            "Id": "com.studio.motorbike",
            "AccountName": "Studio Games"
        }
    ]
}
)";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_crosspromo_demo OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    bool ok = Picture(256, 256, {250, 170, 30}, {200, 50, 40}).SavePng((out / "icon_0.png").string());
    // ok comes last so that && cannot skip the save: after one failure the remaining pictures are
    // still written, and the failure is kept for the exit code.
    ok = Picture(256, 256, {40, 120, 200}, {20, 40, 90}).SavePng((out / "icon_1.png").string()) && ok;
    ok = Picture(960, 540, {250, 190, 60}, {120, 30, 60}).SavePng((out / "promo_0.png").string()) && ok;
    ok = Picture(960, 540, {60, 170, 210}, {20, 50, 70}).SavePng((out / "promo_1.png").string()) && ok;
    std::string error;
    // Asks for 24 * 3 = 72 frames, exactly what the palette covers. A failure is printed but does
    // not stop the descriptor from being written.
    if (!eng::WriteMpeg4Video((out / "video_0.mp4").string(), demo::kVideoWidth, demo::kVideoHeight,
                              demo::kVideoFps, demo::kVideoFps * demo::kVideoSeconds, &DrawVideoFrame, error))
    {
        std::fprintf(stderr, "make_crosspromo_demo: %s\n", error.c_str());
        ok = false;
    }
    std::ofstream(out / "descriptor.json") << kDescriptor;
    return ok ? 0 : 1;
}
