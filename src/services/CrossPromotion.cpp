/*
 * Keeps the promotion's descriptor and media current and picks the app a surface may show. Start
 * takes the account row, reads the cached descriptor and starts a download; DownloadData then
 * decides between filling gaps and replacing everything, and two coroutines fetch the videos and
 * the images. The availability flags are recomputed from the files on disk as transfers finish,
 * and the home tile is refilled from them. List positions in _currentDesc name the cache files, so
 * the descriptor and the files have to change together.
 */
#include "services/CrossPromotion.h"

#include "flow/LoadingManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/OpenAddress.h"
#include "platform/device/Reachability.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/math/Random.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/VideoPlayer.h"
#include "services/CrossPromoUtils.h"

#include <fmt/format.h>

namespace game
{

using eng::Log;
using Type = CrossPromoUtils::ImageType;

// The component the loading hook talks to. The first one to wake takes the slot while it is empty
// and gives it up in its own OnDestroy.
eng::Ref<CrossPromotion> CrossPromotion::instance;

namespace
{
// The descriptor address whose failure this run has already told of. Every scene with a loading
// window asks again, so an offline source would otherwise log an error at every scene change;
// a success clears it, and the next failure is told again.
struct CrossPromoFailureNote
{
    // Empty while no failure is outstanding. Since it holds the address and not a flag, a failure
    // of a different address is still logged.
    std::string toldFor;
};
} // namespace

void CrossPromotion::Awake()
{
    if (!instance) instance = this;
    // The loading window asks through this hook, so the flow scripts need not know this one.
    LoadingManager::showLoadingCrossPromotion = []
    {
        // The instance is looked up when the hook runs instead of capturing this, so a call made
        // while no component is registered does nothing.
        if (CrossPromotion* live = instance.Get()) live->ShowLoadingCrossPromotion();
    };
}

void CrossPromotion::OnDestroy()
{
    // Only the holder clears the slot; destroying another CrossPromotion leaves the registered one
    // in place.
    if (instance.Get() == this) instance = nullptr;
}

void CrossPromotion::Start()
{
    GiveLoopingBehaviour(HomeVideoPlayer.Get());
    GiveLoopingBehaviour(LoadingVideoPlayer.Get());
    GiveLoopingBehaviour(FullscreenVideoPlayer.Get());
    // Has to come before the empty test below, because the row may replace configFileUrl. A row
    // whose address is an empty text therefore turns the promotion off as well.
    CopyAccountRow();
    if (configFileUrl.empty())
    {
        if (HomeCrossPromotionObject) HomeCrossPromotionObject->SetActive(false);
        Log::Info("No or invalid cross promotion link, disabling cross promotions.");
        return;
    }
    // Until a download refreshes it, the tile promotes the account page rather than stand empty.
    HomeAccountFallback();
    if (CrossPromoUtils::ConfigFileExists())
    {
        // A cached text that cannot be read or parsed leaves _currentDesc empty, and DownloadData
        // then treats the next good download as a first load.
        if (std::optional<std::string> text =
                eng::DataFolder(eng::Runtime::Current()).ReadText(CrossPromoUtils::kDescriptorFile))
            _currentDesc = CrossPromoDescriptor::Parse(*text);
        StartCoroutine(DownloadJsonDescriptor());
        return;
    }
    // With nothing cached and no network, no request is made and the tile keeps the account page
    // set above.
    if (!eng::Runtime::Current().Service<eng::Reachability>().IsReachable()) return;
    StartCoroutine(DownloadJsonDescriptor());
}

// Makes Prepare the single way to start a player: prepareCompleted plays it, and loopPointReached
// stops it and prepares it again, which leads back to playing. The listeners are added and never
// removed here, so this must run once per player. They hold a Ref and test it, since the events
// may outlast the player.
void CrossPromotion::GiveLoopingBehaviour(eng::ui::VideoPlayer* player)
{
    if (player == nullptr) return;
    eng::Ref<eng::ui::VideoPlayer> ref(player);
    player->prepareCompleted.AddListener(
        [ref]
        {
            if (eng::ui::VideoPlayer* p = ref.Get()) p->Play();
        });
    player->loopPointReached.AddListener(
        [ref]
        {
            if (eng::ui::VideoPlayer* p = ref.Get())
            {
                p->Stop();
                p->Prepare();
            }
        });
}

// The account table's row `SelectGameStore`, from the settings; a row outside the table (or a
// value that is not text) keeps what the scene set.
void CrossPromotion::CopyAccountRow()
{
    // Rows run from 0 to 9, so -1 or 10 returns here without a warning and keeps the scene's
    // values.
    if (SelectGameStore < 0 || SelectGameStore >= kAccountRows) return;
    const eng::Settings& settings = eng::Runtime::Current().settings();
    const std::string row = fmt::format("/crossPromotion/accounts/{}", SelectGameStore);
    const nlohmann::json* entry = settings.Find(row);
    if (entry == nullptr || !entry->is_object())
    {
        Log::Warning(fmt::format("SelfCrossPromo: no account row {} in the settings; the scene's values stay",
                                 SelectGameStore));
        return;
    }
    // Each key is taken on its own: a row without a name still supplies its two addresses, and
    // only the name keeps the scene's value.
    auto read = [&](const char* key, std::string& into)
    {
        auto found = entry->find(key);
        if (found != entry->end() && found->is_string())
            into = found->get<std::string>();
        else
            Log::Warning(
                fmt::format("SelfCrossPromo: account row {} has no text \"{}\"", SelectGameStore, key));
    };
    read("configFileUrl", configFileUrl);
    read("name", AccountName);
    read("url", PlayAccountUrl);
}

std::shared_ptr<eng::HttpRequest> CrossPromotion::Get(const std::string& url, const char* capSetting,
                                                      size_t defaultCap)
{
    // Starts from the client's defaults and changes only the byte cap. The setting counts only
    // when it is a positive integer; a missing, zero, negative or fractional value leaves the
    // caller's default, for example 1u << 20 = 1048576 bytes for the descriptor.
    eng::Runtime& runtime = eng::Runtime::Current();
    eng::HttpClient& client = runtime.Service<eng::HttpClient>();
    eng::HttpOptions options = client.defaults();
    options.maxBytes = defaultCap;
    const nlohmann::json* cap = runtime.settings().Find(capSetting);
    if (cap != nullptr && cap->is_number_integer() && cap->get<int64_t>() > 0)
        options.maxBytes = static_cast<size_t>(cap->get<int64_t>());
    return client.Get(url, options);
}

bool CrossPromotion::Store(const eng::HttpRequest& request, const std::string& fileName,
                           const std::string& logPrefix)
{
    // The request must have finished before this is called. A failed one returns before the disk
    // is touched, so a file already cached under that name is not overwritten with an error reply.
    if (!request.ok())
    {
        Log::Error(logPrefix + request.error());
        return false;
    }
    if (!CrossPromoUtils::SaveFile(fileName, request.text()))
    {
        Log::Error(logPrefix + "could not write " + fileName);
        return false;
    }
    return true;
}

eng::Routine CrossPromotion::DownloadJsonDescriptor()
{
    auto request = Get(configFileUrl, "/crossPromotion/maxDescriptorBytes", 1u << 20);
    co_await eng::WaitForRequest(request);
    // The note is a service of the runtime and not a member, so it carries over when a scene
    // change replaces this component.
    CrossPromoFailureNote& note = eng::Runtime::Current().Service<CrossPromoFailureNote>();
    if (!request->ok())
    {
        if (note.toldFor != configFileUrl)
            Log::Error("SelfCrossPromo - DownloadJsonDescriptor: WWW error: " + request->error() +
                       " (not logged again until a download succeeds)");
        note.toldFor = configFileUrl;
        co_return;
    }
    note.toldFor.clear();
    Log::Info("SelfCrossPromo: Descriptor downloaded" + eng::Runtime::Current().dataDir().string());
    DownloadData(request->text());
}

void CrossPromotion::DownloadData(std::string responseJson)
{
    // A text that does not parse changes neither the cache nor _currentDesc. Otherwise there are
    // three ways on: first load, newer version, or nothing new. With version 3 cached, a
    // downloaded 4 replaces it, while 3 or 2 is discarded and the cached list stays in use.
    std::optional<CrossPromoDescriptor> downloaded = CrossPromoDescriptor::Parse(responseJson);
    if (!downloaded)
    {
        Log::Error("SelfCrossPromo: Error parsing downloaded descriptor file");
        return;
    }
    if (!CrossPromoUtils::ConfigFileExists() || !_currentDesc)
    {
        Log::Info("SelfCrossPromo: First time file load");
        CrossPromoUtils::SaveFile(CrossPromoUtils::kDescriptorFile, responseJson);
        _currentDesc = std::move(downloaded);
        StartMediaDownloads(false);
        // The flags must be recomputed before UpdateHomeScreen, which chooses between video, icon
        // and account page by them alone.
        CheckDataStatus();
        UpdateHomeScreen();
        return;
    }
    if (downloaded->Version > _currentDesc->Version)
    {
        // Runs over the old list, so it must come before _currentDesc is replaced. Going from 5
        // apps to 3 removes the files of positions 0 to 4; with the new count, those of 3 and 4
        // would stay behind. Files are named by position, so a kept file could also end up shown
        // for a different app.
        for (int i = 0; i < _currentDesc->AppsCount; ++i)
        {
            CrossPromoUtils::DeleteFile(CrossPromoUtils::VideoFileName(i));
            CrossPromoUtils::DeleteFile(CrossPromoUtils::ImageFileName(i, Type::Icon));
            CrossPromoUtils::DeleteFile(CrossPromoUtils::ImageFileName(i, Type::Promo));
        }
        CrossPromoUtils::SaveFile(CrossPromoUtils::kDescriptorFile, responseJson);
        _currentDesc = std::move(downloaded);
        // Every medium was just deleted, so there is nothing to show yet; the coroutines recompute
        // the flags and refill the tile as files arrive.
        StartMediaDownloads(true);
        return;
    }
    // Without force only the files missing from the cache are fetched, which retries downloads
    // that failed in an earlier run.
    StartMediaDownloads(false);
    CheckDataStatus();
    UpdateHomeScreen();
    Log::Info("SelfCrossPromo: Downloaded version is not new.");
}

void CrossPromotion::StartMediaDownloads(bool isForceReplace)
{
    // Two separate coroutines, so that a large video does not hold up the icons. Within each one,
    // files are fetched one after another.
    StartCoroutine(DownloadVideos(isForceReplace));
    StartCoroutine(DownloadImages(isForceReplace));
}

eng::Routine CrossPromotion::DownloadVideos(bool isForceReplace)
{
    if (!_currentDesc)
    {
        Log::Error("SelfCrossPromo: desciptor is NULL");
        co_return;
    }
    // A copy: a newer descriptor accepted meanwhile must not change the list under this loop.
    const std::vector<AppItem> items = _currentDesc->Items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string file = CrossPromoUtils::VideoFileName(static_cast<int>(i));
        // A "-" means the app has no such medium. The position still counts, so the app at
        // position 2 keeps CPVideo_2.mp4 even when the one before it has no video.
        if (items[i].VideoURL == "-") continue;
        if (isForceReplace || !CrossPromoUtils::FileExists(file))
        {
            auto request = Get(items[i].VideoURL, "/crossPromotion/maxVideoBytes", 64u << 20);
            co_await eng::WaitForRequest(request);
            const bool stored = Store(*request, file, "SelfCrossPromo - DownloadVideo: WWW error: ");
            CheckDataStatus();
            // A new video refreshes the tile as a new icon does.
            if (stored)
                UpdateHomeScreen();
            else
                Log::Error("SelfCrossPromo: Failded to load videos");
            continue;
        }
        // A file already cached needs no transfer but still counts for the flags and the tile.
        // Each refresh draws an app anew, so the tile may change while the list is worked through.
        CheckDataStatus();
        UpdateHomeScreen();
    }
}

