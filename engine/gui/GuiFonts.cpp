#include "engine/gui/GuiFonts.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

GuiFonts& GuiFonts::Shared(const std::string& regularFile, const std::string& boldFile) {
    // Never freed: contexts of apps that outlive static destruction may still point at it.
    static GuiFonts* fonts = new GuiFonts(regularFile, boldFile);
    return *fonts;
}

GuiFonts::GuiFonts(std::string regularFile, std::string boldFile)
    : regularFile_(std::move(regularFile)), boldFile_(std::move(boldFile)) {}

ImFontAtlas* GuiFonts::atlas() {
    if (!atlas_) Build();
    return atlas_;
}

ImFont* GuiFonts::regular() {
    if (!atlas_) Build();
    return regular_;
}

ImFont* GuiFonts::bold() {
    if (!atlas_) Build();
    return bold_;
}

void GuiFonts::Build() {
    atlas_ = new ImFontAtlas();
    regular_ = Load(regularFile_);
    bold_ = Load(boldFile_);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);  // builds the atlas
}

ImFont* GuiFonts::Load(const std::string& file) {
    std::vector<uint8_t> bytes =
        ReadFileBytes(file, kMaxFileBytes).value_or(std::vector<uint8_t>());
    // Only TrueType and OpenType data gets to the rasterizer, which trusts what it is given.
    auto starts = [&](const char* magic) {
        return bytes.size() >= 12 && std::equal(magic, magic + 4, bytes.begin(),
                                                [](char m, uint8_t b) { return uint8_t(m) == b; });
    };
    if (!(starts("\x00\x01\x00\x00") || starts("true") || starts("OTTO"))) {
        Log::Warning("GUI font \"" + file + "\" cannot be read as a font; using the built-in font");
        ImFontConfig config;
        config.SizePixels = kBakedSize;
        return atlas_->AddFontDefault(&config);
    }
    // The atlas frees the copy it is given.
    void* data = IM_ALLOC(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
    return atlas_->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), kBakedSize);
}

}  // namespace engine
