#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "services/CrossPromoDescriptor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng
{
class HttpRequest;
}

namespace eng::ui
{
class Button;
class RawImage;
class Text;
class VideoPlayer;
} // namespace eng::ui

namespace game
{

// Promotes the publisher's other apps on the home tile and on the loading window, from a
// descriptor and media fetched over HTTP and cached in the data folder across launches. Media
// are fetched again only when the server's "Version" is higher. One sits in every scene that has
// a loading window; the home-tile fields are set on the main menu only, and a surface whose
// objects are not set is skipped. With nothing downloaded both surfaces promote the account page.
class CrossPromotion : public eng::Behaviour
{
public:
    static constexpr int kAccountRows = 10;

    int SelectGameStore = 0;    // row of the account table (settings /crossPromotion/accounts)
    std::string configFileUrl;  // descriptor address; "" disables the promotion
    std::string AccountName;    // publisher account name
    std::string PlayAccountUrl; // the account's store page
    std::string AccountIcon;    // sprite names of the account artwork
    std::string AccountPromoImage;
    std::string AccountVideo; // built-in clip name, "" for none
    eng::Ref<eng::GameObject> HomeCrossPromotionObject;
    eng::Ref<eng::ui::VideoPlayer> HomeVideoPlayer;
    eng::Ref<eng::ui::RawImage> HomeImage;
    eng::Ref<eng::ui::Text> HomeGameNameText;
    eng::Ref<eng::ui::Button> HomeButton;
    eng::Ref<eng::GameObject> LoadingCrossPromotionObject;
    eng::Ref<eng::ui::VideoPlayer> LoadingVideoPlayer;
    eng::Ref<eng::ui::RawImage> LoadingImage;
    eng::Ref<eng::ui::RawImage> LoadingScreenIcon;
    eng::Ref<eng::ui::Text> LoadingGameNameText;
    eng::Ref<eng::ui::Text> LoadingAccountText;
    eng::Ref<eng::ui::Button> LoadingButton;
    eng::Ref<eng::ui::VideoPlayer> FullscreenVideoPlayer;

    static eng::Ref<CrossPromotion> instance;
    bool isVideoAvailable = false;
    bool isIconAvailable = false;
    bool isPromoAvailable = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowLoadingCrossPromotion();
    void UpdateHomeScreen();
    void LoadHomeCP(bool loadVideo);
    void CheckDataStatus();
    void DownloadData(std::string responseJson);
    // Click actions: the store page of package `id`, and the account page.
    std::function<void()> getBtnAction(const std::string& id) const;
    std::function<void()> AccountLink() const;

    const std::optional<CrossPromoDescriptor>& currentDescriptor() const { return _currentDesc; }

    static void Bind(eng::Binder<CrossPromotion>& b);

private:
    void GiveLoopingBehaviour(eng::ui::VideoPlayer* player);
    void CopyAccountRow();
    eng::Routine DownloadJsonDescriptor();
    eng::Routine DownloadVideos(bool isForceReplace);
    eng::Routine DownloadImages(bool isForceReplace);
    // A GET of a medium or the descriptor, with the size cap of its kind from the settings.
    static std::shared_ptr<eng::HttpRequest> Get(const std::string& url, const char* capSetting,
                                                 size_t defaultCap);
    // Saves a finished download as `fileName`; false (logged with `logPrefix`) when it failed.
    static bool Store(const eng::HttpRequest& request, const std::string& fileName,
                      const std::string& logPrefix);
    void StartMediaDownloads(bool isForceReplace);
    // What a surface needs of the app it shows.
    enum class Media
    {
        Video,
        Icon,
        VideoAndIcon,
        IconAndPromo,
    };
    // A random app that is not this game, has a package id and has the media in the cache.
    std::optional<int> PickApp(Media media) const;
    bool Promotable(int index) const;
    bool HasMedia(int index, Media media) const;
    void HomeAccountFallback();
    void LoadingAccountFallback();
    void FillLoadingApp(int index, const std::string& largeImage);
    static void SetButtonAction(eng::ui::Button* button, std::function<void()> action);

    std::optional<CrossPromoDescriptor> _currentDesc;
};

} // namespace game
