/*
 * Reads and writes the game-services profile as JSON. Parse accepts a document whole or throws,
 * and Load turns a throw into a fresh, empty profile after trying to move the bad file aside. When
 * that move fails, the profile is marked with `keepFileAsItIs`, and Save then refuses to write.
 * This way a damaged file is not overwritten by the empty profile that took its place.
 */
#include "engine/platform/GameServicesState.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "format/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

GameServicesState Parse(const std::string& text) {
    json doc = json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
    GameServicesState s;
    // Either section may be absent and then stays empty; one of the wrong type makes the whole
    // file count as damaged.
    if (doc.contains("achievements")) {
        const json& a = doc.at("achievements");
        if (!a.is_object()) throw std::runtime_error("\"achievements\" is not an object");
        for (const auto& [id, v] : a.items()) {
            if (!v.is_object() || !v.contains("progress") || !v.at("progress").is_number())
                throw std::runtime_error("achievement \"" + id + "\" has no numeric progress");
            double p = v.at("progress").get<double>();
            if (!std::isfinite(p) || p < 0.0 || p > 100.0)
                throw std::runtime_error("achievement \"" + id + "\" has progress out of 0..100");
            // A missing "unlocked" means false, but one that is not a boolean throws like the
            // other errors.
            bool unlocked = v.value("unlocked", false);
            // Full progress implies unlocked, even if the file says otherwise.
            s.achievements[id] = {p, unlocked || p >= 100.0};
        }
    }
    if (doc.contains("leaderboards")) {
        const json& l = doc.at("leaderboards");
        if (!l.is_object()) throw std::runtime_error("\"leaderboards\" is not an object");
        for (const auto& [id, board] : l.items()) {
            if (!board.is_object())
                throw std::runtime_error("leaderboard \"" + id + "\" is not an object");
            for (const auto& [user, score] : board.items()) {
                // A score written as 3.0 is a floating-point number in JSON and is refused too.
                if (!score.is_number_integer())
                    throw std::runtime_error("leaderboard \"" + id +
                                             "\" holds a score that is not an integer");
                s.leaderboards[id][user] = score.get<int64_t>();
            }
        }
    }
    return s;
}

}  // namespace

GameServicesState GameServicesState::Load(const fs::path& file) {
    std::error_code ec;
    // No file is the normal state before the first save, so nothing is logged.
    if (!fs::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // A file that could not be opened takes the same path as a damaged one. So does an empty
        // file, since empty text is not valid JSON.
        if (!in) throw std::runtime_error("cannot be read");
        return Parse(text.str());
    } catch (const std::exception& e) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        fs::path kept = file;
        // The time in seconds gives the copy its own name, so that it does not replace one kept
        // earlier.
        kept += ".damaged-" + std::to_string(stamp);
        // This form of rename reports through `ec` instead of throwing, which matters inside a
        // handler; the message and the flag below both depend on it.
        fs::rename(file, kept, ec);
        Log::Error("Game services: " + file.string() + " is damaged (" + e.what() + "); " +
                   (ec ? "it could not be moved aside (" + ec.message() + ")"
                       : "kept as " + kept.filename().string()) +
                   "; starting with an empty profile");
        GameServicesState empty;
        empty.keepFileAsItIs = static_cast<bool>(ec);
        return empty;
    }
}

std::string GameServicesState::Save(const fs::path& file) const {
    // The returned text is an error to the caller, so each store fails while this flag is set.
    if (keepFileAsItIs)
        return "the damaged " + file.filename().string() + " could not be moved aside";
    // Both sections start as objects, so an empty profile is written in a form Parse accepts.
    json doc = {{"version", 1}, {"achievements", json::object()}, {"leaderboards", json::object()}};
    for (const auto& [id, a] : achievements)
        doc["achievements"][id] = {{"progress", a.progress}, {"unlocked", a.unlocked}};
    for (const auto& [id, board] : leaderboards)
        for (const auto& [user, score] : board) doc["leaderboards"][id][user] = score;
    // Invalid UTF-8 in a name from outside is replaced rather than failing the write.
    return format::AtomicFile::Write(
        file, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace engine