eng::Routine CrossPromotion::DownloadImages(bool isForceReplace)
{
    if (!_currentDesc) co_return;
    // Copied for the same reason as in DownloadVideos: the loop is suspended at each transfer, and
    // _currentDesc may be replaced meanwhile.
    const std::vector<AppItem> items = _currentDesc->Items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int index = static_cast<int>(i);
        const std::string promo = CrossPromoUtils::ImageFileName(index, Type::Promo);
        // A promo picture that is absent or already cached falls through to the icon below.
        // Storing one does not refill the home tile, which shows only videos and icons.
        if (items[i].LoadingImageURL != "-" && (isForceReplace || !CrossPromoUtils::FileExists(promo)))
        {
            auto request = Get(items[i].LoadingImageURL, "/crossPromotion/maxImageBytes", 16u << 20);
            co_await eng::WaitForRequest(request);
            const bool stored = Store(*request, promo, "SelfCrossPromo - DownloadPromos: WWW error: ");
            CheckDataStatus();
            if (!stored)
            {
                // This app's icon waits for the next start, as its promo picture does.
                Log::Error("SelfCrossPromo: Failded to load image");
                continue;
            }
        }
        const std::string icon = CrossPromoUtils::ImageFileName(index, Type::Icon);
        if (items[i].IconURL == "-") continue;
        if (isForceReplace || !CrossPromoUtils::FileExists(icon))
        {
            auto request = Get(items[i].IconURL, "/crossPromotion/maxImageBytes", 16u << 20);
            co_await eng::WaitForRequest(request);
            const bool stored = Store(*request, icon, "SelfCrossPromo - DownloadIcons: WWW error: ");
            CheckDataStatus();
            if (stored)
                UpdateHomeScreen();
            else
                Log::Error("SelfCrossPromo: Failded to load image");
        }
    }
    // Covers a list whose images were all cached or absent, where no transfer above has recomputed
    // the flags.
    CheckDataStatus();
}

