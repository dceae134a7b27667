/*
 * Turns recorded frames into the JSON lines of a replay file and back. Both sides carry the
 * previous frame along: a frame line holds just what differs from it, and runs of unchanged
 * frames, or of frames with only a new time, are folded into one line. A Writer is opened, given
 * its frames in order and closed, which writes the folded frames and then the end line with the
 * count. Read undoes this step by step and rejects a file whose count does not match, so a member
 * added to FrameJson needs its branch in ReadFrame, its reset there and its test in NothingNew.
 */
#include "engine/replay/ReplayFile.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/JsonDepth.h"

namespace engine::replay {
namespace {
using json = nlohmann::json;

// A digit's index is its 6-bit value; encoding indexes the table and decoding searches it.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts these into four digits of 6 bits. A short last group is
// filled up with zero bits and '=': the single byte "M" (0x4D) gives the values 19 and 16, so
// "TQ==". Empty input gives empty text.
std::string ToBase64(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t matters where char is signed: a byte from 0x80 up would otherwise
        // widen to a negative number and spoil the bits above it.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Gives nullopt for a length that is not a multiple of four, a character outside the table or a
// misplaced '='. Empty text is valid and gives no bytes.
std::optional<std::string> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            // The length of 64 leaves the string's closing null out of the search.
            const char* at = std::char_traits<char>::find(kDigits, 64, c);
            // '=' is accepted only in the last two places of the last group, and no digit may
            // follow it: "TQ==" passes, "TQ=A" does not.
            if (c == '=' && k >= 2 && i + 4 == text.size()) ++padding;
            else if (!at || padding) return std::nullopt;
            // A padding place shifts in six zero bits, so n holds 24 bits after four places
            // whatever the padding.
            n = n << 6 | static_cast<uint32_t>(at ? at - kDigits : 0);
        }
        out += static_cast<char>(n >> 16);
        // One '=' means two bytes in the group, two mean one byte.
        if (padding < 2) out += static_cast<char>(n >> 8 & 255);
        if (padding < 1) out += static_cast<char>(n & 255);
    }
    return out;
}

// A frame time by its bits, so the replay takes exactly the float the recording took.
std::string FloatBits(float value) {
    // Eight hex digits and the closing null.
    char text[9];
    // 1.0f becomes "3f800000". Decimal text could round; the bits cannot.
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<uint32_t>(value));
    return text;
}

// Checks only the form; ReadFrame checks that the time is in range.
std::optional<float> FromFloatBits(const json& v) {
    if (!v.is_string() || v.get<std::string>().size() != 8) return std::nullopt;
    uint32_t bits = 0;
    auto text = v.get<std::string>();
    if (std::sscanf(text.c_str(), "%8x", &bits) != 1) return std::nullopt;
    return std::bit_cast<float>(bits);
}

// The order must match TouchPhase: EventJson uses the enum's value as an index here, and EventFrom
// casts the index it finds back to the enum.
const char* const kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};

// An event becomes an array with its kind first, such as ["down", 12.0, 30.0]. A finite coordinate
// comes back as the same float, because the double that JSON stores holds it exactly.
json EventJson(const InputEvent& e) {
    json p = {e.position.x, e.position.y};
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: return {"down", p[0], p[1]};
        case InputEvent::Kind::PointerMove: return {"move", p[0], p[1]};
        case InputEvent::Kind::PointerUp: return {"up", p[0], p[1]};
        case InputEvent::Kind::Touch: return {"touch", e.fingerId, kPhases[static_cast<int>(e.phase)], p[0], p[1]};
        case InputEvent::Kind::Back: return {"back"};
    }
    return {};
}

// Whole numbers count too, so a position given as 12 instead of 12.0 is accepted.
bool IsFloat(const json& v) { return v.is_number(); }

// The reverse of EventJson. The number of elements must fit the kind exactly; anything else gives
// nullopt, which ReadFrame turns into an error.
std::optional<InputEvent> EventFrom(const json& v) {
    if (!v.is_array() || v.empty() || !v[0].is_string()) return std::nullopt;
    std::string kind = v[0].get<std::string>();
    InputEvent e;
    if (kind == "back" && v.size() == 1) {
        e.kind = InputEvent::Kind::Back;
        return e;
    }
    if (kind == "touch") {
        if (v.size() != 5 || !v[1].is_number_integer() || !v[2].is_string() || !IsFloat(v[3]) || !IsFloat(v[4]))
            return std::nullopt;
        e.kind = InputEvent::Kind::Touch;
        e.fingerId = v[1].get<int>();
        // Ends as the index of the phase's name, or as 5 when no name matches.
        int phase = 0;
        while (phase < 5 && v[2].get<std::string>() != kPhases[phase]) ++phase;
        if (phase == 5) return std::nullopt;
        e.phase = static_cast<TouchPhase>(phase);
        e.position = {v[3].get<float>(), v[4].get<float>()};
        return e;
    }
    // The three pointer kinds share one form, so their position is checked before the kind is told
    // apart.
    if (v.size() != 3 || !IsFloat(v[1]) || !IsFloat(v[2])) return std::nullopt;
    if (kind == "down") e.kind = InputEvent::Kind::PointerDown;
    else if (kind == "move") e.kind = InputEvent::Kind::PointerMove;
    else if (kind == "up") e.kind = InputEvent::Kind::PointerUp;
    else return std::nullopt;
    e.position = {v[1].get<float>(), v[2].get<float>()};
    return e;
}

