/*
 * Reads the tuning shared by the levels on top of built-in defaults. Read starts from a default
 * LevelTuning and overwrites a value only once it has passed its check, so a partly bad file still
 * gives a complete set. Numbers go through ReadNumber, which does the range test and the logging;
 * colours are checked in place. Load is Read on the content folder's tuning.json.
 */
#include "game/levels/LevelTuning.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"
#include "game/core/AppName.h"

namespace game {

namespace {

using nlohmann::json;

void Bad(const std::string& file, const std::string& field, const std::string& why) {
    engine::Log::Warning("Level tuning " + file + ": " + field + ": " + why +
                         "; the default stays");
}

// Sets `value` when the section holds a number in (min, max] (min itself too when allowZero).
void ReadNumber(const json& section, const char* name, float& value, const std::string& file,
                const std::string& prefix, float min, float max, bool allowZero = false) {
    if (!section.contains(name)) return;
    const json& v = section[name];
    const std::string field = prefix + name;
    // Anything that is not a number becomes NaN, so the isfinite test below refuses wrong types
    // and bad numbers alike.
    const double d = v.is_number() ? v.get<double>() : NAN;
    // The lower bound is open unless allowZero is set: a ball mass of 0 is refused, a drag of 0 is
    // accepted. The upper bound is always included.
    const bool ok = std::isfinite(d) && d <= max && (d > min || (allowZero && d == min));
    if (!ok) {
        Bad(file, field,
            "must be a number " + std::string(allowZero ? "from " : "above ") +
                std::to_string(min) + " to " + std::to_string(max));
        return;
    }
    value = static_cast<float>(d);
}

}  // namespace

LevelTuning LevelTuning::Read(const std::filesystem::path& path) {
    LevelTuning t;
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Level tuning " + file + " cannot be opened; the defaults are used");
        return t;
    }
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("Level tuning " + file + " is not a JSON object; the defaults are used");
        return t;
    }
    if (j.contains("ball") && j["ball"].is_object()) {
        const json& b = j["ball"];
        ReadNumber(b, "radius", t.ballRadius, file, "ball.", 0.05f, 3.0f);
        ReadNumber(b, "mass", t.ballMass, file, "ball.", 0.0f, 100.0f);
        ReadNumber(b, "drag", t.ballDrag, file, "ball.", 0.0f, 10.0f, true);
    }
    if (j.contains("blocks") && j["blocks"].is_object())
        ReadNumber(j["blocks"], "angularDrag", t.blockAngularDrag, file, "blocks.", 0.0f, 10.0f,
                   true);
    if (j.contains("field") && j["field"].is_object()) {
        const json& f = j["field"];
        ReadNumber(f, "size", t.fieldSize, file, "field.", 20.0f, 1000.0f);
        ReadNumber(f, "plinthHeight", t.plinthHeight, file, "field.", 0.05f, 10.0f);
        ReadNumber(f, "plinthMargin", t.plinthMargin, file, "field.", 0.0f, 10.0f, true);
    }
    if (j.contains("materials") && j["materials"].is_object()) {
        for (auto& [name, m] : j["materials"].items()) {
            const std::string prefix = "materials." + name + ".";
            if (!m.is_object()) {
                Bad(file, "materials." + name, "is not an object");
                continue;
            }
            // A known material starts from its present values, so {"wood": {"density": 0.7}} keeps
            // wood's colour. A new name starts from the MaterialTuning defaults, density 0.5 among
            // them.
            MaterialTuning mt = t.materials.count(name) ? t.materials[name] : MaterialTuning{};
            ReadNumber(m, "density", mt.density, file, prefix, 0.0f, 100.0f);
            if (m.contains("color")) {
                const json& c = m["color"];
                bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
                // Every component is checked before any is written, so a bad colour leaves the old
                // one whole. Three numbers leave the alpha as it was.
                for (size_t i = 0; ok && i < c.size(); ++i)
                    ok = c[i].is_number() && c[i].get<double>() >= 0.0 && c[i].get<double>() <= 1.0;
                if (!ok)
                    Bad(file, prefix + "color", "must be three or four numbers from 0 to 1");
                else
                    for (size_t i = 0; i < c.size(); ++i) mt.color[int(i)] = c[i].get<float>();
            }
            // Stored even when a field was refused, so a new name still becomes a material, with
            // defaults in the refused places.
            t.materials[name] = mt;
        }
    }
    return t;
}

LevelTuning LevelTuning::Load() {
    return Read(engine::ContentFolder::Path(kAppName) / "levels" / "tuning.json");
}

}  // namespace game
