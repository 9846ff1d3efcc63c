/*
 * Converts a Replay to text and back, one JSON object per line: the header, then frames and
 * checks, then the end with the run's outcome. Both directions are built from matching pairs such
 * as WriteInput and ReadInput, so a field changed in one must change in the other. Floating-point
 * values travel as the integer of their bits, which brings them back exactly. On reading, the
 * small Read helpers check type and range and throw at the first bad field; ReadReplay catches
 * that and returns an error text with no partly filled replay.
 */
#include "platform/replay/ReplayFile.h"

#include <bit>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace eng
{

namespace
{

using Json = nlohmann::json;

// Limits for the reader. The line limit is tested before a line is parsed, the list limit applies
// to each list that goes through ReadList, and the name limit is ReadString's default; string
// prefs and URLs get the larger value limit.
constexpr size_t kMaxLineBytes = 1u << 20;
constexpr size_t kMaxListItems = 4096;
constexpr size_t kMaxNameBytes = 256;
constexpr size_t kMaxValueBytes = 1u << 16;

// What a damaged field throws inside the reader; ReadReplay turns it into an error text.
struct Damaged : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Writes a float as its 32 bits in an unsigned integer: 1.0f becomes 1065353216. No decimal
// rounding can creep in, and infinities and NaN, which JSON numbers cannot express, survive as
// well.
uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}
uint64_t Bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

// The test must come before the lookup, because operator[] on a const object requires the key to
// exist. The result refers into `object` and lives no longer than it does.
const Json& Field(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key)) throw Damaged(fmt::format("'{}' is missing", key));
    return object[key];
}

uint64_t ReadU64(const Json& value, const char* what)
{
    // The parser marks an integer without a minus sign as unsigned, so -1 and 1.0 are both refused
    // here.
    if (!value.is_number_unsigned()) throw Damaged(fmt::format("'{}' is not an unsigned integer", what));
    return value.get<uint64_t>();
}

int ReadInt(const Json& value, const char* what, int min, int max)
{
    if (!value.is_number_integer()) throw Damaged(fmt::format("'{}' is not an integer", what));
    int64_t n = value.get<int64_t>();
    // The range is checked on the 64-bit value, before narrowing: 4294967297 cast straight to a
    // 32-bit int would turn into 1 and pass. Both ends of the range are allowed.
    if (n < min || n > max) throw Damaged(fmt::format("'{}' is outside {}..{}", what, min, max));
    return static_cast<int>(n);
}

float ReadFloat(const Json& value, const char* what)
{
    uint64_t bits = ReadU64(value, what);
    // A float has only 32 bits; a larger number would lose its upper half in the cast and give an
    // unrelated value.
    if (bits > UINT32_MAX) throw Damaged(fmt::format("'{}' is not a float's bits", what));
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

double ReadDouble(const Json& value, const char* what)
{
    return std::bit_cast<double>(ReadU64(value, what));
}

bool ReadBool(const Json& value, const char* what)
{
    if (!value.is_boolean()) throw Damaged(fmt::format("'{}' is not true or false", what));
    return value.get<bool>();
}

std::string ReadString(const Json& value, const char* what, size_t maxBytes = kMaxNameBytes)
{
    if (!value.is_string()) throw Damaged(fmt::format("'{}' is not a string", what));
    // Taken by reference, so an overlong string is refused before it is copied.
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() > maxBytes) throw Damaged(fmt::format("'{}' is longer than {} bytes", what, maxBytes));
    return text;
}

const Json& ReadList(const Json& value, const char* what)
{
    if (!value.is_array()) throw Damaged(fmt::format("'{}' is not a list", what));
    if (value.size() > kMaxListItems)
        throw Damaged(fmt::format("'{}' has more than {} items", what, kMaxListItems));
    return value;
}

Json WriteAdFill(const ReplayAdFill& fill)
{
    Json out = {{"network", fill.network}, {"kind", fill.kind}, {"ready", fill.ready}};
    // The key is left out when there is no latency, and ReadAdFill then leaves the field empty; a
    // latency of zero is still written and stays distinct from none.
    if (fill.latency) out["latency"] = Bits(*fill.latency);
    return out;
}

ReplayAdFill ReadAdFill(const Json& in)
{
    ReplayAdFill fill;
    fill.network = ReadString(Field(in, "network"), "network");
    fill.kind = ReadInt(Field(in, "kind"), "kind", 0, 2);
    fill.ready = ReadBool(Field(in, "ready"), "ready");
    if (in.contains("latency")) fill.latency = ReadFloat(in["latency"], "latency");
    return fill;
}

