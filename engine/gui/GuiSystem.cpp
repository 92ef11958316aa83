/*
 * Runs the GUI pass and decides button presses from the engine's own pointer steps rather than
 * from ImGui's mouse. BeginGui empties the pass's lists, works out the scale and, when draw data
 * is wanted, opens a full-screen ImGui window. DoButton and DoLabel then turn GUI units into
 * pixels and draw there, and EndGui renders and swaps the lists. held_ carries which pointer holds
 * which button from one pass to the next, keyed by an id built from label and rectangle. Without a
 * context, presses are tracked all the same and only the drawing is skipped.
 */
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

// The window is just a surface to draw on: it has no decoration or fill, takes no focus when it
// appears and stays where BeginGui puts it.
constexpr ImGuiWindowFlags kScreenWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoScrollWithMouse;

ImVec2 Aligned(const GuiRect& r, ImVec2 size, GuiStyle::Align a) {
    float x = r.x + AnchorOffset(AnchorColumn(a), r.width, size.x);
    float y = r.y + AnchorOffset(AnchorRow(a), r.height, size.y);
    // Whole pixels keep the glyphs from being sampled between texels, which would blur them: an x
    // of 100.7 becomes 100.
    return {std::floor(x), std::floor(y)};
}

}  // namespace

GuiSystem::GuiSystem(Options options) : options_(std::move(options)) {
    if (!options_.buildDrawData) return;  // nothing draws: buttons and sizes need no ImGui frame
    GuiFonts& fonts = GuiFonts::Shared(options_.regularFont, options_.boldFont);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The context borrows the shared atlas and does not own it, so destroying the context leaves
    // the fonts for others.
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
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    // Restored only if it is another context; otherwise ImGui would be left pointing at the one
    // just destroyed.
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

GuiSystem* GuiSystem::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<GuiSystem>() : nullptr;
}

ImDrawData* GuiSystem::drawData() const {
    if (!options_.buildDrawData) return nullptr;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // ImGui answers for the current context, so this one is swapped in for the query and the
    // caller's is put back. The result is null until the first Render, and again between NewFrame
    // and the next Render.
    ImGui::SetCurrentContext(context_);
    ImDrawData* d = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    return d;
}

