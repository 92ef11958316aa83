#pragma once
#include <filesystem>

#include "engine/core/Resources.h"

namespace engine {

class App;

// Registers the content folder's pictures (pictures/*.png), sounds (sounds/*.wav) and materials
// (materials/*.json) as resources named after their file stems. A material file holds
// {"color": [r, g, b, a], "picture": "<picture name>"}, both optional. Nothing is decoded here:
// a picture is sized from its file's header and decoded when first drawn, a sound when first
// played (PictureReader::Load, WavReader::Load). Files that cannot be read, pictures whose header
// is no picture and materials that do not parse are logged and skipped, and the rest still load;
// a picture or sound damaged past that is logged when first used, and draws or plays as nothing.
class ContentLoader {
public:
    struct Counts {
        int pictures = 0;
        int sounds = 0;
        int materials = 0;
        int failed = 0;
    };

    static Counts LoadFolder(Resources& resources, const std::filesystem::path& contentFolder);
    // The app's content folder (ContentFolder::Path of its name) into its resources.
    static Counts LoadInto(App& app);
};

}  // namespace engine
