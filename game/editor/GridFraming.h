#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

// Frames the grid in the part of the screen that the editor's panels leave free, on every
// screen shape: the camera's lens is shifted so that the point it looks at shows at the middle
// of that part, and when the editor opens, or the screen changes shape, the camera moves along
// its line of sight until the whole grid fits inside it. Once the building is finished the
// panels are gone and the lens is centred again.
class GridFraming : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;  // the panels' canvas, whose units the margins are in
    engine::Vec3 target{0.0f};           // the point the camera looks at
    engine::Bounds grid;                 // what must show
    // The panels' depth from each edge of the canvas, in canvas units.
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;

    void OnFirstFrame() override { Frame(true); }
    void OnFrame() override { Frame(false); }

    // The free part of the screen, in pixels from the bottom-left corner.
    engine::Vec4 FreeArea(const engine::Screen& screen) const;

private:
    void Frame(bool fit);
    void FitDistance(engine::Camera& lens, engine::Vec4 area);

    engine::Screen framed_{0, 0};  // the screen the distance was last fitted to
};

}  // namespace game