// Stores only the fields that matter for the event's type. Types, keys and phases are written as
// their enum numbers, so reordering those enums changes the meaning of files already recorded. An
// override without a value leaves its key out, which reads back as an empty optional.
Json WriteInput(const InputEvent& event)
{
    Json out = {{"t", static_cast<int>(event.type)}};
    switch (event.type)
    {
    case InputEventType::Key:
        out["key"] = static_cast<int>(event.key);
        out["down"] = event.down;
        break;
    case InputEventType::AxisOverride:
    case InputEventType::Analog:
        out["name"] = event.name;
        if (event.value) out["value"] = Bits(*event.value);
        break;
    case InputEventType::ButtonOverride:
        out["name"] = event.name;
        if (event.held) out["held"] = *event.held;
        break;
    case InputEventType::Pointer:
        out["id"] = event.pointer.id;
        out["x"] = Bits(event.pointer.position.x);
        out["y"] = Bits(event.pointer.position.y);
        out["phase"] = static_cast<int>(event.pointer.phase);
        break;
    }
    return out;
}

InputEvent ReadInput(const Json& in)
{
    InputEvent event;
    // The number is checked before the cast, so the switch sees only known types. Pointer serves
    // as the upper bound: a type added after it would be refused until this limit moves.
    event.type = static_cast<InputEventType>(
        ReadInt(Field(in, "t"), "t", 0, static_cast<int>(InputEventType::Pointer)));
    switch (event.type)
    {
    case InputEventType::Key:
        event.key =
            static_cast<KeyCode>(ReadInt(Field(in, "key"), "key", 0, static_cast<int>(KeyCode::Count) - 1));
        // Key codes run from 0 to Count - 1; Count itself is not a key.
        event.down = ReadBool(Field(in, "down"), "down");
        break;
    case InputEventType::AxisOverride:
    case InputEventType::Analog:
        event.name = ReadString(Field(in, "name"), "name");
        if (in.contains("value")) event.value = ReadFloat(in["value"], "value");
        break;
    case InputEventType::ButtonOverride:
        event.name = ReadString(Field(in, "name"), "name");
        if (in.contains("held")) event.held = ReadBool(in["held"], "held");
        break;
    case InputEventType::Pointer:
        event.pointer.id = ReadInt(Field(in, "id"), "id", -1, 1 << 20);
        event.pointer.position = {ReadFloat(Field(in, "x"), "x"), ReadFloat(Field(in, "y"), "y")};
        event.pointer.phase = static_cast<PointerPhase>(
            ReadInt(Field(in, "phase"), "phase", 0, static_cast<int>(PointerPhase::Ended)));
        break;
    }
    return event;
}

Json WriteHeader(const ReplayHeader& h)
{
    Json streams = Json::array();
    for (const ReplayStream& s : h.streams)
        streams.push_back({{"name", s.name}, {"state", s.state}});
    Json prefs = Json::array();
    for (const ReplayPref& p : h.prefs)
    {
        // The key name carries the type: ReadHeader takes an entry with "string" as text and
        // otherwise demands "int".
        if (p.isString)
            prefs.push_back({{"key", p.key}, {"string", p.stringValue}});
        else
            prefs.push_back({{"key", p.key}, {"int", p.intValue}});
    }
    Json ads = Json::array();
    for (const ReplayAdFill& a : h.ads)
        ads.push_back(WriteAdFill(a));
    const ReplayClock& c = h.clock;
    // The whole clock goes out as bits, apart from the frame count, which is an integer already.
    // Bits picks 32 or 64 bits by the field's type, and ReadHeader must use ReadFloat or
    // ReadDouble to match.
    Json clock = {{"timeScale", Bits(c.timeScale)},
                  {"deltaTime", Bits(c.deltaTime)},
                  {"unscaledDeltaTime", Bits(c.unscaledDeltaTime)},
                  {"time", Bits(c.time)},
                  {"frameTime", Bits(c.frameTime)},
                  {"fixedTime", Bits(c.fixedTime)},
                  {"unscaledTime", Bits(c.unscaledTime)},
                  {"realtime", Bits(c.realtimeSinceStartup)},
                  {"accumulator", Bits(c.accumulator)},
                  {"frameCount", c.frameCount}};
    Json out = {{"replay", h.version}, {"build", h.buildId}, {"scene", h.scene}, {"seed", h.seed},
                {"width", h.width},    {"height", h.height}, {"level", h.level}, {"bike", h.bike},
                {"clock", clock},      {"streams", streams}, {"prefs", prefs},   {"ads", ads},
                {"kept", h.kept}};
    if (h.trafficSeed) out["trafficSeed"] = *h.trafficSeed;
    return out;
}

