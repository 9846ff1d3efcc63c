/*
 * Sends malformed, oversized and out-of-range command lines to an AutomationDriver and checks that
 * each gets a one-line JSON error and leaves the game as it was. DriverFixture loads a scene
 * holding one Gauge, Send passes raw text through HandleLine and parses the answer, and
 * ExpectError looks for a fragment of the message. The tests then read the Gauge, the frame count
 * and PlayerPrefs directly, so a command that reports an error but still acts is caught too.
 */
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/OutputFileName.h"
#include "platform/automation/RenderCommands.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;
using Json = nlohmann::json;

namespace hostiletest
{
// Stored in 8 bits so that a narrowing bug would show: 257 cut to int8_t is 1, which is Swing.
enum class Needle : int8_t
{
    Rest,
    Swing
};

class Gauge : public Behaviour
{
public:
    // The refusal tests compare against these starting values. They differ from what a wrapped
    // number would store: 4294967296 cut to 32 bits is 0, not 7.
    int count = 7;
    float level = 0.5f;
    bool lit = false;
    Needle needle = Needle::Rest;
    // Commands reach a field only by the string bound here, as in "Gauge.count", so renaming one
    // breaks the lines in the tests.
    static void Bind(Binder<Gauge>& b)
    {
        b.Field("count", &Gauge::count)
            .Field("level", &Gauge::level)
            .Field("lit", &Gauge::lit)
            .Field("needle", &Gauge::needle);
    }
};
REGISTER_CLASS(Gauge, Behaviour);
} // namespace hostiletest

using hostiletest::Gauge;

namespace
{
// A runtime with one small scene and the driver, answering lines as the game process does.
struct DriverFixture
{
    // Declared before the driver, which is constructed from it; members are destroyed in reverse,
    // so the driver goes first.
    Runtime runtime;
    AutomationDriver driver;
    // Borrowed from the loaded scene, not owned by the fixture.
    Gauge* gauge = nullptr;

    // With the default of one second per frame, the 3600 s limit on an advance equals 3600 frames.
    explicit DriverFixture(float frameTime = 1.0f) : driver(runtime, frameTime)
    {
        // The order matters: the scene must be in the build before "load" can name it, and the
        // Gauge can be found only once the scene is loaded.
        runtime.scenes().AddToBuild("Bench",
                                    [](SceneBuild&) { GameObject::Create("Dial")->AddComponent<Gauge>(); });
        AddServiceCommands(driver);
        InstallRenderCommands(driver);
        driver.Handle({{"cmd", "load"}, {"scene", "Bench"}});
        gauge = static_cast<Gauge*>(AutomationDriver::FindComponent("Gauge"));
    }

    // Every answer must be one line of valid JSON with a boolean "ok".
    Json Send(std::string_view line)
    {
        std::string text = driver.HandleLine(line);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // Text that is not JSON makes parse throw, which fails the test. A missing "ok" is
        // inserted as null by operator[], so the boolean check fails as well.
        Json answer = Json::parse(text);
        EXPECT_TRUE(answer.is_object() && answer["ok"].is_boolean()) << text;
        return answer;
    }

