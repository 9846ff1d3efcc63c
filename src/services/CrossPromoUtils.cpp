/*
 * Maps a list position and a kind of medium to a cache file in the persistent data folder, and
 * reads, writes, tests and deletes files there. The path helpers give full paths, while the file
 * helpers take bare names and resolve them against the same folder, so both lead to the same file.
 * An image goes from file to bytes to decoded pixels to a registered sprite, and callers then
 * refer to it by the sprite's name. No state is kept here: the folder is taken from the current
 * runtime on each call.
 */
#include "services/CrossPromoUtils.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/media/ImageDecoder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteFactory.h"
#include "platform/storage/DataFolder.h"

#include <filesystem>
#include <span>

namespace game
{

namespace
{

eng::DataFolder Folder()
{
    return eng::DataFolder(eng::Runtime::Current());
}

} // namespace

std::string CrossPromoUtils::VideoFileName(int index)
{
    return "CPVideo_" + std::to_string(index) + ".mp4";
}

std::string CrossPromoUtils::ImageFileName(int index, ImageType imageType)
{
    return (imageType == ImageType::Icon ? "CPIcon_" : "CPPromo_") + std::to_string(index) + ".png";
}

std::string CrossPromoUtils::GetSettingsFilePath()
{
    return (Folder().root() / kDescriptorFile).string();
}

std::string CrossPromoUtils::GetVideoPath(int index)
{
    return (Folder().root() / VideoFileName(index)).string();
}

std::string CrossPromoUtils::GetImagesPath(int index, ImageType imageType)
{
    return (Folder().root() / ImageFileName(index, imageType)).string();
}

std::string CrossPromoUtils::LoadPNG(const std::string& filePath)
{
    // Only the last path component is used, because the read resolves names inside the data
    // folder: a path ending in CPIcon_2.png reads that file and registers a sprite of the same
    // name.
    const std::string name = std::filesystem::path(filePath).filename().string();
    eng::DataFolder folder = Folder();
    std::optional<std::vector<uint8_t>> bytes = folder.ReadBytes(name);
    if (!bytes) return "";
    std::string error;
    std::optional<eng::Image> image = eng::ImageDecoder::Decode(std::span<const uint8_t>(*bytes), error);
    if (!image)
    {
        eng::Log::Warning("SelfCrossPromo: " + name + " is not shown: " + error);
        return "";
    }
    // Nothing is remembered between calls, so a file replaced by a newer download is decoded
    // afresh the next time it is asked for.
    eng::Runtime::Current().Service<eng::RenderSystem>().RegisterSprite(
        eng::SpriteImage{name, std::move(*image)});
    return name;
}

std::string CrossPromoUtils::GetTexture(int index, ImageType imageType)
{
    return LoadPNG(GetImagesPath(index, imageType));
}

bool CrossPromoUtils::ConfigFileExists()
{
    return FileExists(kDescriptorFile);
}

bool CrossPromoUtils::FileExists(const std::string& fileName)
{
    return Folder().Exists(fileName);
}

bool CrossPromoUtils::SaveFile(const std::string& fileName, const std::string& bytes)
{
    return Folder().WriteText(fileName, bytes);
}

bool CrossPromoUtils::DeleteFile(const std::string& fileName)
{
    return Folder().Remove(fileName);
}

void CrossPromoUtils::Bind(eng::Binder<CrossPromoUtils>& b)
{
    b.Static("settingsFilePath", [] { return eng::Json(GetSettingsFilePath()); })
        .Static("configFileExists", [] { return eng::Json(ConfigFileExists()); });
}

REGISTER_CLASS(CrossPromoUtils, void);

} // namespace game