ReplayHeader ReadHeader(const Json& in)
{
    ReplayHeader h;
    h.version = ReadInt(Field(in, "replay"), "replay", 0, 1 << 20);
    // Checked ahead of the other fields, so a file of another format is reported by its version
    // and not by whichever field it happens to lack.
    if (h.version != ReplayHeader::kFormatVersion)
        throw Damaged(fmt::format("format version {} is not {}", h.version, ReplayHeader::kFormatVersion));
    h.buildId = ReadString(Field(in, "build"), "build");
    h.scene = ReadString(Field(in, "scene"), "scene");
    h.seed = ReadU64(Field(in, "seed"), "seed");
    // Optional: a header without it leaves trafficSeed empty, which is different from a seed of 0.
    if (in.contains("trafficSeed")) h.trafficSeed = ReadU64(in["trafficSeed"], "trafficSeed");
    h.width = ReadInt(Field(in, "width"), "width", 16, 7680);
    h.height = ReadInt(Field(in, "height"), "height", 16, 4320);
    h.level = ReadInt(Field(in, "level"), "level", -1000000, 1000000);
    h.bike = ReadInt(Field(in, "bike"), "bike", -1000000, 1000000);
    const Json& c = Field(in, "clock");
    h.clock.timeScale = ReadFloat(Field(c, "timeScale"), "timeScale");
    h.clock.deltaTime = ReadFloat(Field(c, "deltaTime"), "deltaTime");
    h.clock.unscaledDeltaTime = ReadFloat(Field(c, "unscaledDeltaTime"), "unscaledDeltaTime");
    h.clock.time = ReadDouble(Field(c, "time"), "time");
    h.clock.frameTime = ReadDouble(Field(c, "frameTime"), "frameTime");
    h.clock.fixedTime = ReadDouble(Field(c, "fixedTime"), "fixedTime");
    h.clock.unscaledTime = ReadDouble(Field(c, "unscaledTime"), "unscaledTime");
    h.clock.realtimeSinceStartup = ReadDouble(Field(c, "realtime"), "realtime");
    h.clock.accumulator = ReadDouble(Field(c, "accumulator"), "accumulator");
    h.clock.frameCount = ReadU64(Field(c, "frameCount"), "frameCount");
    for (const Json& s : ReadList(Field(in, "streams"), "streams"))
    {
        ReplayStream stream;
        stream.name = ReadString(Field(s, "name"), "name");
        const Json& state = ReadList(Field(s, "state"), "state");
        // The loop below reads exactly four words, so a shorter list would be indexed past its end
        // and a longer one silently cut.
        if (state.size() != 4) throw Damaged("a stream's state is not four words");
        for (size_t i = 0; i < 4; ++i)
            stream.state[i] = ReadU64(state[i], "state");
        h.streams.push_back(std::move(stream));
    }
    for (const Json& p : ReadList(Field(in, "prefs"), "prefs"))
    {
        ReplayPref pref;
        pref.key = ReadString(Field(p, "key"), "key");
        pref.isString = p.contains("string");
        if (pref.isString)
            pref.stringValue = ReadString(p["string"], "string", kMaxValueBytes);
        else
            pref.intValue = ReadInt(Field(p, "int"), "int", INT32_MIN, INT32_MAX);
        h.prefs.push_back(std::move(pref));
    }
    for (const Json& a : ReadList(Field(in, "ads"), "ads"))
        h.ads.push_back(ReadAdFill(a));
    for (const Json& name : ReadList(Field(in, "kept"), "kept"))
        h.kept.push_back(ReadString(name, "kept"));
    return h;
}

// Empty lists and an unset screen are left out, so a quiet frame is just its "f" entry. That entry
// is written every time, because ReadBodyLine recognises a frame by it.
Json WriteFrame(const ReplayFrame& frame)
{
    Json out = {{"f", Bits(frame.realDeltaTime)}};
    if (!frame.inputs.empty())
    {
        Json inputs = Json::array();
        for (const InputEvent& e : frame.inputs)
            inputs.push_back(WriteInput(e));
        out["in"] = std::move(inputs);
    }
    if (!frame.ads.empty())
    {
        Json ads = Json::array();
        for (const ReplayAdFill& a : frame.ads)
            ads.push_back(WriteAdFill(a));
        out["ads"] = std::move(ads);
    }
    if (frame.screen) out["screen"] = *frame.screen;
    if (!frame.http.empty())
    {
        Json http = Json::array();
        for (const ReplayHttp& h : frame.http)
            http.push_back({{"url", h.url}, {"status", h.status}, {"bytes", h.bytes}});
        out["http"] = std::move(http);
    }
    return out;
}