// Whether some app of the list has each medium in the cache. (Flags taken from the last app alone
// would hide every cached medium whenever the list's last app lacks one.)
void CrossPromotion::CheckDataStatus()
{
    // Cleared first, so that no descriptor means no media and a file deleted since the last call
    // stops counting. The flags describe the list as a whole: a video of app 0 and an icon of app
    // 1 set both, though neither app has both. PickApp therefore checks each app again.
    isVideoAvailable = isPromoAvailable = isIconAvailable = false;
    if (!_currentDesc) return;
    for (int i = 0; i < _currentDesc->AppsCount; ++i)
    {
        isVideoAvailable = isVideoAvailable || CrossPromoUtils::FileExists(CrossPromoUtils::VideoFileName(i));
        isPromoAvailable =
            isPromoAvailable || CrossPromoUtils::FileExists(CrossPromoUtils::ImageFileName(i, Type::Promo));
        isIconAvailable =
            isIconAvailable || CrossPromoUtils::FileExists(CrossPromoUtils::ImageFileName(i, Type::Icon));
    }
}

bool CrossPromotion::Promotable(int index) const
{
    // The range test protects the index into Items. This game's own entry is refused because the
    // same list may name the game that reads it.
    if (!_currentDesc || index < 0 || index >= _currentDesc->AppsCount) return false;
    const std::string& id = _currentDesc->Items[static_cast<size_t>(index)].Id;
    return id != eng::Runtime::Current().Service<eng::DeviceInfo>().packageId() && IsValidPackageName(id);
}

