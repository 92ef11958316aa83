#pragma once
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// The font atlas that every GUI context of the process shares: a regular and a bold face baked
// once at kBakedSize pixels and drawn at any size. A font file that cannot be read is replaced by
// ImGui's built-in font, with a warning in the log.
class GuiFonts {
public:
    static constexpr float kBakedSize = 32.0f;

    static GuiFonts& Shared(const std::string& regularFile, const std::string& boldFile);

    ImFontAtlas* atlas() const { return atlas_; }
    ImFont* regular() const { return regular_; }
    ImFont* bold() const { return bold_; }

private:
    GuiFonts(const std::string& regularFile, const std::string& boldFile);
    ImFont* Load(const std::string& file);

    ImFontAtlas* atlas_;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
};

}  // namespace engine