// True when the frame can be written as one more repeat of the last. Time, focus and screen carry
// over and are compared; the other members belong to a single frame and must be empty or zero.
bool NothingNew(const Frame& f, const Frame& last) {
    return f.dt == last.dt && f.input.empty() && f.focused == last.focused && f.width == last.width &&
           f.height == last.height && f.landed == 0 && f.commands.empty() && f.hashes.empty() && f.outcomes.empty() &&
           f.fetched.empty();
}

// A frame line against the frame before it (an absent member: as before, or nothing).
nlohmann::ordered_json FrameJson(const Frame& f, const Frame& last) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    if (f.dt != last.dt) line["dt"] = FloatBits(f.dt);
    if (!f.input.empty()) {
        auto& in = line["in"] = nlohmann::ordered_json::array();
        for (const InputEvent& e : f.input) in.push_back(nlohmann::ordered_json(EventJson(e)));
    }
    if (f.focused != last.focused) line["focus"] = f.focused;
    // Both sizes are written even if one changed, since the reader takes them as a pair.
    if (f.width != last.width || f.height != last.height) line["screen"] = {f.width, f.height};
    // Not compared with the last frame: the count starts from zero in each frame, and ReadFrame
    // resets it.
    if (f.landed) line["land"] = f.landed;
    if (!f.commands.empty()) {
        auto& cmd = line["cmd"] = nlohmann::ordered_json::array();
        for (auto& [name, value] : f.commands) cmd.push_back({name, nlohmann::ordered_json(value)});
    }
    if (!f.outcomes.empty()) line["out"] = f.outcomes;
    if (!f.fetched.empty()) {
        auto& fetched = line["fetch"] = nlohmann::ordered_json::array();
        for (const Fetched& answer : f.fetched) fetched.push_back({answer.ok, answer.text});
    }
    if (!f.hashes.empty()) {
        auto& hashes = line["hash"] = nlohmann::ordered_json::array();
        for (const Hash& h : f.hashes) {
            nlohmann::ordered_json groups = nlohmann::ordered_json::array();
            // Only the group's hash is kept, not its name. The reader leaves the names empty, so
            // groups are matched by position.
            for (auto& g : h.groups) groups.push_back(g.second);
            hashes.push_back({h.at, h.hash, groups});
        }
    }
    return line;
}

// Reads a frame line over `f` (the frame before it); false with `error` when malformed.
bool ReadFrame(const json& line, Frame& f, long long frame, std::string& error) {
    // What belongs to a single frame is cleared here, while time, focus and screen keep the
    // earlier frame's values. That is how a member left out by FrameJson gets its meaning.
    f.input.clear();
    f.commands.clear();
    f.hashes.clear();
    f.outcomes.clear();
    f.fetched.clear();
    f.landed = 0;
    for (auto& [key, v] : line.items()) {
        if (key == "dt") {
            auto dt = FromFloatBits(v);
            // Written as a negated range so that a NaN fails as well, since its comparisons are
            // false. "3f800000" (1.0) passes, "40000000" (2.0) does not.
            if (!dt || !(*dt >= 0.0f && *dt <= 1.0f)) return error = "dt needs 8 hex digits of a float from 0 to 1", false;
            f.dt = *dt;
        } else if (key == "in" && v.is_array()) {
            for (const json& e : v) {
                auto event = EventFrom(e);
                if (!event) return error = "an input event is not one of down, move, up, touch, back", false;
                f.input.push_back(*event);
            }
        } else if (key == "focus" && v.is_boolean()) {
            f.focused = v.get<bool>();
        } else if (key == "screen" && v.is_array() && v.size() == 2 && v[0].is_number_integer() &&
                   v[1].is_number_integer() && v[0].get<int>() > 0 && v[1].get<int>() > 0) {
            f.width = v[0].get<int>();
            f.height = v[1].get<int>();
        } else if (key == "land" && v.is_number_unsigned()) {
            // The parser stores a whole number without a minus sign as unsigned, so a negative
            // count is refused.
            f.landed = v.get<size_t>();
        } else if (key == "cmd" && v.is_array()) {
            for (const json& c : v) {
                if (!c.is_array() || c.size() != 2 || !c[0].is_string()) return error = "a command is not [name, value]", false;
                f.commands.emplace_back(c[0].get<std::string>(), c[1]);
            }
        } else if (key == "out" && v.is_array()) {
            for (const json& o : v) {
                if (!o.is_string()) return error = "an outcome is not a name", false;
                f.outcomes.push_back(o.get<std::string>());
            }
        } else if (key == "fetch" && v.is_array()) {
            for (const json& a : v) {
                if (!a.is_array() || a.size() != 2 || !a[0].is_boolean() || !a[1].is_string())
                    return error = "a fetch's answer is not [succeeded, text]", false;
                f.fetched.push_back({a[0].get<bool>(), a[1].get<std::string>()});
            }
        } else if (key == "hash" && v.is_array()) {
            for (const json& h : v) {
                if (!h.is_array() || h.size() != 3 || !h[0].is_string() || !h[1].is_string() || !h[2].is_array())
                    return error = "a hash is not [at, hash, [groups]]", false;
                // The file holds no frame number for a hash; it is the frame's index, counted from
                // 0.
                Hash hash{frame, h[0].get<std::string>(), h[1].get<std::string>(), {}};
                for (const json& g : h[2]) {
                    if (!g.is_string()) return error = "a group's hash is not a string", false;
                    hash.groups.emplace_back("", g.get<std::string>());
                }
                f.hashes.push_back(std::move(hash));
            }
        } else {
            // A known name with a value of the wrong type also ends here, because the type is part
            // of each test above except the one for dt.
            return error = "\"" + key + "\" is not a frame's member, or not of its kind", false;
        }
    }
    return true;
}
}  // namespace

