#include "engine/gui/GuiSystem.h"

#include <imgui.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/gui/GuiFonts.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

constexpr ImGuiWindowFlags kScreenWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoScrollWithMouse;

ImVec2 Aligned(const GuiRect& r, ImVec2 size, GuiStyle::Align a) {
    float x = r.x + AnchorOffset(AnchorColumn(a), r.width, size.x);
    float y = r.y + AnchorOffset(AnchorRow(a), r.height, size.y);
    return {std::floor(x), std::floor(y)};
}

}  // namespace

GuiSystem::GuiSystem(Options options) : options_(std::move(options)) {
    GuiFonts& fonts = GuiFonts::Shared(options_.regularFont, options_.boldFont);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(fonts.atlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.FontDefault = fonts.regular();
    ImGui::GetStyle().WindowPadding = ImVec2(0.0f, 0.0f);
    ImGui::GetStyle().WindowBorderSize = 0.0f;
    ImGui::SetCurrentContext(previous);
}

GuiSystem::~GuiSystem() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

GuiSystem* GuiSystem::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<GuiSystem>() : nullptr;
}

ImDrawData* GuiSystem::drawData() const {
    if (!options_.buildDrawData) return nullptr;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImDrawData* d = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    return d;
}

void GuiSystem::FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    App& a = App::Current();
    io.DisplaySize =
        ImVec2(float(std::max(a.screen().width, 1)), float(std::max(a.screen().height, 1)));
    float dt = App::Current().time().unscaledDeltaTime;
    io.DeltaTime = dt > 0.0f && std::isfinite(dt) ? dt : 1.0f / 60.0f;
    Input* in = Input::Get();
    if (!in) {
        io.MouseDown[0] = false;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        return;
    }
    Vec2 p = in->pointerPosition();
    io.MousePos = ImVec2(p.x, float(a.screen().height) - p.y);
    bool down = in->pointerHeld();
    if (pressNextPass_) {
        pressNextPass_ = false;
        down = true;
    } else if (in->pointerDown() && in->pointerUp()) {
        if (in->pointerHeld()) {
            // Released and pressed again within one frame: the release first, the press next pass.
            down = false;
            pressNextPass_ = true;
        } else {
            // A tap within one frame: down now, up on the next pass, so the press is seen.
            down = true;
        }
    }
    io.MouseDown[0] = down;
    io.MouseDown[1] = in->secondaryHeld();
}

void GuiSystem::BeginGui() {
    ImGui::SetCurrentContext(context_);
    framePictures_.clear();
    idUses_.clear();
    buttons_.clear();
    FeedInput();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##screen", nullptr, kScreenWindow);
    inPass_ = true;
}

void GuiSystem::EndGui() {
    if (!inPass_) return;
    ImGui::SetCurrentContext(context_);
    ImGui::End();
    if (options_.buildDrawData)
        ImGui::Render();
    else
        ImGui::EndFrame();
    inPass_ = false;
    lastButtons_.swap(buttons_);
}

bool GuiSystem::Usable(const GuiRect& r, const char* what) {
    if (!inPass_) {
        if (!warnedOutsidePass_)
            Log::Warning(std::string("Gui::") + what +
                         " called outside the GUI pass draws nothing");
        warnedOutsidePass_ = true;
        return false;
    }
    ImGui::SetCurrentContext(context_);
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0.0f && r.height > 0.0f;
}

bool GuiSystem::DoButton(const GuiRect& r, std::string_view text,
                         const std::shared_ptr<Picture>& picture, bool isPicture,
                         const GuiStyle& style) {
    std::string label = isPicture ? (picture ? picture->name() : std::string()) : std::string(text);
    if (!Usable(r, "Button")) return false;
    // The same face at the same place is the same button from pass to pass.
    std::string id = label + "##" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                     std::to_string(r.width) + "," + std::to_string(r.height);
    id += "#" + std::to_string(idUses_[id]++);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    bool pressed = ImGui::InvisibleButton(id.c_str(), ImVec2(r.width, r.height));
    bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
    buttons_.push_back({label, r});

    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
    if (style.background)
        draw->AddRectFilled(
            lo, hi, ToImColor(active ? style.activeBackgroundColor : style.backgroundColor), 3.0f);
    if (style.frame) draw->AddRect(lo, hi, ToImColor(style.frameColor), 3.0f);
    if (picture) {
        framePictures_.push_back(picture);
        draw->AddImage(reinterpret_cast<ImTextureID>(picture.get()), lo, hi);
    }
    if (!isPicture && !text.empty()) {
        Color c = active && style.activeTextColor   ? *style.activeTextColor
                  : hovered && style.hoverTextColor ? *style.hoverTextColor
                                                    : style.textColor;
        GuiStyle s = style;
        s.textColor = c;
        DoLabel(r, text, s);
    }
    return pressed;
}

void GuiSystem::DoLabel(const GuiRect& r, std::string_view text, const GuiStyle& style) {
    if (!Usable(r, "Label") || text.empty()) return;
    GuiFonts& fonts = GuiFonts::Shared(options_.regularFont, options_.boldFont);
    ImFont* font = style.bold ? fonts.bold() : fonts.regular();
    float size = style.fontSize > 0.0f ? style.fontSize : defaultFontSize;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (style.clip)
        draw->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), true);
    draw->AddText(font, size, Aligned(r, extent, style.alignment), ToImColor(style.textColor),
                  begin, end);
    if (style.clip) draw->PopClipRect();
}

GuiSystem& AddGuiSystem(App& app, GuiSystem::Options options) {
    if (GuiSystem* existing = app.GetSystem<GuiSystem>()) return *existing;
    return app.AddSystem<GuiSystem>(std::move(options));
}

}  // namespace engine
