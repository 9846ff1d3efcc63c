/*
 * Checks the automation commands at two levels. The first test hands JSON commands to a driver
 * inside this process, over a runtime with one small scene, and compares the answers. The other
 * two start the real game headless, feed it command lines as input and match the answers to the
 * lines by position. Commands in one run share state, so later answers depend on earlier commands
 * and their order matters.
 */
#include "platform/automation/AutomationDriver.h"
#include "app/GameProcess.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;
using Json = nlohmann::json;

namespace automationtest
{
// A small component with something of each kind the commands reach: a field to read and write, a
// field that follows an input axis, and a method to call.
class Speedo : public Behaviour
{
public:
    int levelNum = 1;
    float throttle = 0.0f;
    int presses = 0;
    // The axis is copied once per frame, so reading throttle shows what a component saw in the
    // last advanced frame, not what has just been queued.
    void Update() override { throttle = Input::GetAxis("Vertical"); }
    void Press() { ++presses; }
    // The strings given here are the names commands use, as in "Speedo.levelNum"; renaming one
    // breaks the steps below.
    static void Bind(Binder<Speedo>& b)
    {
        b.Field("levelNum", &Speedo::levelNum)
            .Field("throttle", &Speedo::throttle)
            .Op("Press", &Speedo::Press);
    }
};
REGISTER_CLASS(Speedo, Behaviour);
} // namespace automationtest

using automationtest::Speedo;

TEST(AutomationDriver, CommandsAnswerAsDocumented)
{
    Runtime runtime;
    runtime.scenes().AddToBuild("Menu",
                                [](SceneBuild&)
                                {
                                    // Spare is created first and then switched off, so a search
                                    // that simply took the first match would answer 9 instead of
                                    // 1.
                                    GameObject* inactive = GameObject::Create("Spare");
                                    inactive->AddComponent<Speedo>()->levelNum = 9;
                                    inactive->SetActive(false);
                                    GameObject::Create("Bike")->AddComponent<Speedo>();
                                });
    // With a frame of 0.02 s, the later advance of 0.1 s comes to 5 frames, and 20 frames cover
    // 0.4 s.
    AutomationDriver driver(runtime, 0.02f);
    struct Step
    {
        Json command;
        Json expected; // compared key by key
    };
    // The steps run in order against one runtime. An axis command only answers that it is queued,
    // so an advance must follow before throttle shows the new value.
    const std::vector<Step> steps = {
        {{{"cmd", "load"}, {"scene", "Menu"}}, {{"scene", "Menu"}}},
        // Active, enabled components come first even when an inactive one is earlier.
        {{{"cmd", "get"}, {"name", "Speedo.levelNum"}}, {{"value", 1}}},
        {{{"cmd", "get"}, {"name", "Speedo.levelNum"}, {"object", "Spare"}}, {{"value", 9}}},
        {{{"cmd", "set"}, {"name", "Speedo.levelNum"}, {"value", 4}}, {{"value", 4}}},
        {{{"cmd", "call"}, {"name", "Speedo.Press"}}, {{"result", nullptr}}},
        {{{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}}, {{"queued", true}}},
        {{{"cmd", "advance"}, {"seconds", 0.1}}, {{"frames", 5}, {"scene", "Menu"}, {"paused", false}}},
        {{{"cmd", "get"}, {"name", "Speedo.throttle"}}, {{"value", 1.0}}},
        {{{"cmd", "axis"}, {"name", "Vertical"}, {"value", nullptr}}, {{"queued", true}}},
        // Handed back, the axis eases to the devices' value (no key held) at its gravity.
        {{{"cmd", "advance"}, {"frames", 20}}, {{"frames", 20}}},
        {{{"cmd", "get"}, {"name", "Speedo.throttle"}}, {{"value", 0.0}}},
        {{{"cmd", "setpref"}, {"key", "Vehicle"}, {"value", 2}}, {{"ok", true}}},
        {{{"cmd", "setpref"}, {"key", "GameOver"}, {"value", "Crash"}}, {{"ok", true}}},
        {{{"cmd", "prefs"}}, {{"prefs", {{"GameOver", "Crash"}, {"Vehicle", 2}}}}},
        {{{"cmd", "get"}, {"name", "Speedo.nope"}}, {{"error", "Speedo has no field 'nope'"}}},
        {{{"cmd", "get"}, {"name", "Nobody.x"}}, {{"error", "unknown class 'Nobody'"}}},
        {{{"cmd", "key"}, {"key", "Warp"}}, {{"error", "unknown key 'Warp'"}}},
        {{{"cmd", "load"}, {"scene", "Nowhere"}}, {{"error", "scene 'Nowhere' is not in the build list"}}},
        {{{"cmd", "fly"}}, {{"error", "unknown command 'fly'"}}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.command.dump());
        Json answer = driver.Handle(step.command);
        // Only the keys listed in a step are compared, so an answer may carry more.
        for (auto it = step.expected.begin(); it != step.expected.end(); ++it)
            EXPECT_EQ(answer[it.key()], it.value()) << answer.dump();
    }
    // With no object named, the search must settle on the active Bike, which is also the object
    // that received the single Press.
    EXPECT_EQ(AutomationDriver::FindComponent("Speedo")->gameObject()->name(), "Bike");
    EXPECT_EQ(static_cast<Speedo*>(AutomationDriver::FindComponent("Speedo"))->presses, 1);
    // HandleLine takes raw text where Handle takes parsed JSON, so malformed text has to come back
    // as an error answer instead of an exception.
    EXPECT_NE(driver.HandleLine("not json").find("not a JSON command"), std::string::npos);

    // The mark is the number of the last line already logged. Asking for lines since then returns
    // just the one written next, and "next" gives its number, ready to pass as the following
    // "since".
    uint64_t mark = Log::LastNumber();
    Log::Info("exact text, \"quoted\"");
    Json log = driver.Handle({{"cmd", "log"}, {"since", mark}});
    ASSERT_EQ(log["lines"].size(), 1u);
    EXPECT_EQ(log["lines"][0]["text"], "exact text, \"quoted\"");
    EXPECT_EQ(log["next"], mark + 1);
}

