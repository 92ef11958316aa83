/*
 * Keeps the camera's target in the middle of the free screen area and the grid within it. Each
 * frame Frame takes the area from FreeArea and sets the lens shift; FitDistance runs only on the
 * first frame or when the screen's size changes. The shift must be set before the fit, which tests
 * the grid's corners as they project through the lens.
 */
#include "game/editor/GridFraming.h"

#include "engine/core/App.h"
#include "game/editor/UIHandler.h"

namespace game {

namespace {

bool Inside(engine::Vec3 s, engine::Vec4 area) {
    // The area holds left, bottom, right and top in x, y, z and w. A corner behind the camera can
    // still project into it, so the depth is tested too.
    return s.z > 0.0f && s.x >= area.x && s.y >= area.y && s.x <= area.z && s.y <= area.w;
}

}  // namespace

engine::Vec4 GridFraming::FreeArea(const engine::Screen& screen) const {
    engine::Rect whole{0.0f, 0.0f, float(screen.width), float(screen.height)};
    float scale = 1.0f;
    if (const engine::Canvas* c = canvas.get()) {
        whole = c->AreaFor(screen);
        scale = c->ScaleFactorFor(screen);
    }
    // Margins are scaled to pixels: a left margin of 100 at a scale factor of 2 takes 200 pixels.
    return {whole.x + left * scale, whole.y + bottom * scale, whole.x + whole.width - right * scale,
            whole.y + whole.height - top * scale};
}

void GridFraming::Frame(bool fit) {
    engine::Camera* lens = camera.get();
    if (!lens) return;
    if (UIHandler::buildFinished) {
        // The panels are gone: the building stands at the middle, under the cannon's crosshair.
        lens->lensShift = engine::Vec2(0.0f);
        return;
    }
    const engine::Screen& screen = engine::app().screen();
    const engine::Vec4 area = FreeArea(screen);
    // When the margins leave no room, the last framing stays.
    if (area.z <= area.x || area.w <= area.y) return;
    const engine::Vec2 size(float(std::max(screen.width, 1)), float(std::max(screen.height, 1)));
    const engine::Vec2 middle((area.x + area.z) * 0.5f, (area.y + area.w) * 0.5f);
    // Turns pixels into the range -1 to 1: a middle at 700 of 1000 pixels gives 0.4.
    lens->lensShift = middle / size * 2.0f - 1.0f;
    if (fit || screen.width != framed_.width || screen.height != framed_.height) {
        framed_ = screen;
        FitDistance(*lens, area);
    }
}

// The nearest distance along the line of sight, between a tenth and ten times the present one,
// at which every corner of the grid shows inside the area.
void GridFraming::FitDistance(engine::Camera& lens, engine::Vec4 area) {
    engine::Transform& t = lens.transform();
    t.LookAt(target);
    const engine::Vec3 away = t.position() - target;
    const float now = glm::length(away);
    // With the camera on the target there is no direction to move along.
    if (now < 1e-4f) return;
    const engine::Vec3 direction = away / now;
    // Each test moves the camera, so every way out from here on has to set the position again.
    auto fits = [&](float distance) {
        t.SetPosition(target + direction * distance);
        for (int c = 0; c < 8; ++c) {
            const engine::Vec3 corner(c & 1 ? grid.max().x : grid.min().x,
                                      c & 2 ? grid.max().y : grid.min().y,
                                      c & 4 ? grid.max().z : grid.min().z);
            if (!Inside(lens.WorldToScreenPoint(corner), area)) return false;
        }
        return true;
    };
    float nearer = 0.1f * now, farther = 10.0f * now;
    if (!fits(farther)) {
        t.SetPosition(target + direction * now);
        return;
    }
    // Halves the range 40 times while `farther` remains a distance that was seen to fit, which is
    // why it is the one used at the end.
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (nearer + farther);
        (fits(mid) ? farther : nearer) = mid;
    }
    t.SetPosition(target + direction * farther);
}

}  // namespace game