bool CrossPromotion::HasMedia(int index, Media media) const
{
    auto has = [](const std::string& file) { return CrossPromoUtils::FileExists(file); };
    switch (media)
    {
    case Media::Video:
        return has(CrossPromoUtils::VideoFileName(index));
    case Media::Icon:
        return has(CrossPromoUtils::ImageFileName(index, Type::Icon));
    case Media::VideoAndIcon:
        // Both files must belong to the same app, which the list-wide flags cannot tell.
        return HasMedia(index, Media::Video) && HasMedia(index, Media::Icon);
    case Media::IconAndPromo:
        return HasMedia(index, Media::Icon) && has(CrossPromoUtils::ImageFileName(index, Type::Promo));
    }
    return false;
}

std::optional<int> CrossPromotion::PickApp(Media media) const
{
    if (!_currentDesc) return std::nullopt;
    std::vector<int> eligible;
    for (int i = 0; i < _currentDesc->AppsCount; ++i)
    {
        if (Promotable(i) && HasMedia(i, media)) eligible.push_back(i);
    }
    if (eligible.empty()) return std::nullopt;
    // The draw is a position in eligible, not in the app list: with apps 1 and 4 eligible, a draw
    // of 1 returns app 4. The empty case has returned above, so the range holds at least one
    // value.
    const int draw = eng::Random::For("crosspromo").Range(0, static_cast<int>(eligible.size()));
    return eligible[static_cast<size_t>(draw)];
}

