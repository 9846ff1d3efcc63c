#pragma once

#include "platform/engine/BindingFwd.h"

#include <string>

namespace game
{

// The promotion's cache files in the persistent data folder and the image loader. File names
// come only from a list position, never from downloaded text.
class CrossPromoUtils
{
public:
    enum class ImageType
    {
        Icon = 0,
        Promo = 1,
    };

    static constexpr const char* kDescriptorFile = "GeneralCrossPromotion.json";

    static std::string GetSettingsFilePath();
    static std::string GetVideoPath(int index);
    static std::string GetImagesPath(int index, ImageType imageType);
    // The file names alone ("CPVideo_0.mp4", "CPIcon_0.png", "CPPromo_0.png").
    static std::string VideoFileName(int index);
    static std::string ImageFileName(int index, ImageType imageType);

    // Decodes the image file into a texture named after the file and returns that name; "" when
    // the file is missing or is not an image that may be shown (logged).
    static std::string LoadPNG(const std::string& filePath);
    static std::string GetTexture(int index, ImageType imageType);
    static bool ConfigFileExists();
    static bool FileExists(const std::string& fileName);
    // Writes a cache file whole (temporary file, synced, renamed) or not at all.
    static bool SaveFile(const std::string& fileName, const std::string& bytes);
    static bool DeleteFile(const std::string& fileName);

    // By name: the descriptor's path ("settingsFilePath") and whether it is cached
    // ("configFileExists"); the helpers that take a list position are called from code.
    static void Bind(eng::Binder<CrossPromoUtils>& b);
};

} // namespace game
