/*
 * Turns the text of a drive script into a list of typed steps, one command per line.
 * LoadDriveScript reads the file and hands its text to ParseDriveScript, which cuts it into lines,
 * has SplitDriveLine break each into words, looks the first word up in the command table and lets
 * Build convert the arguments. A bad line is reported and skipped so that one pass finds the
 * errors of all lines, but a single error is enough for no script to be returned.
 */
#include "engine/drive/DriveParser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/input/KeyNames.h"

namespace engine {

namespace {

// Long enough for any test; short enough that seconds turned into frames stay small numbers.
constexpr double kMaxSeconds = 3600.0;
constexpr int kMaxFrames = 1000000;
constexpr int kMaxFingers = 10;
constexpr std::string_view kFingerOption = "finger=";

// One row of the command table. The arity counts the words after the command name, without the
// optional finger, and the usage text is what a wrong count shows.
struct Command {
    DriveStep::Kind kind;
    size_t arity;
    const char* usage;
    bool withFinger = false;  // takes finger=N after its arguments
};

const std::map<std::string, Command, std::less<>>& Commands() {
    using K = DriveStep::Kind;
    static const std::map<std::string, Command, std::less<>> commands = {
        {"tap", {K::Tap, 1, "tap NAME [finger=N]", true}},
        {"press", {K::Press, 1, "press NAME [finger=N]", true}},
        {"release", {K::Release, 1, "release NAME [finger=N]", true}},
        {"hold", {K::Hold, 2, "hold NAME SECONDS [finger=N]", true}},
        {"drag", {K::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS [finger=N]", true}},
        {"key", {K::Key, 1, "key NAME"}},
        {"type", {K::Type, 1, "type TEXT"}},
        {"wait", {K::Wait, 1, "wait SECONDS"}},
        {"frames", {K::Frames, 1, "frames N"}},
        {"expect-scene", {K::ExpectScene, 1, "expect-scene NAME"}},
        {"expect-active", {K::ExpectActive, 1, "expect-active NAME"}},
        {"expect-inactive", {K::ExpectInactive, 1, "expect-inactive NAME"}},
        {"expect-text", {K::ExpectText, 2, "expect-text NAME TEXT"}},
        {"expect-setting", {K::ExpectSetting, 2, "expect-setting KEY VALUE"}},
        {"expect-log", {K::ExpectLog, 1, "expect-log TEXT"}},
        {"wait-log", {K::WaitLog, 2, "wait-log TEXT SECONDS"}},
        {"dump", {K::Dump, 0, "dump"}},
    };
    return commands;
}

// The whole word must be a number, so "1.5x" fails although its start parses. The finite check is
// needed because from_chars also accepts "inf" and "nan".
bool ParseNumber(const std::string& s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ParseSeconds(const std::string& s, double& out, std::string& error) {
    if (!ParseNumber(s, out) || out < 0.0) {
        error = "\"" + s + "\" is not a number of seconds";
        return false;
    }
    // The limit itself is allowed: 3600 passes and 3600.5 does not.
    if (out > kMaxSeconds) {
        error = s + " seconds is longer than a script may wait (" +
                std::to_string(int(kMaxSeconds)) + ")";
        return false;
    }
    return true;
}

bool ParseFinger(const std::string& s, int& finger, std::string& error) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), finger);
    if (ec != std::errc() || end != s.data() + s.size() || finger < 1 || finger > kMaxFingers) {
        error = "\"" + s + "\" is not a finger from 1 to " + std::to_string(kMaxFingers);
        return false;
    }
    return true;
}

// Fills the step from its words; false with a reason.
bool Build(DriveStep& step, const Command& c, std::string& error) {
    using K = DriveStep::Kind;
    // The fixed indexes below rely on the caller having checked the word count against the
    // command's arity.
    const auto& a = step.args;
    switch (c.kind) {
        case K::Hold:
            return ParseSeconds(a[1], step.seconds, error);
        case K::Wait:
            return ParseSeconds(a[0], step.seconds, error);
        case K::WaitLog:
            return ParseSeconds(a[1], step.seconds, error);
        case K::Drag: {
            double v[4];
            // Negative coordinates pass; the step's points are set only after all four words have
            // parsed.
            for (int i = 0; i < 4; ++i)
                if (!ParseNumber(a[i], v[i])) {
                    error = "\"" + a[i] + "\" is not a screen coordinate";
                    return false;
                }
            step.from = Vec2(float(v[0]), float(v[1]));
            step.to = Vec2(float(v[2]), float(v[3]));
            return ParseSeconds(a[4], step.seconds, error);
        }
        case K::Frames: {
            auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), step.count);
            if (ec != std::errc() || end != a[0].data() + a[0].size() || step.count < 0 ||
                step.count > kMaxFrames) {
                error = "\"" + a[0] + "\" is not a number of frames from 0 to " +
                        std::to_string(kMaxFrames);
                return false;
            }
            return true;
        }
        case K::Key: {
            // Resolved while parsing, so a misspelt key is reported with its line instead of
            // surfacing in the middle of a run.
            auto key = KeyFromName(a[0]);
            if (!key) {
                error = "unknown key \"" + a[0] +
                        "\" (known: Escape, Left, Right, Up, Down, Space, Return, Backspace, Tab)";
                return false;
            }
            step.key = *key;
            return true;
        }
        // The other commands need no conversion: their names and texts stay as words in step.args.
        default:
            return true;
    }
}

}  // namespace

