/*
 * Exercises the device services a Runtime hands out: opening addresses, toasts, device facts,
 * reachability and the wall clock. Each test builds its own Runtime, sets options or settings on
 * it, fetches a service by type and checks what it returns or records. Real programs are started
 * only where headless is switched off, and then a small script takes the place of the opener. The
 * log, the time scale and the wall clock are reached through static calls rather than through the
 * Runtime object.
 */
#include "platform/device/DeviceInfo.h"
#include "platform/device/OpenAddress.h"
#include "platform/device/Reachability.h"
#include "platform/device/Toast.h"
#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace
{

struct AddressCase
{
    std::string address;
    bool allowed;
};

// The accepted rows show that the scheme's case does not matter and that shell characters may
// appear. The refused ones cover an absent host, other schemes, white space and text in front of
// the scheme.
const std::vector<AddressCase> kAddresses = {
    {"http://example.com/page", true},
    {"https://example.com/?q=1&r=2", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"market://details?id=com.example.game", true},
    {"https://example.com/a;b$(c)`d`", true}, // handed over as one argument, so harmless
    {"", false},
    {"https://", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"; rm -rf ~", false},
    {"$(touch /tmp/pwned)", false},
    {"https://example.com/a b", false},
    {"https://example.com/\nsecond", false},
    {"-https://example.com", false},
    {"ftp://example.com", false},
};

TEST(OpenAddressTest, AcceptsOnlyWebAndStoreAddressesAndRecordsEveryAttempt)
{
    eng::Runtime runtime; // headless
    eng::OpenAddress& opener = runtime.Service<eng::OpenAddress>();
    for (const AddressCase& c : kAddresses)
    {
        // Taken anew for each address, so a refusal logged for an earlier one cannot satisfy the
        // check.
        const uint64_t before = eng::Log::LastNumber();
        eng::OpenOutcome outcome = opener.Open(c.address);
        // Headless means the address passed the check but nothing was started.
        EXPECT_EQ(outcome, c.allowed ? eng::OpenOutcome::Headless : eng::OpenOutcome::Refused) << c.address;
        if (!c.allowed)
        {
            EXPECT_TRUE(eng::Log::Contains("Open address refused", before)) << c.address;
        }
    }
    // Refused addresses are recorded as well, one entry for each call and in order.
    ASSERT_EQ(opener.attempts().size(), kAddresses.size());
    for (size_t i = 0; i < kAddresses.size(); ++i)
        EXPECT_EQ(opener.attempts()[i].address, kAddresses[i].address);
}

// The opener here is a script that writes its argument count and arguments to a file.
class OpenerScript
{
public:
    OpenerScript()
    {
        mFolder = std::filesystem::temp_directory_path() / ("opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        mScript = mFolder / "opener.sh";
        // The script writes to out.tmp and then renames it, so "out" never exists half written.
        // The temporary stream closes at the end of this statement, before the script can be run.
        std::ofstream(mScript) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \""
                               << (mFolder / "out.tmp").string() << "\"\nmv \""
                               << (mFolder / "out.tmp").string() << "\" \"" << (mFolder / "out").string()
                               << "\"\n";
        // Without execute permission the script could not be started directly.
        std::filesystem::permissions(mScript, std::filesystem::perms::owner_all);
    }
    ~OpenerScript() { std::filesystem::remove_all(mFolder); }
    const std::filesystem::path& script() const { return mScript; }
    // The script runs in its own time, so this polls for up to 500 * 10 ms = 5 s. If no file
    // appears it returns an empty string, and the caller's comparison fails instead of hanging.
    std::string WaitForOutput() const
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(mFolder / "out"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(mFolder / "out");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Ran() const { return std::filesystem::exists(mFolder / "out"); }

private:
    std::filesystem::path mFolder;
    std::filesystem::path mScript;
};

TEST(OpenAddressTest, HandsTheAddressOverAsOneArgumentWithoutAShell)
{
    OpenerScript opener;
    eng::RuntimeOptions options;
    options.headless = false;
    eng::Runtime runtime(options);
    runtime.settings().Set("/device/opener", opener.script().string());
    // A shell would split this at ';' and expand ${IFS} and $(id); the script must receive the
    // text unchanged.
    const std::string address = "https://example.com/?a=1;touch${IFS}x&b=$(id)";
    EXPECT_EQ(runtime.Service<eng::OpenAddress>().Open(address), eng::OpenOutcome::Opened);
    // The first line is the argument count, so "1" proves the address was not split.
    EXPECT_EQ(opener.WaitForOutput(), "1\n" + address + "\n");
}

TEST(OpenAddressTest, RefusedAndHeadlessAttemptsStartNothing)
{
    OpenerScript opener;
    {
        // Not headless here, so the refusal alone must keep the script from starting.
        eng::RuntimeOptions options;
        options.headless = false;
        eng::Runtime runtime(options);
        runtime.settings().Set("/device/opener", opener.script().string());
        EXPECT_EQ(runtime.Service<eng::OpenAddress>().Open("javascript:alert(1)"), eng::OpenOutcome::Refused);
    }
    {
        // The reverse case: a good address with an opener set, but a headless runtime. The first
        // Runtime has already been destroyed at the end of its block.
        eng::Runtime runtime;
        runtime.settings().Set("/device/opener", opener.script().string());
        EXPECT_EQ(runtime.Service<eng::OpenAddress>().Open("https://example.com"),
                  eng::OpenOutcome::Headless);
    }
    // Nothing signals that a script did not start, so one started by mistake is given time to
    // leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(opener.Ran());
}

TEST(OpenAddressTest, AMissingOpenerIsRecordedAsFailed)
{
    eng::RuntimeOptions options;
    options.headless = false;
    eng::Runtime runtime(options);
    runtime.settings().Set("/device/opener", "/nonexistent/opener");
    const uint64_t before = eng::Log::LastNumber();
    // The failure to start is already known when Open returns, not discovered later.
    EXPECT_EQ(runtime.Service<eng::OpenAddress>().Open("https://example.com"), eng::OpenOutcome::Failed);
    EXPECT_TRUE(eng::Log::Contains("Open address failed", before));
    EXPECT_EQ(runtime.Service<eng::OpenAddress>().attempts().back().outcome, eng::OpenOutcome::Failed);
}

TEST(ToastTest, ToastsQueueForTwoSecondsEachOfRealTime)
{
    eng::Runtime runtime;
    eng::Toast& toast = runtime.Service<eng::Toast>();
    EXPECT_EQ(toast.currentText(), "");
    toast.Show("first");
    toast.Show("second");
    EXPECT_EQ(toast.currentText(), "first");
    // The first toast begins at once; the second waits without using up its own two seconds.
    EXPECT_DOUBLE_EQ(toast.remainingSeconds(), 2.0);
    eng::Time::SetTimeScale(0.0f); // real time, not game time
    runtime.StepFrames(30, 0.05f); // 1.5 s
    EXPECT_EQ(toast.currentText(), "first");
    // 0.05f is not exactly 0.05, so the sum of 30 frames is compared with a tolerance.
    EXPECT_NEAR(toast.remainingSeconds(), 0.5, 1e-6);
    runtime.StepFrames(20, 0.05f); // 2.5 s
    EXPECT_EQ(toast.currentText(), "second");
    // The second toast started at 2.0 s, so at 2.5 s it has 1.5 s left; it ends at 4.0 s, before
    // the last check at 4.5 s.
    EXPECT_NEAR(toast.remainingSeconds(), 1.5, 1e-6);
    runtime.StepFrames(40, 0.05f); // 4.5 s
    EXPECT_EQ(toast.currentText(), "");
    EXPECT_EQ(toast.remainingSeconds(), 0.0);
    ASSERT_EQ(toast.shown().size(), 2u);
    EXPECT_EQ(toast.shown()[1].text, "second");
    EXPECT_DOUBLE_EQ(toast.shown()[1].startsAt, 2.0);
    // The scale is set through a static call, so it is put back for tests that run later in this
    // process.
    eng::Time::SetTimeScale(1.0f);
}

TEST(DeviceInfoTest, ReadsSettingsAndRefusesUnknownPlatforms)
{
    eng::Runtime runtime;
    runtime.settings().Set("/packageId", "com.example.bikes");
    runtime.settings().Set("/productName", "Bikes");
    runtime.settings().Set("/runningPlatform", "editor");
    runtime.settings().Set("/device/internetReachable", false);
    eng::DeviceInfo& device = runtime.Service<eng::DeviceInfo>();
    EXPECT_EQ(device.packageId(), "com.example.bikes");
    EXPECT_EQ(device.productName(), "Bikes");
    EXPECT_TRUE(device.isEditor());
    // An unknown name returns false and leaves the earlier platform in place.
    EXPECT_FALSE(device.SetRunningPlatform("windows"));
    EXPECT_EQ(device.runningPlatform(), "editor");
    EXPECT_TRUE(device.SetRunningPlatform("android"));
    EXPECT_TRUE(device.isPhone());
    // Only raises a request that the runtime reports; the process and this test go on.
    device.Quit();
    EXPECT_TRUE(runtime.quitRequested());

    eng::Reachability& reachability = runtime.Service<eng::Reachability>();
    EXPECT_FALSE(reachability.IsReachable());
    // An override wins over the setting, which is false here; clearing it with nullopt brings the
    // setting back.
    reachability.SetOverride(true);
    EXPECT_TRUE(reachability.IsReachable());
    reachability.SetOverride(std::nullopt);
    EXPECT_FALSE(reachability.IsReachable());
}

TEST(DeviceInfoTest, DefaultsToAnAndroidPhoneWithInternet)
{
    eng::Runtime runtime;
    // An empty object supplies no values, so the checks below see the defaults.
    runtime.settings().LoadFromJson(nlohmann::json::object());
    EXPECT_EQ(runtime.Service<eng::DeviceInfo>().runningPlatform(), "android");
    EXPECT_TRUE(runtime.Service<eng::Reachability>().IsReachable());
}

TEST(WallClockTest, AutomationDatesAreVirtualAndMoveWithFrames)
{
    {
        eng::RuntimeOptions options;
        options.automation = true;
        eng::Runtime runtime(options);
        EXPECT_EQ(eng::WallClock::UnixSeconds(), eng::WallClock::kDefaultVirtualEpoch);
        EXPECT_EQ(eng::WallClock::IsoUtc(eng::WallClock::Now()), "2026-01-01T00:00:00Z");
        // 600 frames of 1/60 s move the virtual date by 10 s, however long they take to run.
        runtime.StepFrames(600, 1.0f / 60.0f);
        EXPECT_EQ(eng::WallClock::UnixSeconds(), eng::WallClock::kDefaultVirtualEpoch + 10);
        // 86400 s is one day after the start of 1970. The 10 s already run are kept and added to
        // the new epoch.
        runtime.settings().Set("/automation/virtualEpoch", 86400);
        EXPECT_EQ(eng::WallClock::IsoUtc(eng::WallClock::Now()), "1970-01-02T00:00:10Z");
    }
    // Made after the automation runtime is gone; without that option the clock follows the system
    // again.
    eng::Runtime runtime;
    auto system = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(eng::WallClock::Now() - system), std::chrono::seconds(2));
}

} // namespace
