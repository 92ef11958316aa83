/*
 * Turns a level's JSON text into a LevelData and logs what it refuses. Read loads the file and
 * hands its text to Parse, which fills the name, then the layout, then the blocks. The value
 * helpers log through Bad at the spot where a value fails and return nullopt, so their callers
 * pass the failure on without logging it again. Malformed JSON does not throw; readOk tells an
 * unusable file from one that merely has no blocks.
 */
#include "game/levels/LevelFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"
#include "game/core/AppName.h"

namespace game {

namespace {

using nlohmann::json;

void Bad(const std::string& file, const std::string& field, const std::string& why) {
    engine::Log::Warning("Level file " + file + ": " + field + ": " + why);
}

// A finite number, else nullopt (logged).
std::optional<float> Number(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_number()) {
        Bad(file, field, "is not a number");
        return std::nullopt;
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        Bad(file, field, "is not a finite number");
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// All three numbers or nothing: the first bad element ends the read. The index goes into the
// logged name, so a text as the second number of the third block's position is reported as
// blocks[2].position[1].
std::optional<engine::Vec3> Vector(const json& v, const std::string& file,
                                   const std::string& field) {
    if (!v.is_array() || v.size() != 3) {
        Bad(file, field, "is not a list of three numbers");
        return std::nullopt;
    }
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        auto n = Number(v[size_t(i)], file, field + "[" + std::to_string(i) + "]");
        if (!n) return std::nullopt;
        out[i] = *n;
    }
    return out;
}

// Each field stands alone, unlike in ReadBlock: {"distance": 100, "height": 6} logs the distance,
// which is over 70, and keeps 18, but still sets the height to 6. Both bounds are allowed values.
void ReadLayout(const json& j, LevelData& level) {
    if (!j.is_object()) {
        Bad(level.file, "layout", "is not an object");
        return;
    }
    struct Field {
        const char* name;
        float* value;
        float min, max;
    };
    LevelLayout& l = level.layout;
    const Field fields[] = {{"angle", &l.angle, -360.0f, 360.0f},
                            {"distance", &l.distance, 4.0f, 70.0f},
                            {"height", &l.height, 0.5f, 40.0f}};
    for (const Field& f : fields) {
        if (!j.contains(f.name)) continue;
        std::string field = std::string("layout.") + f.name;
        auto n = Number(j[f.name], level.file, field);
        if (!n) continue;
        if (*n < f.min || *n > f.max) {
            Bad(level.file, field,
                "is out of range (" + std::to_string(f.min) + " to " + std::to_string(f.max) + ")");
            continue;
        }
        *f.value = *n;
    }
}

// One bad field drops the whole block, and only the first is logged. An absent optional field is
// no error and keeps its default.
std::optional<BlockData> ReadBlock(const json& j, const std::string& file,
                                   const std::string& field) {
    if (!j.is_object()) {
        Bad(file, field, "is not an object");
        return std::nullopt;
    }
    BlockData b;
    // contains has to come first: j is const, and operator[] on a const json is undefined for a
    // missing key.
    if (!j.contains("kind") || !j["kind"].is_string()) {
        Bad(file, field + ".kind", "is missing or not a text");
        return std::nullopt;
    }
    b.kind = j["kind"].get<std::string>();
    auto kind = BlockKind::Find(b.kind);
    if (!kind) {
        Bad(file, field + ".kind", "\"" + b.kind + "\" is not a block kind");
        return std::nullopt;
    }
    // The kind fixes the shape for good, but its size is only a default that "size" below may
    // replace.
    b.shape = kind->shape;
    b.size = kind->size;
    if (!j.contains("position")) {
        Bad(file, field + ".position", "is missing");
        return std::nullopt;
    }
    auto p = Vector(j["position"], file, field + ".position");
    if (!p) return std::nullopt;
    b.position = *p;
    if (j.contains("rotation")) {
        auto r = Vector(j["rotation"], file, field + ".rotation");
        if (!r) return std::nullopt;
        b.rotation = *r;
    }
    if (j.contains("size")) {
        auto s = Vector(j["size"], file, field + ".size");
        if (!s) return std::nullopt;
        // The limits differ at their ends: a side of 0.05 is refused, one of 20 is accepted.
        if (s->x <= 0.05f || s->y <= 0.05f || s->z <= 0.05f || s->x > 20.0f || s->y > 20.0f ||
            s->z > 20.0f) {
            Bad(file, field + ".size", "each side must be above 0.05 and at most 20");
            return std::nullopt;
        }
        b.size = *s;
    }
    // The name is not compared with the tuning's materials here; any text passes.
    if (j.contains("material")) {
        if (!j["material"].is_string()) {
            Bad(file, field + ".material", "is not a text");
            return std::nullopt;
        }
        b.material = j["material"].get<std::string>();
    }
    return b;
}

}  // namespace

LevelData LevelFile::Parse(std::string_view text, const std::string& file) {
    LevelData level;
    level.file = file;
    // The false turns exceptions off, so broken JSON comes back as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Error("Level file " + file + " is not valid JSON; the level is empty");
        return level;
    }
    if (!j.is_object()) {
        engine::Log::Error("Level file " + file + " does not hold an object; the level is empty");
        return level;
    }
    // From here on the file counts as read, even if its block list is missing or every block is
    // refused.
    level.readOk = true;
    if (j.contains("name")) {
        if (j["name"].is_string())
            level.name = j["name"].get<std::string>();
        else
            Bad(file, "name", "is not a text");
    }
    if (j.contains("layout")) ReadLayout(j["layout"], level);
    if (!j.contains("blocks") || !j["blocks"].is_array()) {
        Bad(file, "blocks", "is missing or not a list; the building is empty");
        return level;
    }
    const json& blocks = j["blocks"];
    // The logged index is the place in the file, not in level.blocks: if blocks[1] is dropped, the
    // file's blocks[2] becomes level.blocks[1].
    for (size_t i = 0; i < blocks.size(); ++i)
        if (auto b = ReadBlock(blocks[i], file, "blocks[" + std::to_string(i) + "]"))
            level.blocks.push_back(std::move(*b));
    return level;
}

LevelData LevelFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Level file " + file.string() + " cannot be opened; the level is empty");
        LevelData level;
        level.file = file.string();
        return level;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::filesystem::path LevelFile::PathOf(int level) {
    char name[32];
    // Pads to two digits: 3 gives level03.json, 25 gives level25.json.
    std::snprintf(name, sizeof name, "level%02d.json", level);
    return engine::ContentFolder::Path(kAppName) / "levels" / name;
}

}  // namespace game
