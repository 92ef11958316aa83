#pragma once
#include <cstddef>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// The font atlas that every GUI context of the process shares: a regular and a bold face baked
// at kBakedSize pixels and drawn at any size. Shared only names the files; the atlas is built the
// first time it or a face is asked for, so a run that measures and draws no text never builds
// it. A font file that cannot be read is replaced by ImGui's built-in font, with a warning in the
// log then.
class GuiFonts {
public:
    static constexpr float kBakedSize = 32.0f;
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    static GuiFonts& Shared(const std::string& regularFile, const std::string& boldFile);

    ImFontAtlas* atlas();
    ImFont* regular();
    ImFont* bold();
    bool built() const { return atlas_ != nullptr; }

private:
    GuiFonts(std::string regularFile, std::string boldFile);
    void Build();
    ImFont* Load(const std::string& file);

    std::string regularFile_, boldFile_;
    ImFontAtlas* atlas_ = nullptr;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
};

}  // namespace engine
