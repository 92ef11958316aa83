/*
 * Fills the resources from a content folder's three subfolders. LoadInto finds the folder from the
 * app's name and hands it to LoadFolder, which lists each kind of file with FilesOf, loads the
 * files one by one and counts successes and failures. A file that fails to load adds to the failed
 * count and the loop goes on. Pictures have to be registered before materials, because
 * ReadMaterial looks its picture up in the same resources.
 */
#include "engine/content/ContentLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/audio/WavReader.h"
#include "engine/content/PictureReader.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The folder's files with that extension, sorted so that loading repeats.
std::vector<fs::path> FilesOf(const fs::path& folder, const char* extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder sets ec and gives an empty list, so a content folder may lack any of the
    // three.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// On failure `error` gets a phrase that finishes the sentence LoadFolder logs, which starts with
// the material's file name.
std::shared_ptr<Material> ReadMaterial(const fs::path& file, const Resources& resources,
                                       std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot be opened";
        return nullptr;
    }
    // With false as the last argument, bad JSON comes back as a discarded value instead of an
    // exception.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "is not a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>(file.stem().string());
    if (j.contains("color")) {
        const auto& c = j["color"];
        if (!c.is_array() || c.size() < 3 || c.size() > 4) {
            error = "has a \"color\" that is not 3 or 4 numbers";
            return nullptr;
        }
        // Alpha stays 1 when three numbers are given: [2, 0.5, -1] becomes (1, 0.5, 0, 1).
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (size_t i = 0; i < c.size(); ++i) {
            if (!c[i].is_number() || !std::isfinite(c[i].get<double>())) {
                error = "has a \"color\" that is not 3 or 4 numbers";
                return nullptr;
            }
            v[i] = std::clamp(c[i].get<float>(), 0.0f, 1.0f);
        }
        material->color = Color(v[0], v[1], v[2], v[3]);
    }
    if (j.contains("picture")) {
        if (!j["picture"].is_string()) {
            error = "has a \"picture\" that is not a name";
            return nullptr;
        }
        std::string name = j["picture"].get<std::string>();
        // An unknown picture is only a warning: the material keeps a null picture and still loads.
        material->picture = resources.Load<Picture>(name);
        if (!material->picture)
            Log::Warning("Material \"" + file.string() + "\" names the picture \"" + name +
                         "\", which is not loaded; it is drawn in its colour only");
    }
    return material;
}

}  // namespace

ContentLoader::Counts ContentLoader::LoadFolder(Resources& resources, const fs::path& folder) {
    Counts counts;
    for (const fs::path& file : FilesOf(folder / "pictures", ".png")) {
        // Load has logged the reason already, so a null is just counted here.
        if (auto p = PictureReader::Load(file)) {
            resources.Add(std::move(p));
            ++counts.pictures;
        } else {
            ++counts.failed;
        }
    }
    for (const fs::path& file : FilesOf(folder / "sounds", ".wav")) {
        if (auto s = WavReader::Load(file)) {
            resources.Add(std::move(s));
            ++counts.sounds;
        } else {
            ++counts.failed;
        }
    }
    // After the pictures, which materials refer to by name.
    for (const fs::path& file : FilesOf(folder / "materials", ".json")) {
        std::string error;
        if (auto m = ReadMaterial(file, resources, error)) {
            resources.Add(std::move(m));
            ++counts.materials;
        } else {
            Log::Error("Material \"" + file.string() + "\" " + error);
            ++counts.failed;
        }
    }
    return counts;
}

ContentLoader::Counts ContentLoader::LoadInto(App& app) {
    // App's constructor sets the name, so this can run as soon as the app exists.
    fs::path folder = ContentFolder::Path(app.services().appName());
    Counts counts = LoadFolder(app.resources(), folder);
    Log::Info("Content of " + folder.string() + ": " + std::to_string(counts.pictures) +
              " pictures, " + std::to_string(counts.sounds) + " sounds, " +
              std::to_string(counts.materials) + " materials");
    return counts;
}

}  // namespace engine
