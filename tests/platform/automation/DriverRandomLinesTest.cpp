/*
 * Feeds generated lines to a single driver and requires a JSON object with a boolean "ok" for
 * each. Next either makes noise or takes a Command, which may carry a hostile Value, and may pass
 * its text through Damaged. These steps all draw from one random engine, so adding or reordering a
 * draw changes the lines that follow. The driver and runtime live through the whole run, so each
 * line meets the state left by the earlier ones.
 */
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

using namespace eng;
using Json = nlohmann::json;

// A bounded fuzz of the command parser: a fixed number of lines from a seeded generator, some
// well-formed commands with hostile values, some of them damaged byte by byte, some plain noise.
// Run under the sanitizers, any crash, leak of an exception or invalid answer fails it.
namespace randomlinestest
{
// Offers an int, a float, a list and a method, so that get, set and call commands have something
// of each sort to act on.
class Throttle : public Behaviour
{
public:
    int gear = 1;
    float amount = 0.0f;
    // Not empty, so "marks.1" in the command table names an existing element at the start.
    std::vector<int> marks{1, 2, 3};
    void Shift(int to) { gear = to; }
    static void Bind(Binder<Throttle>& b)
    {
        b.Field("gear", &Throttle::gear)
            .Field("amount", &Throttle::amount)
            .Field("marks", &Throttle::marks)
            .Op("Shift", &Throttle::Shift);
    }
};
REGISTER_CLASS(Throttle, Behaviour);
} // namespace randomlinestest

namespace
{
constexpr int kLines = 20000;

class LineGenerator
{
public:
    explicit LineGenerator(uint32_t seed) : mRandom(seed) {}

    std::string Next()
    {
        // Out of ten draws on average one is noise, three are damaged commands and six are
        // commands left as valid JSON.
        switch (Pick(10))
        {
        case 0:
            return Noise();
        case 1:
        case 2:
        case 3:
            return Damaged(Command().dump());
        default:
            return Command().dump();
        }
    }

private:
    // Gives 0 to n - 1. n must not be 0, because n - 1 would wrap to the largest size_t. The
    // standard fixes the output of mt19937 but not of this distribution, so another standard
    // library may produce other lines from the same seed.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(mRandom); }

    template <typename T, size_t N>
    const T& OneOf(const std::array<T, N>& items)
    {
        return items[Pick(N)];
    }