// Splits at blanks, with double quotes around words that contain them: expect-text Title "a b" #
// note gives three words. A pair of quotes with nothing inside gives an empty word. On failure the
// words found so far remain in the list, so use it only when this returns true.
bool SplitDriveLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    auto space = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
    };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        // Looked at only where a word would start, so a#b stays one word and a # inside quotes is
        // plain text.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                if (ch != '\\') {
                    word.push_back(ch);
                    continue;
                }
                // A backslash at the very end of the line has nothing to escape; leaving the loop
                // here reports it as an unclosed quote.
                if (i >= line.size()) break;
                char esc = line[i++];
                switch (esc) {
                    case '"':
                        word.push_back('"');
                        break;
                    case '\\':
                        word.push_back('\\');
                        break;
                    case 'n':
                        word.push_back('\n');
                        break;
                    case 't':
                        word.push_back('\t');
                        break;
                    default:
                        error = std::string("unknown escape \\") + esc + " in quotes";
                        return false;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            // Without this, "a"b would silently become two words.
            if (i < line.size() && !space(line[i])) {
                error = "a closing quote must end the word";
                return false;
            }
        } else {
            while (i < line.size() && !space(line[i])) {
                if (line[i] == '"') {
                    error = "a quote in the middle of a word (quote the whole word)";
                    return false;
                }
                word.push_back(line[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<DriveScript> ParseDriveScript(std::string_view text, const std::string& file,
                                            std::vector<std::string>& errors) {
    DriveScript script{file, {}};
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first word and make its
    // command unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t errorsBefore = errors.size();
    int lineNumber = 0;
    size_t start = 0;
    // With <=, a text ending in a newline yields one last empty line, which is skipped as having
    // no words. For "dump\n" start goes 0, 5, 6, and 6 ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        // Advanced before any check, so that each continue below moves on to the next line.
        start = end + 1;

        auto fail = [&](const std::string& why) {
            errors.push_back(file + ":" + std::to_string(lineNumber) + ": " + why + ": " +
                             std::string(line));
        };
        std::vector<std::string> words;
        std::string error;
        if (!SplitDriveLine(line, words, error)) {
            fail(error);
            continue;
        }
        if (words.empty()) continue;
        auto it = Commands().find(words[0]);
        if (it == Commands().end()) {
            fail("unknown command \"" + words[0] + "\"");
            continue;
        }
        const Command& c = it->second;
        int finger = 1;
        // The option counts only as one word beyond the arity: "tap Play finger=2" uses finger 2,
        // while "tap finger=2" taps something named finger=2. Quotes are already gone here, so a
        // quoted last word is treated the same.
        if (c.withFinger && words.size() - 1 == c.arity + 1 &&
            words.back().starts_with(kFingerOption)) {
            if (!ParseFinger(words.back().substr(kFingerOption.size()), finger, error)) {
                fail(error);
                continue;
            }
            words.pop_back();
        }
        // Checked after the finger word is removed; this is what makes the indexes in Build valid.
        if (words.size() - 1 != c.arity) {
            fail(std::string("expected ") + c.usage + " (quote names and texts that have spaces)");
            continue;
        }
        DriveStep step;
        step.kind = c.kind;
        step.finger = finger;
        step.args.assign(words.begin() + 1, words.end());
        step.line = lineNumber;
        step.text = std::string(line);
        if (!Build(step, c, error)) {
            fail(error);
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    // Compared with the count at entry, because the caller's list may already hold errors from
    // elsewhere. A script with only blanks and comments is valid and has no steps.
    if (errors.size() != errorsBefore) return std::nullopt;
    return script;
}

std::optional<DriveScript> LoadDriveScript(const std::filesystem::path& file,
                                           std::vector<std::string>& errors) {
    std::error_code ec;
    std::ifstream in;
    // Some platforms let a directory be opened as a stream, which would then read as an empty
    // script. Binary mode leaves line endings to the parser, which strips the \r itself.
    if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        errors.push_back("cannot read the drive script \"" + file.string() + "\"");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseDriveScript(text.str(), file.string(), errors);
}

}  // namespace engine