void CrossPromotion::SetButtonAction(eng::ui::Button* button, std::function<void()> action)
{
    if (button == nullptr) return;
    // Surfaces are refilled many times, and without this each refill would add another action, so
    // one tap would open several pages.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

std::function<void()> CrossPromotion::getBtnAction(const std::string& id) const
{
    // The id is captured by value, so the button keeps working after _currentDesc is replaced. It
    // is checked at the click, before it becomes part of an address.
    return [id]
    {
        if (!IsValidPackageName(id))
        {
            Log::Warning("SelfCrossPromo: '" + id + "' is not a package name; no store page is opened");
            return;
        }
        eng::Runtime& runtime = eng::Runtime::Current();
        // Read at each click. The id is appended directly, so a configured address has to end
        // exactly where the id begins.
        const std::string store = runtime.settings().GetString("/store/appAddress", "market://details?id=");
        runtime.Service<eng::OpenAddress>().Open(store + id);
    };
}

std::function<void()> CrossPromotion::AccountLink() const
{
    // Copies the address as it is now; a later change of PlayAccountUrl reaches a button only when
    // its surface is filled again.
    return [url = PlayAccountUrl] { eng::Runtime::Current().Service<eng::OpenAddress>().Open(url); };
}

void CrossPromotion::Bind(eng::Binder<CrossPromotion>& b)
{
    // An empty _currentDesc is exposed as a default descriptor, version 0 with no apps, so a
    // reader by name cannot tell it from a real one with those values. DownloadData called by name
    // takes the same path as a finished download, including the cache writes.
    b.MB_FIELD(SelectGameStore)
        .MB_FIELD(configFileUrl)
        .MB_FIELD(AccountName)
        .MB_FIELD(PlayAccountUrl)
        .MB_FIELD(AccountIcon)
        .MB_FIELD(AccountPromoImage)
        .MB_FIELD(AccountVideo)
        .MB_FIELD(HomeCrossPromotionObject)
        .MB_FIELD(HomeVideoPlayer)
        .MB_FIELD(HomeImage)
        .MB_FIELD(HomeGameNameText)
        .MB_FIELD(HomeButton)
        .MB_FIELD(LoadingCrossPromotionObject)
        .MB_FIELD(LoadingVideoPlayer)
        .MB_FIELD(LoadingImage)
        .MB_FIELD(LoadingScreenIcon)
        .MB_FIELD(LoadingGameNameText)
        .MB_FIELD(LoadingAccountText)
        .MB_FIELD(LoadingButton)
        .MB_FIELD(FullscreenVideoPlayer)
        .MB_STATIC(instance)
        .MB_READONLY(isVideoAvailable)
        .MB_READONLY(isIconAvailable)
        .MB_READONLY(isPromoAvailable)
        .Property<CrossPromoDescriptor>("_currentDesc", [](const CrossPromotion& c)
                                        { return c._currentDesc.value_or(CrossPromoDescriptor{}); })
        .MB_OP(ShowLoadingCrossPromotion)
        .MB_OP(UpdateHomeScreen)
        .MB_OP(LoadHomeCP)
        .MB_OP(CheckDataStatus)
        .MB_OP(DownloadData);
}

REGISTER_CLASS(CrossPromotion, eng::Behaviour);

} // namespace game