ReplayFrame ReadFrame(const Json& in)
{
    ReplayFrame frame;
    // Read without Field because ReadBodyLine calls this only for a line that contains "f".
    frame.realDeltaTime = ReadFloat(in["f"], "f");
    if (in.contains("in"))
        for (const Json& e : ReadList(in["in"], "in"))
            frame.inputs.push_back(ReadInput(e));
    if (in.contains("ads"))
        for (const Json& a : ReadList(in["ads"], "ads"))
            frame.ads.push_back(ReadAdFill(a));
    if (in.contains("screen"))
    {
        // Needs exactly two numbers, held to the same limits as the header's width and height: 16
        // to 7680 and 16 to 4320.
        const Json& size = ReadList(in["screen"], "screen");
        if (size.size() != 2) throw Damaged("'screen' is not [width, height]");
        frame.screen =
            std::array<int, 2>{ReadInt(size[0], "screen", 16, 7680), ReadInt(size[1], "screen", 16, 4320)};
    }
    if (in.contains("http"))
        for (const Json& h : ReadList(in["http"], "http"))
            frame.http.push_back({ReadString(Field(h, "url"), "url", kMaxValueBytes),
                                  ReadInt(Field(h, "status"), "status", 0, 999),
                                  ReadU64(Field(h, "bytes"), "bytes")});
    return frame;
}

// The kind of line is told by its key, tested in the order "f", "c", "end". Frames and checks may
// be mixed in the text; each goes to its own list in the order read.
void ReadBodyLine(const Json& line, Replay& replay)
{
    if (line.contains("f"))
        replay.frames.push_back(ReadFrame(line));
    else if (line.contains("c"))
    {
        const Json& check = ReadList(line["c"], "c");
        if (check.size() != 2) throw Damaged("a check is not [step, hash]");
        ReplayCheck c{ReadU64(check[0], "step"), ReadU64(check[1], "hash")};
        // Steps must rise strictly: after a check at step 50, another at 50 is refused just as one
        // at 49 is. Code that walks the list can rely on one check per step at most.
        if (!replay.checks.empty() && c.step <= replay.checks.back().step)
            throw Damaged("checks are not in step order");
        replay.checks.push_back(c);
    }
    else if (line.contains("end"))
    {
        // Field also throws when `end` is not an object, so a bare value here is reported as a
        // missing "completed".
        const Json& end = line["end"];
        replay.outcome.completed = ReadBool(Field(end, "completed"), "completed");
        replay.outcome.timeLeft = ReadFloat(Field(end, "timeLeft"), "timeLeft");
    }
    else
        throw Damaged("not a frame, a check or the end");
}

} // namespace

// All frames come first, then all checks, then the outcome. The end line must stay last, since
// ReadReplay refuses any line after it, and every line needs its newline, since a text that stops
// without one counts as cut short.
std::string WriteReplay(const Replay& replay)
{
    std::string out = WriteHeader(replay.header).dump() + '\n';
    size_t check = 0;
    for (const ReplayFrame& frame : replay.frames)
        out += WriteFrame(frame).dump() + '\n';
    for (; check < replay.checks.size(); ++check)
        out += Json{{"c", {replay.checks[check].step, replay.checks[check].hash}}}.dump() + '\n';
    out +=
        Json{{"end", {{"completed", replay.outcome.completed}, {"timeLeft", Bits(replay.outcome.timeLeft)}}}}
            .dump() +
        '\n';
    return out;
}

// Sets `error` only on failure. The size is checked before any parsing, and the end line is
// required, so a file that stops neatly between two lines is still recognised as incomplete.
std::optional<Replay> ReadReplay(std::string_view text, std::string& error)
{
    if (text.size() > kMaxReplayBytes)
    {
        error = fmt::format("the file is larger than {} bytes", kMaxReplayBytes);
        return std::nullopt;
    }
    Replay replay;
    size_t lineNumber = 0;
    bool ended = false;
    size_t start = 0;
    try
    {
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            // Thrown before the line is counted, so the number in the message is that of the last
            // complete line.
            if (end == std::string_view::npos) throw Damaged("the last line is cut short");
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            if (line.size() > kMaxLineBytes) throw Damaged("the line is too long");
            if (ended) throw Damaged("a line follows the end");
            // With exceptions off, malformed JSON comes back as a discarded value, and the next
            // test gives it the reader's own message.
            Json parsed = Json::parse(line, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object()) throw Damaged("not a JSON object");
            if (lineNumber == 1)
                replay.header = ReadHeader(parsed);
            else
                ReadBodyLine(parsed, replay);
            // Remembered for the next turn: another line after this one throws, and a text that
            // runs out before this is set throws below the loop.
            ended = parsed.contains("end");
        }
        if (lineNumber == 0) throw Damaged("the file is empty");
        if (!ended) throw Damaged("the run's end is missing (the file is cut short)");
    }
    catch (const std::exception& damaged)
    {
        // The number is 0 when the text is empty or has no newline at all; the message then stands
        // without a line.
        error = lineNumber == 0 ? damaged.what() : fmt::format("line {}: {}", lineNumber, damaged.what());
        return std::nullopt;
    }
    return replay;
}

} // namespace eng
