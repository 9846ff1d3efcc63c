// How CrossPromotion fills its two surfaces: the home tile and the loading window's promotion.

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/VideoPlayer.h"
#include "services/CrossPromoUtils.h"
#include "services/CrossPromotion.h"

namespace game
{

using eng::Log;
using Type = CrossPromoUtils::ImageType;

namespace
{

// An unset widget is skipped, so a scene may wire up only some parts of a surface. ShowOnHome and
// ShowText follow the same rule.
void ShowTexture(eng::ui::RawImage* image, const std::string& name)
{
    if (image != nullptr) image->SetTextureName(name);
}

// The home tile's picture is 16:9: a square icon shows its middle band rather than stretched.
void ShowOnHome(eng::ui::RawImage* image, const std::string& name, bool square)
{
    // For a square picture 16:9 leaves 9/16 = 0.5625 of the height, and (1 - 0.5625) / 2 = 0.21875
    // is cut off at each end: a 512 by 512 icon shows 512 by 288. The other case sets the full
    // rectangle explicitly, because an earlier fill may have left the band in place.
    if (image == nullptr) return;
    image->SetTextureName(name);
    image->SetUvRect(square ? eng::Rect{0.0f, 0.21875f, 1.0f, 0.5625f} : eng::Rect{0.0f, 0.0f, 1.0f, 1.0f});
}

void ShowText(eng::ui::Text* label, const std::string& text)
{
    if (label != nullptr) label->SetText(text);
}

// Sets the player's source to the file and prepares it (it plays once prepared); the player's
// output texture name, or "" when the file cannot play.
std::string PrepareVideo(eng::ui::VideoPlayer* player, const std::string& path)
{
    // A missing player gives the same "" as a file that cannot play, so callers have one test for
    // falling back to a still picture.
    if (player == nullptr) return "";
    player->SetUrl(path);
    return player->Prepare() ? player->textureName() : std::string();
}

} // namespace

void CrossPromotion::UpdateHomeScreen()
{
    // Only the main menu has a home tile; elsewhere there is nothing to fill.
    if (!HomeCrossPromotionObject) return;
    // Video wins over icon, and icon over the account page. The flags are only as fresh as the
    // last CheckDataStatus, so callers run that first after files change.
    if (isVideoAvailable)
        LoadHomeCP(true);
    else if (isIconAvailable)
        LoadHomeCP(false);
    else
        HomeAccountFallback();
}

void CrossPromotion::HomeAccountFallback()
{
    if (!HomeCrossPromotionObject) return;
    // Icon, name and address are all required. They are tested in that order and only the first
    // one missing is reported; the tile is then hidden instead of being shown half filled.
    const char* error = nullptr;
    if (AccountIcon.empty())
        error = "Null Reference: Account icon is not assigned, assign a account icon in CrossPromotion "
                "component. "
                "Home cross Promotion will not load now.";
    else if (AccountName.empty())
        error =
            "Account name is not provided, provide a account name in CrossPromotion component. Home cross "
            "Promotion will not load now.";
    else if (PlayAccountUrl.empty())
        error = "Play account URL is not provided, provide a play account URL in CrossPromotion component. "
                "Loading cross Promotion will not load now.";
    if (error != nullptr)
    {
        Log::Error(error);
        HomeCrossPromotionObject->SetActive(false);
        return;
    }
    // An earlier fill may have started a video, which would otherwise keep running after the
    // picture is replaced.
    if (HomeVideoPlayer) HomeVideoPlayer->Stop();
    ShowOnHome(HomeImage.Get(), AccountIcon, true);
    ShowText(HomeGameNameText.Get(), AccountName);
    SetButtonAction(HomeButton.Get(), AccountLink());
}

void CrossPromotion::LoadHomeCP(bool loadVideo)
{
    if (!_currentDesc || !HomeCrossPromotionObject) return;
    std::optional<int> picked = PickApp(loadVideo ? Media::Video : Media::Icon);
    // The flags can be set by apps that PickApp refuses, such as this game itself. The tile then
    // keeps what it already shows.
    if (!picked) return;
    const int index = *picked;
    std::string texture;
    bool square = true;
    if (loadVideo)
    {
        texture = PrepareVideo(HomeVideoPlayer.Get(), CrossPromoUtils::GetVideoPath(index));
        // The crop follows the picture actually used: a video's texture is shown whole, the icon
        // that replaces it as a middle band.
        square = texture.empty();
        // A video that cannot play gives way to the icon, else to the account page.
        if (texture.empty() && CrossPromoUtils::FileExists(CrossPromoUtils::ImageFileName(index, Type::Icon)))
            texture = CrossPromoUtils::GetTexture(index, Type::Icon);
    }
    else
    {
        if (HomeVideoPlayer) HomeVideoPlayer->Stop();
        texture = CrossPromoUtils::GetTexture(index, Type::Icon);
    }
    // Reached with a video that cannot play and has no cached icon, and also with an icon that
    // does not decode, for which GetTexture returns "".
    if (texture.empty())
    {
        HomeAccountFallback();
        return;
    }
    const AppItem& app = _currentDesc->Items[static_cast<size_t>(index)];
    ShowOnHome(HomeImage.Get(), texture, square);
    ShowText(HomeGameNameText.Get(), app.AppTitle);
    SetButtonAction(HomeButton.Get(), getBtnAction(app.Id));
}

void CrossPromotion::ShowLoadingCrossPromotion()
{
    if (!LoadingCrossPromotionObject) return;
    if (isVideoAvailable || isIconAvailable)
    {
        // The window needs a large picture and an icon. With videos in the cache the icon flag
        // must be set too; without them the promo flag must be. If the second medium is lacking,
        // the window stays as it was. The flags may come from different apps, so PickApp then
        // looks for one app that has both.
        if (isVideoAvailable ? !isIconAvailable : !isPromoAvailable) return;
        std::optional<int> picked = PickApp(isVideoAvailable ? Media::VideoAndIcon : Media::IconAndPromo);
        if (!picked) return;
        const int index = *picked;
        std::string large;
        if (isVideoAvailable)
            large = PrepareVideo(LoadingVideoPlayer.Get(), CrossPromoUtils::GetVideoPath(index));
        else if (LoadingVideoPlayer)
            LoadingVideoPlayer->Stop();
        // A video that cannot play gives way to the promo picture.
        if (large.empty()) large = CrossPromoUtils::GetTexture(index, Type::Promo);
        FillLoadingApp(index, large);
        return;
    }
    // Here there is neither a video nor an icon. Promo pictures alone cannot fill the window, so
    // the account page is used only when all three flags are false.
    if (isPromoAvailable) return;
    LoadingAccountFallback();
}

void CrossPromotion::FillLoadingApp(int index, const std::string& largeImage)
{
    // Needs a descriptor and an index within its list; the caller has the index from PickApp,
    // which guarantees both.
    const AppItem& app = _currentDesc->Items[static_cast<size_t>(index)];
    ShowTexture(LoadingScreenIcon.Get(), CrossPromoUtils::GetTexture(index, Type::Icon));
    ShowTexture(LoadingImage.Get(), largeImage);
    ShowText(LoadingGameNameText.Get(), app.AppTitle);
    if (LoadingAccountText)
    {
        // LoadingAccountFallback hides this label, so it has to be switched on again for an app.
        LoadingAccountText->gameObject()->SetActive(true);
        LoadingAccountText->SetText(app.AccountName);
    }
    SetButtonAction(LoadingButton.Get(), getBtnAction(app.Id));
}

void CrossPromotion::LoadingAccountFallback()
{
    // The caller has already checked LoadingCrossPromotionObject, which is used below without a
    // test. Beyond what the home tile requires, the window needs a large picture, and either a
    // clip or a promo image satisfies that.
    const char* error = nullptr;
    if (AccountIcon.empty())
        error = "Null Reference: Account icon is not assigned, assign a account icon in CrossPromotion "
                "component. "
                "loading cross Promotion will not load now.";
    else if (AccountName.empty())
        error =
            "Account name is not provided, provide a account name in CrossPromotion component. Loading cross "
            "Promotion will not load now.";
    else if (PlayAccountUrl.empty())
        error = "Play account URL is not provided, provide a play account URL in CrossPromotion component. "
                "Loading cross Promotion will not load now.";
    else if (AccountVideo.empty() && AccountPromoImage.empty())
        error = "Null Reference: Account promo image is not assigned, assign a account promo image in "
                "CrossPromotion component. Loading cross Promotion will not load now.";
    if (error != nullptr)
    {
        Log::Error(error);
        LoadingCrossPromotionObject->SetActive(false);
        return;
    }
    // The clip is preferred when both are set. Preparing it is enough to start it, through the
    // listener that Start attached to this player.
    if (!AccountVideo.empty() && LoadingVideoPlayer)
    {
        LoadingVideoPlayer->SetClip(AccountVideo);
        LoadingVideoPlayer->Prepare();
        ShowTexture(LoadingImage.Get(), LoadingVideoPlayer->textureName());
    }
    else
    {
        // Stops an app's video from an earlier showing, since the still picture takes its place.
        if (LoadingVideoPlayer) LoadingVideoPlayer->Stop();
        ShowTexture(LoadingImage.Get(), AccountPromoImage);
    }
    ShowTexture(LoadingScreenIcon.Get(), AccountIcon);
    ShowText(LoadingGameNameText.Get(), AccountName);
    // The game name label already shows the account name here, so the separate account label would
    // only repeat it.
    if (LoadingAccountText) LoadingAccountText->gameObject()->SetActive(false);
    SetButtonAction(LoadingButton.Get(), AccountLink());
}

} // namespace game