    int frame() { return runtime.time().frameCount; }
};

// The command object counts as the first level, so depth - 1 brackets follow: Nested(3) sends the
// value [[]]. The depth must be at least 2, since with 1 the value would be missing.
std::string Nested(int depth)
{
    return R"({"cmd":"set","name":"Gauge.count","value":)" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

// Matches only a part of the message. An answer without "error" is treated as an empty string, so
// it fails the check instead of throwing.
void ExpectError(const Json& answer, std::string_view fragment)
{
    EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_NE(answer.value("error", std::string()).find(fragment), std::string::npos) << answer.dump();
}
} // namespace

TEST(DriverHostileLines, BytesThatAreNotUtf8AreAnsweredAsReplacementCharacters)
{
    DriverFixture f;
    // C3 opens a two-byte UTF-8 sequence that '{' cannot continue; in the next line a quote cuts a
    // three-byte sequence after two bytes.
    ExpectError(f.Send("\xC3{"), "not a JSON command");
    ExpectError(f.Send("{\"cmd\":\"x\xE2\x82\"}"), "not a JSON command");

    PlayerPrefs::SetString("Rider", "caf\xC3");
    Json prefs = f.Send(R"({"cmd":"prefs"})");
    EXPECT_EQ(prefs["prefs"]["Rider"], "caf\xEF\xBF\xBD");
    EXPECT_EQ(PlayerPrefs::GetString("Rider"), "caf\xC3") << "the stored value itself is kept";

    // Only lines logged after this number are asked for, which is why exactly one is expected.
    uint64_t mark = Log::LastNumber();
    Log::Info("half a sequence: \xF0\x9F");
    Json log = f.Send(R"({"cmd":"log","since":)" + std::to_string(mark) + "}");
    ASSERT_EQ(log["lines"].size(), 1u);
    // The two stray bytes form one cut-off sequence and become a single U+FFFD, not two.
    EXPECT_EQ(log["lines"][0]["text"], "half a sequence: \xEF\xBF\xBD");
}

TEST(DriverHostileLines, NestingDeeperThanSixtyFourLevelsIsRefused)
{
    DriverFixture f;
    // 64 levels reach the handler (whose type check answers); one more is refused unread.
    ExpectError(f.Send(Nested(64)), "expected an integer");
    ExpectError(f.Send(Nested(65)), "nests deeper than 64");
    ExpectError(f.Send(Nested(10000)), "nests deeper than 64");
    // These brackets are never closed, yet the answer names the depth: the limit is hit before the
    // missing ends are noticed.
    ExpectError(f.Send(std::string(100000, '[')), "nests deeper than 64");
    EXPECT_EQ(f.gauge->count, 7);
}

TEST(DriverHostileLines, NumbersTheFieldCannotHoldAreErrorsAndChangeNothing)
{
    DriverFixture f;
    // Many of these would look harmless if truncated: 4294967301 frames cut to 32 bits is 5, and
    // 4294967297 is 1, which could pass for true. Others exceed the float range or a command's own
    // limit.
    const struct
    {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"setpref","key":"Earning","int":4294967296})", "does not fit a preference"},
        {R"({"cmd":"setpref","key":"Earning","value":-2147483649})", "does not fit a preference"},
        {R"({"cmd":"advance","frames":4294967301})", "at most 3600 s"},
        {R"({"cmd":"advance","frames":18446744073709551615})", "at most 3600 s"},
        {R"({"cmd":"advance","frames":-1})", "'frames' must be an integer"},
        {R"({"cmd":"advance","seconds":1e308})", "'seconds' must be a number from 0 to 3600"},
        {R"({"cmd":"advance","seconds":-0.5})", "'seconds' must be a number"},
        {R"({"cmd":"load","scene":4294967296})", "no scene at build index 4294967296"},
        {R"({"cmd":"log","since":18446744073709551615})", "'since' must be an integer"},
        {R"({"cmd":"pointer","x":1e300,"y":0})", "'x' must be a number"},
        {R"({"cmd":"pointer","x":1,"y":2,"id":4294967296})", "'id' must be an integer"},
        {R"({"cmd":"set","name":"Gauge.count","value":4294967296})",
         "expected an integer in the 32-bit range"},
        {R"({"cmd":"set","name":"Gauge.count","value":3e9})", "expected an integer in the 32-bit range"},
        {R"({"cmd":"set","name":"Gauge.level","value":1e300})", "expected a number in the float range"},
        {R"({"cmd":"set","name":"Gauge.lit","value":4294967297})", "expected true or false"},
        {R"({"cmd":"set","name":"Gauge.needle","value":257})",
         "expected an integer of the enumeration's range"},
        {R"({"cmd":"ads","network":"admob","kind":"banner","ready":true,"latency":1e300})", "'latency'"},
        {R"({"cmd":"ads","network":"admob","kind":"banner","ready":true,"latency":3601})", "'latency'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        ExpectError(f.Send(c.line), c.error);
    }
    // Checked after the whole table, and before the accepted "Earning" below creates that key.
    EXPECT_FALSE(PlayerPrefs::HasKey("Earning"));
    EXPECT_EQ(f.frame(), 0);
    EXPECT_EQ(f.gauge->count, 7);
    EXPECT_EQ(f.gauge->level, 0.5f);
    EXPECT_FALSE(f.gauge->lit);
    EXPECT_EQ(f.gauge->needle, hostiletest::Needle::Rest);
    // The extreme 32-bit values themselves must still be accepted.
    EXPECT_EQ(f.Send(R"({"cmd":"setpref","key":"Earning","int":2147483647})")["ok"], true);
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 2147483647);
    EXPECT_EQ(f.Send(R"({"cmd":"set","name":"Gauge.count","value":-2147483648})")["value"], -2147483648LL);
}