TEST(AutomationDriver, GameProcessAnswersOnStandardOutputOnly)
{
    auto dir = std::filesystem::temp_directory_path() / ("mb-automation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // One command per line, so three answers are expected; the last shows that the preference set
    // by the first is still there after the frames have run.
    const std::string input = "{\"cmd\":\"setpref\",\"key\":\"Earning\",\"value\":500}\n"
                              "{\"cmd\":\"advance\",\"frames\":3}\n"
                              "{\"cmd\":\"prefs\"}\n";
    apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string()}, input);
    const std::vector<Json>& answers = run.answers;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The count is asserted before indexing, because a missing answer would otherwise be read past
    // the end of the vector.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]["frames"], 3);
    EXPECT_EQ(answers[2]["prefs"]["Earning"], 500);
    std::filesystem::remove_all(dir);
}

// Hostile lines through the real process: each gets one valid JSON answer and the process goes
// on to the next, exiting normally at the end of input.
TEST(AutomationDriver, GameProcessAnswersEveryHostileLine)
{
    auto dir = std::filesystem::temp_directory_path() / ("mb-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A deep value in a field's type error used to overflow the stack while the error was written.
    const std::vector<std::pair<std::string, bool>> lines = {
        {R"({"cmd":"advance","frames":2})", true},
        {"\xC3{", false},
        {R"({"cmd":"set","component":"RectTransform","path":"/Canvas","field":"anchorMin","value":)" +
             std::string(10000, '[') + std::string(10000, ']') + "}",
         false},
        {R"({"cmd":"setpref","key":"Earning","int":4294967296})", false},
        {R"({"cmd":"advance","frames":2147483647})", false},
        {R"({"cmd":"advance","seconds":1e308})", false},
        {R"({"cmd":"screenshot","file":")" + (dir / "victim").string() + R"(\u0000.png"})", false},
        {R"({"cmd":"device"})", true},
        {R"({"cmd":"scene"})", true},
    };
    // Each flag is the expected "ok". Among the refused lines, 0xC3 opens a two-byte UTF-8
    // sequence that "{" cannot complete, 4294967296 is 2^32 and does not fit a 32-bit integer, and
    // 2147483647 frames must be turned down instead of run.
    std::string input;
    for (const auto& line : lines)
        input += line.first + '\n';
    apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string()}, input);
    const std::vector<Json>& answers = run.answers;
    // A discarded value is how the JSON library marks text that did not parse, so this catches
    // output that is not JSON.
    for (const Json& answer : answers)
        EXPECT_FALSE(answer.is_discarded()) << run.out;
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(answers[i]["ok"], lines[i].second) << answers[i].dump();
    // Indexes 7 and 8 are the "device" and "scene" lines, so inserting a line above them in the
    // list means changing these numbers.
    EXPECT_EQ(answers[7]["platform"], "android");
    // Frame 2 comes from the first line alone; a higher number would mean one of the refused
    // advances had run some frames.
    EXPECT_EQ(answers[8]["frame"], 2) << "nothing advanced after the first line";
    // The screenshot name contains an escaped zero character right after "victim". Code that
    // treated the name as a C string would stop there and write a file called "victim", so none
    // may exist.
    EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
    std::filesystem::remove_all(dir);
}