// Missing members become 0 or empty. The groups keep the order of the traced line, which matters
// because they are compared by position.
Hash HashFromTrace(const nlohmann::ordered_json& line) {
    Hash hash{line.value("frame", 0LL), line.value("at", ""), line.value("hash", ""), {}};
    if (line.contains("groups")) {
        for (auto& [name, value] : line["groups"].items()) hash.groups.emplace_back(name, value.get<std::string>());
    }
    return hash;
}

// Meant for a fresh Writer, as the counters and the failure flag are not reset. A header that
// could not be written in full shows up in Close, not here.
bool Writer::Open(const std::string& path, const Header& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the replay " + path;
        return false;
    }
    json data = json::object();
    // The files may hold any bytes, while JSON strings must be UTF-8, hence base64.
    for (auto& [name, bytes] : header.dataFolder) data[name] = ToBase64(bytes);
    nlohmann::ordered_json first = {{"replay", kVersion}, {"build", header.build}, {"seed", header.seed}};
    first["options"] = header.options;
    first["data"] = data;
    Line(first);
    // The first frame is measured against a default frame with the screen of the options. Read
    // starts from the same values; if the two parted, members left out of the first lines would be
    // read wrongly.
    last_ = Frame{};
    if (header.options.contains("screen")) {
        last_.width = header.options["screen"][0].get<int>();
        last_.height = header.options["screen"][1].get<int>();
    }
    return true;
}