void GuiSystem::FeedInput() {
    const Screen& screen = App::Current().screen();
    const ImVec2 display(float(std::max(screen.width, 1)), float(std::max(screen.height, 1)));
    const Vec2 reference = options_.referenceResolution;
    // Worked out before the context check, since headless presses need it too. With the default
    // reference, a 1920 x 1440 screen gives min(1.5, 2) = 1.5.
    scale_ = 1.0f;
    if (reference.x > 0.0f && reference.y > 0.0f)
        scale_ = std::min(display.x / reference.x, display.y / reference.y);
    // Written as a negation so that NaN is caught as well. screenSize divides by this value, so it
    // must stay positive and finite.
    if (!(scale_ > 0.0f) || !std::isfinite(scale_)) scale_ = 1.0f;
    if (!context_) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = display;
    float dt = App::Current().time().unscaledDeltaTime;
    // ImGui does not accept a frame without elapsed time, so a paused or broken clock is replaced
    // by a sixtieth of a second.
    io.DeltaTime = dt > 0.0f && std::isfinite(dt) ? dt : 1.0f / 60.0f;
    // Buttons take their presses from the pointers themselves (PressedBy); ImGui sees none.
    io.MouseDown[0] = io.MouseDown[1] = false;
    // ImGui's own marker for "no mouse", so nothing counts as hovered on its side.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

Vec2 GuiSystem::screenSize() const {
    const Screen& s = App::Current().screen();
    // Uses the scale of the latest BeginGui: 1920 x 1440 at 1.5 is 1280 x 960 units.
    return Vec2(float(std::max(s.width, 1)), float(std::max(s.height, 1))) / scale_;
}

GuiRect GuiSystem::ToPixels(const GuiRect& r) const {
    return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

// Replays the frame's steps for one button, starting from the pointers that held it at the end of
// the last pass. A finger that goes down on it in one pass is stored in heldNext_, becomes part of
// held_ at EndGui, and its release inside the rectangle in a later pass returns true.
bool GuiSystem::PressedBy(const std::string& id, const GuiRect& pixels, bool& held) {
    held = false;
    const Input* in = Input::Get();
    if (!in) return false;
    const float height = float(App::Current().screen().height);
    // Input counts y up from the bottom and rectangles count it down from the top: on a 720 pixel
    // screen, y 700 is tested as 20.
    auto inside = [&](Vec2 p) { return pixels.Contains(p.x, height - p.y); };
    std::map<int, bool> holding;  // the pointers that hold this button, as the steps go
    for (const auto& [pointer, button] : held_)
        if (button == id) holding[pointer] = true;
    bool pressed = false;
    for (const PointerStep& step : in->pointerSteps()) {
        // A pointer seen for the first time starts as false, so a release whose press began
        // elsewhere does nothing.
        bool& h = holding[step.pointerId];
        if (step.type == PointerStep::Type::Down) {
            h = inside(step.position);
        } else if (step.type == PointerStep::Type::Up) {
            // Once true it stays true, so a click followed by a new press in the same frame
            // reports the click and still ends up held.
            pressed = pressed || (h && inside(step.position));
            h = false;
        }
    }
    for (const auto& [pointer, h] : holding)
        if (h) {
            // Moves are ignored above, so a pointer that slides off keeps its hold and can come
            // back before letting go.
            heldNext_[pointer] = id;
            held = true;
        }
    return pressed;
}

void GuiSystem::BeginGui() {
    // The last draw data refers to these pictures by raw pointer, so they are let go here and not
    // in EndGui.
    framePictures_.clear();
    idUses_.clear();
    buttons_.clear();
    heldNext_.clear();
    inPass_ = true;
    // Must come before FeedInput, which writes to the current context's IO; NewFrame then reads
    // the display size and time step set there.
    if (context_) ImGui::SetCurrentContext(context_);
    FeedInput();
    if (!context_) return;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##screen", nullptr, kScreenWindow);
}

void GuiSystem::EndGui() {
    if (!inPass_) return;
    if (context_) {
        ImGui::SetCurrentContext(context_);
        ImGui::End();
        ImGui::Render();
    }
    inPass_ = false;
    // The finished list becomes readable through buttons(); the older one is left in buttons_ for
    // BeginGui to clear.
    lastButtons_.swap(buttons_);
    held_.swap(heldNext_);  // a button that was not drawn lets go of its pointers
}

// Gate for both buttons and labels. It also makes this context current, which the drawing after it
// relies on. The warning is logged once per system, not once per call.
bool GuiSystem::Usable(const GuiRect& r, const char* what) {
    if (!inPass_) {
        if (!warnedOutsidePass_)
            Log::Warning(std::string("Gui::") + what +
                         " called outside the GUI pass draws nothing");
        warnedOutsidePass_ = true;
        return false;
    }
    if (context_) ImGui::SetCurrentContext(context_);
    // Empty, negative, infinite or NaN rectangles are refused quietly; a refused button is not
    // listed and loses its hold.
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0.0f && r.height > 0.0f;
}

bool GuiSystem::DoButton(const GuiRect& units, std::string_view text,
                         const std::shared_ptr<Picture>& picture, bool isPicture,
                         const GuiStyle& style, std::string_view caption) {
    std::string label = isPicture ? (picture ? picture->name() : std::string()) : std::string(text);
    if (!Usable(units, "Button")) return false;
    // The same face at the same place is the same button from pass to pass.
    std::string id = label + "##" + std::to_string(units.x) + "," + std::to_string(units.y) + "," +
                     std::to_string(units.width) + "," + std::to_string(units.height);
    // Twins with the same label and rectangle are told apart by drawing order, the first ending in
    // #0 and the second in #1. A button that moves or changes its label gets a new id and so drops
    // a press in progress.
    id += "#" + std::to_string(idUses_[id]++);
    const GuiRect r = ToPixels(units);
    bool active = false;
    const bool pressed = PressedBy(id, r, active);
    const Input* in = Input::Get();
    const float screenHeight = float(App::Current().screen().height);
    const bool hovered =
        in && r.Contains(in->pointerPosition().x, screenHeight - in->pointerPosition().y);
    buttons_.push_back({label, r});
    if (!context_) return pressed;

    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
    if (style.background) {
        const ImU32 tint = ToImColor(active ? style.activeBackgroundColor : style.backgroundColor);
        if (style.backgroundPicture) {
            // The draw data stores just the raw pointer; this reference keeps the picture alive
            // until the next pass.
            framePictures_.push_back(style.backgroundPicture);
            draw->AddImage(reinterpret_cast<ImTextureID>(style.backgroundPicture.get()), lo, hi,
                           ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), tint);
        } else {
            draw->AddRectFilled(lo, hi, tint, 3.0f * scale_);
        }
    }
    if (style.frame) draw->AddRect(lo, hi, ToImColor(style.frameColor), 3.0f * scale_);
    // Pressed wins over hovered. A pressed button without an active colour still takes the hover
    // colour if the primary pointer is over it.
    Color c = active && style.activeTextColor   ? *style.activeTextColor
              : hovered && style.hoverTextColor ? *style.hoverTextColor
                                                : style.textColor;
    GuiStyle s = style;
    s.textColor = c;
    if (picture) {
        framePictures_.push_back(picture);
        // With a caption the picture keeps the top square and the words go under it.
        const float side = caption.empty() ? r.height : std::min(r.width, r.height);
        const ImVec2 at(r.x + (r.width - std::min(r.width, side)) * 0.5f, r.y);
        const ImVec2 to = caption.empty() ? hi : ImVec2(at.x + std::min(r.width, side), r.y + side);
        // A held picture button sinks a little, so that a finger on it sees it taken.
        const float sink = active ? 2.0f * scale_ : 0.0f;
        draw->AddImage(reinterpret_cast<ImTextureID>(picture.get()), ImVec2(at.x, at.y + sink),
                       ImVec2(to.x, to.y + sink));
    }
    if (!caption.empty()) {
        // In a 100 x 140 pixel button the side is 100, which leaves the lower 40 pixels for the
        // caption.
        const float side = std::min(r.width, r.height);
        s.alignment = GuiStyle::Align::MiddleCenter;
        s.clip = false;
        DrawText({r.x, r.y + side, r.width, r.height - side}, caption, s);
    }
    // Tests isPicture rather than the pointer, so a button whose picture is missing does not fall
    // back to text.
    if (!isPicture && !text.empty()) DrawText(r, text, s);
    return pressed;
}

Vec2 GuiSystem::TextSize(std::string_view text, const GuiStyle& style) const {
    GuiFonts& fonts = GuiFonts::Shared(options_.regularFont, options_.boldFont);
    ImFont* font = style.bold ? fonts.bold() : fonts.regular();
    // The scale is left out on purpose of units: measuring at the unscaled size gives GUI units.
    // FLT_MAX means no wrapping.
    float size = style.fontSize > 0.0f ? style.fontSize : defaultFontSize;
    ImVec2 extent =
        font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {extent.x, extent.y};
}

void GuiSystem::DoLabel(const GuiRect& units, std::string_view text, const GuiStyle& style) {
    // Usable runs first, so even an empty label outside the pass gives the warning.
    if (!Usable(units, "Label") || text.empty()) return;
    DrawText(ToPixels(units), text, style);
}

void GuiSystem::DrawText(const GuiRect& r, std::string_view text, const GuiStyle& style) {
    if (!context_) return;
    GuiFonts& fonts = GuiFonts::Shared(options_.regularFont, options_.boldFont);
    ImFont* font = style.bold ? fonts.bold() : fonts.regular();
    // The rectangle is already in pixels but the font size is in GUI units, so it is scaled here:
    // 16 at scale 1.5 draws at 24.
    float size = (style.fontSize > 0.0f ? style.fontSize : defaultFontSize) * scale_;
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
    // A second call returns the existing system unchanged, and the options passed to it are
    // ignored.
    if (GuiSystem* existing = app.GetSystem<GuiSystem>()) return *existing;
    return app.AddSystem<GuiSystem>(std::move(options));
}

}  // namespace engine