TEST(DriverHostileLines, OneAdvanceCoversAtMostAnHourOfFrames)
{
    DriverFixture f(0.5f); // 7200 frames make the hour
    // One frame too many: 7201 * 0.5 s is 3600.5 s.
    ExpectError(f.Send(R"({"cmd":"advance","frames":7201})"), "from 0 to 7200");
    ExpectError(f.Send(R"({"cmd":"advance","seconds":3600.3})"), "from 0 to 3600");
    EXPECT_EQ(f.frame(), 0);
    EXPECT_EQ(f.Send(R"({"cmd":"advance","seconds":3600})")["frames"], 7200);
    EXPECT_EQ(f.Send(R"({"cmd":"advance","frames":7200})")["frames"], 7200);
    // The limit holds for each command, not for their sum: two full hours give 2 * 7200 frames.
    EXPECT_EQ(f.frame(), 14400);
}

TEST(DriverHostileLines, ScreenshotNamesWithNulOrWithoutPngAreRefused)
{
    const struct
    {
        // A std::string with an explicit length keeps the embedded NUL: 6 letters + 1 NUL + 4 for
        // ".png" make 11.
        std::string name;
        const char* problem; // empty: accepted
    } names[] = {
        {std::string("victim\0.png", 11), "NUL byte"},
        {"shot.png.txt", "does not end in .png"},
        {"shot", "does not end in .png"},
        {".png", "does not end in .png"},
        {"../shot.png", "'..' component"},
        {"", "empty"},
        {"shots/Shot.PNG", ""},
    };
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.name);
        std::string problem = CheckOutputFileName(n.name, ".png");
        if (*n.problem == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(n.problem), std::string::npos) << problem;
    }

    // Through the driver: the name stops at the NUL for the file calls, so it would write "victim".
    auto dir = std::filesystem::temp_directory_path() / ("mb-shot-" + std::to_string(::getpid()));
    // The process id in the name keeps test processes running at the same time apart.
    std::filesystem::create_directories(dir);
    DriverFixture f;
    // dump() writes the NUL as an escape, so it travels inside an ordinary line and reappears when
    // the driver parses it.
    Json answer =
        f.Send(Json{{"cmd", "screenshot"}, {"file", (dir / "victim").string() + '\0' + ".png"}}.dump());
    ExpectError(answer, "NUL byte");
    EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
    std::filesystem::remove_all(dir);
}

TEST(DriverHostileLines, DeviceAnswersTheRunningPlatform)
{
    DriverFixture f;
    Json answer = f.Send(R"({"cmd":"device"})");
    EXPECT_EQ(answer["platform"], "android");
    EXPECT_EQ(answer["keepAwake"], false);
    EXPECT_TRUE(answer["language"].is_string());
    EXPECT_TRUE(answer["quality"].is_number_integer());
    // The command must read the same service object on each call, so these changes show in the
    // next answer.
    f.runtime.Service<DeviceInfo>().SetRunningPlatform("editor");
    f.runtime.Service<DeviceInfo>().SetKeepAwake(true);
    answer = f.Send(R"({"cmd":"device"})");
    EXPECT_EQ(answer["platform"], "editor");
    EXPECT_EQ(answer["keepAwake"], true);
}