// After the first short write nothing more is written, so no later line can follow a broken one;
// Close reports the failure.
void Writer::Line(const nlohmann::ordered_json& line) {
    if (!file_ || failed_) return;
    std::string text = line.dump() + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

// Writes both kinds of folded frames. The times go first because pending times are older than
// pending repeats: Add flushes the repeats before it adds a time.
void Writer::FlushEmpty() {
    FlushTimes();
    if (emptyRun_ > 0) Line({{"n", emptyRun_}});
    emptyRun_ = 0;
}

// The line is a bare JSON string, which is how Read tells it from a frame's object.
void Writer::FlushTimes() {
    if (!times_.empty()) Line(times_);
    times_.clear();
}

// With a start time of 1/60, frames of 1/60, 1/60, 0.02 and 0.02 are folded so: the first two
// count as repeats, the third writes {"n":2} and stores its time, the fourth is a repeat again.
// Close then writes the time, {"n":1} and {"end":4}.
void Writer::Add(const Frame& frame) {
    ++frames_;
    if (NothingNew(frame, last_)) {
        // last_ can stay as it is, since the members compared with it are equal.
        ++emptyRun_;
        return;
    }
    nlohmann::ordered_json line = FrameJson(frame, last_);
    last_ = frame;
    // A window's frame most often brings nothing but its own time: such frames in a row share
    // one line of their times, 8 hex digits each.
    if (line.size() == 1 && line.contains("dt")) {
        // These repeats came before this frame, so they must be in the file before its time joins
        // times_.
        if (emptyRun_ > 0) FlushEmpty();
        times_ += line["dt"].get<std::string>();
        // A full line holds 64 times, 512 digits.
        if (times_.size() >= 8 * kTimesPerLine) FlushTimes();
        return;
    }
    FlushEmpty();
    Line(line);
}

// A writer that never opened or is already closed returns true and does nothing, so the destructor
// may call this again.
bool Writer::Close(std::string& error) {
    if (!file_) return true;
    FlushEmpty();
    Line({{"end", frames_}});
    bool ok = !failed_ && std::fflush(file_) == 0;
    // fclose stands before ok so that it runs, and frees the file, even after a failed write.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "the replay file could not be written to its end";
    return ok;
}

// Writes the pending frames and the end line if nobody called Close; an error is lost here.
Writer::~Writer() {
    std::string ignored;
    Close(ignored);
}

std::optional<Recording> Read(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the replay " + path;
        return std::nullopt;
    }
    Recording recording;
    // Holds the frame read last, which the next line changes.
    Frame frame;
    std::string text;
    bool ended = false;
    for (int number = 1; std::getline(file, text); ++number) {
        // Returns nullopt so that a check can set the error and leave Read in one statement.
        auto fail = [&](const std::string& why) {
            error = path + " line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (ended) return fail("lines after the end line");
        // Measured on the raw text, before the parser works on it.
        if (JsonNestingDepth(text) > 16) return fail("nests too deep");
        // With exceptions off, bad JSON gives a discarded value, which is caught below as not
        // being an object.
        json line = json::parse(text, nullptr, false);
        if (number > 1 && line.is_string()) {
            // Frames with only their times.
            std::string times = line.get<std::string>();
            if (times.empty() || times.size() % 8 != 0) return fail("a line of times holds 8 hex digits a frame");
            for (size_t at = 0; at < times.size(); at += 8) {
                std::string why;
                // Each time passes through ReadFrame as a line of its own, so it gets the same
                // range check and reset as any frame.
                if (!ReadFrame(json{{"dt", times.substr(at, 8)}}, frame, static_cast<long long>(recording.frames.size()), why))
                    return fail(why);
                recording.frames.push_back(frame);
            }
            continue;
        }
        if (line.is_discarded() || !line.is_object()) return fail("not a JSON object");
        if (number == 1) {
            if (!line.contains("replay") || !line["replay"].is_number_integer()) return fail("not a replay file");
            // Checked before the other members, so a file of another version is reported as such
            // and not as a broken header.
            if (line["replay"].get<int>() != kVersion)
                return fail("a replay of version " + line["replay"].dump() + "; this build reads version " + std::to_string(kVersion));
            if (!line.contains("seed") || !line["seed"].is_number_unsigned() || !line.contains("options") ||
                !line["options"].is_object() || !line.contains("data") || !line["data"].is_object())
                return fail("the header needs seed, options and data");
            recording.header.build = line.value("build", "");
            recording.header.seed = line["seed"].get<uint64_t>();
            recording.header.options = line["options"];
            for (auto& [name, v] : line["data"].items()) {
                auto bytes = v.is_string() ? FromBase64(v.get<std::string>()) : std::nullopt;
                if (!bytes) return fail("the data folder's " + name + " is not base64");
                recording.header.dataFolder[name] = *bytes;
            }
            // On a missing member, [] adds a null, which then fails the array test.
            auto& screen = recording.header.options["screen"];
            if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer())
                return fail("the options need the screen as [width, height]");
            frame.width = screen[0].get<int>();
            frame.height = screen[1].get<int>();
            continue;
        }
        if (line.contains("end")) {
            // The count reveals lines lost from the middle of the file.
            if (!line["end"].is_number_unsigned() || line["end"].get<size_t>() != recording.frames.size())
                return fail("the end line does not count the frames before it");
            ended = true;
            continue;
        }
        if (line.contains("n")) {
            // Each repeat becomes a Frame in memory, hence the upper bound.
            if (line.size() != 1 || !line["n"].is_number_unsigned() || line["n"].get<long long>() > 100000000)
                return fail("a run of frames is {\"n\": count}");
            // Repeats keep time, focus and screen but not the events: after a frame with a press,
            // {"n":3} adds three frames without one.
            Frame same = frame;
            same.input.clear();
            same.commands.clear();
            same.hashes.clear();
            same.outcomes.clear();
            same.fetched.clear();
            same.landed = 0;
            for (long long n = line["n"].get<long long>(); n > 0; --n) recording.frames.push_back(same);
            continue;
        }
        std::string why;
        if (!ReadFrame(line, frame, static_cast<long long>(recording.frames.size()), why)) return fail(why);
        recording.frames.push_back(frame);
    }
    // Without the end line the frames read so far are dropped, not returned in part.
    if (!ended) {
        error = path + ": no end line (the recording was cut short)";
        return std::nullopt;
    }
    return recording;
}

}  // namespace engine::replay