    // Lists and objects recurse with depth + 1, and beyond depth 3 only a plain value is chosen.
    // Starting from 0, at most four containers nest, so the recursion ends.
    Json Value(int depth)
    {
        // Values on and just past the 32-bit and 64-bit limits, next to ordinary ones. Booleans
        // and null are in the list too, so a field can also get the wrong type.
        static const Json kNumbers = Json::parse(R"([0, 1, -1, 2147483647, 2147483648, 4294967296,
            -9223372036854775808, 18446744073709551615, 1.5, 1e308, -1e308, 3600, 0.016, true, false, null])");
        // Paths, field names and indexes, good and bad; 18446744073709551616 is 2^64, one more
        // than a 64-bit unsigned integer can hold.
        static const Json kTexts = Json::parse(R"(["", "Bench", "/Dial", "Dial[-1]", "/Dial[4294967296]",
            "DontDestroyOnLoad:/", "Throttle", "Throttle.marks.-1", "Throttle.marks.18446744073709551616",
            "Throttle.gear.x", ".gear", "x\u00e9.png", "REWARDAPPROVEDINFO|nan|coins", "Escape"])");
        switch (depth > 3 ? 0 : Pick(8))
        {
        case 0:
        case 1:
        case 2:
            return kNumbers[Pick(kNumbers.size())];
        case 3:
        case 4:
            return kTexts[Pick(kTexts.size())];
        case 5:
            // Repeats one of five characters one to three times. The literal is indexed rather
            // than read as a C string, so its leading NUL can be chosen too.
            return Json(std::string(Pick(3) + 1, "\0/.:["[Pick(5)]));
        case 6:
        {
            Json list = Json::array();
            // Zero to three elements, so empty lists occur.
            for (size_t i = Pick(4); i > 0; --i)
                list.push_back(Value(depth + 1));
            return list;
        }
        default:
        {
            Json object = Json::object();
            object[OneOf(kKeys)] = Value(depth + 1);
            return object;
        }
        }
    }

    // A well-formed command of each kind the fixture knows (quit left out: it would end the
    // run), then one of its values or keys replaced by a hostile one.
    Json Command()
    {
        // Each entry must be valid JSON, since parse throws otherwise. The array size is written
        // out: raise it with each new entry, because a size too large leaves null pointers at the
        // end.
        static const std::array<const char*, 32> commands = {
            R"({"cmd":"advance","frames":2})",
            R"({"cmd":"advance","seconds":0.5})",
            R"({"cmd":"get","name":"Throttle.gear"})",
            R"({"cmd":"get","component":"Throttle","field":"marks.1","path":"/Dial"})",
            R"({"cmd":"set","name":"Throttle.amount","value":0.25})",
            R"({"cmd":"set","component":"Throttle","field":"marks","value":[4,5]})",
            R"({"cmd":"call","name":"Throttle.Shift","args":[2]})",
            R"({"cmd":"call","component":"Throttle","op":"Shift","args":3})",
            R"({"cmd":"key","key":"Escape","state":"press"})",
            R"({"cmd":"key","key":"LeftShift","down":true})",
            R"({"cmd":"pointer","x":10,"y":20,"state":"down","id":1})",
            R"({"cmd":"pointer","path":"/Dial","state":"tap"})",
            R"({"cmd":"axis","name":"Vertical","value":0.5})",
            R"({"cmd":"button","name":"Jump","held":true})",
            R"({"cmd":"setpref","key":"Level","int":3})",
            R"({"cmd":"setpref","key":"Rider","string":"Ana"})",
            R"({"cmd":"prefs"})",
            R"({"cmd":"load","scene":0})",
            R"({"cmd":"log","since":0})",
            R"({"cmd":"scene"})",
            R"({"cmd":"find","path":"/Dial"})",
            R"({"cmd":"find","component":"Throttle"})",
            R"({"cmd":"tap","path":"/Dial"})",
            R"({"cmd":"net","reachable":false})",
            R"({"cmd":"ads","network":"admob","kind":"rewarded","ready":true,"latency":0.5})",
            R"({"cmd":"ad","action":"fill","network":"video","kind":"interstitial","ready":true})",
            R"({"cmd":"adfinish","result":"skipped"})",
            R"({"cmd":"adstate"})",
            R"({"cmd":"applovin_event","text":"REWARDAPPROVEDINFO|10|coins"})",
            R"({"cmd":"device"})",
            R"({"cmd":"events"})",
            R"({"cmd":"notifications"})"};
        Json command = Json::parse(OneOf(commands));
        // A quarter of the commands stay as they are, a quarter get a key set, and half have an
        // existing value replaced.
        switch (Pick(4))
        {
        case 0:
            break;
        case 1:
            // Adds the key or overwrites it if the command has it already. "cmd" is not in kKeys,
            // so the command keeps its name here.
            command[OneOf(kKeys)] = Value(0);
            break;
        default:
        {
            // The member picked may be "cmd" itself, and for {"cmd":"prefs"} it has to be. Object
            // iterators cannot jump, hence std::advance.
            auto it = command.begin();
            std::advance(it, static_cast<long>(Pick(command.size())));
            *it = Value(0);
        }
        }
        return command;
    }

    // Makes one to three edits, each replacing, erasing or inserting a byte. The result need not
    // be JSON or valid UTF-8.
    std::string Damaged(std::string line)
    {
        // Erasing can empty a short line; stopping then keeps Pick from being called with 0.
        for (size_t i = Pick(3) + 1; i > 0 && !line.empty(); --i)
        {
            size_t at = Pick(line.size());
            switch (Pick(3))
            {
            case 0:
                line[at] = static_cast<char>(Pick(256));
                break;
            case 1:
                line.erase(at, 1);
                break;
            default:
                line.insert(at, 1, static_cast<char>(Pick(256)));
            }
        }
        return line;
    }

    std::string Noise()
    {
        // Zero to 47 bytes, so the empty line is tried as well.
        std::string line(Pick(48), '\0');
        for (char& c : line)
            c = static_cast<char>(Pick(256));
        return line;
    }

    static constexpr std::array<const char*, 30> kKeys = {
        "frames", "seconds", "name",  "component", "field",  "op",    "args",    "path",
        "object", "value",   "key",   "state",     "x",      "y",     "id",      "int",
        "string", "scene",   "since", "network",   "kind",   "ready", "latency", "action",
        "text",   "held",    "down",  "reachable", "result", "error"};
    std::mt19937 mRandom;
};
} // namespace

TEST(DriverRandomLines, EveryLineGetsOneValidAnswerAndTheGameGoesOn)
{
    Runtime runtime;
    runtime.scenes().AddToBuild("Bench", [](SceneBuild&)
                                { GameObject::Create("Dial")->AddComponent<randomlinestest::Throttle>(); });
    // Long frames keep the largest advance allowed (an hour) short to run.
    AutomationDriver driver(runtime, 0.5f);
    AddServiceCommands(driver);
    // Loaded before the first line so that "/Dial" and its Throttle exist for the commands that
    // name them.
    driver.Handle({{"cmd", "load"}, {"scene", "Bench"}});

    // With a fixed seed, the line number in a failure message leads to the same line when the same
    // build runs again.
    LineGenerator lines(20261224);
    int refused = 0;
    for (int i = 0; i < kLines; ++i)
    {
        std::string line = lines.Next();
        std::string text = driver.HandleLine(line);
        // Exceptions are off, so a bad answer comes back as a discarded value and the assertion
        // below can print the line that caused it.
        Json answer = Json::parse(text, nullptr, false);
        // The line may hold broken UTF-8, on which a plain dump() would throw; the replace handler
        // keeps the message printable.
        ASSERT_FALSE(answer.is_discarded())
            << "line " << i << ": " << Json(line).dump(-1, ' ', false, Json::error_handler_t::replace)
            << " -> " << text;
        ASSERT_TRUE(answer.is_object() && answer["ok"].is_boolean()) << text;
        if (!answer["ok"].get<bool>())
        {
            // The reason must be a string; a missing one is read as null and fails.
            ASSERT_TRUE(answer["error"].is_string()) << text;
            ++refused;
        }
    }
    // The generator is meant to reach handlers, not only the parser's refusals.
    EXPECT_GT(refused, kLines / 4);
    // With the check above, between 5001 and 19999 refusals pass, so at least one line must have
    // been accepted.
    EXPECT_LT(refused, kLines);
    // "Bench" is the only scene in the build, so loads during the run cannot have led elsewhere.
    EXPECT_EQ(driver.Handle({{"cmd", "scene"}})["scene"], "Bench");
}
