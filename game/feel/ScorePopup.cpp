#include "game/feel/ScorePopup.h"

#include <algorithm>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/ui/Text.h"

namespace game {

void ScorePopup::Add(int more) {
    points += more;
    age_ = std::min(age_, kSeconds * 0.25f);
    if (auto* text = entity().GetComponent<engine::Text>())
        text->text = "+" + std::to_string(points);
}

void ScorePopup::OnFrame() {
    // Real time: a score made as the game pauses still clears away.
    float dt = engine::app().time().unscaledDeltaTime;
    age_ += dt;
    if (age_ >= kSeconds) {
        engine::Destroy(entity());
        return;
    }
    engine::Transform& t = entity().transform();
    // Quick at first, slowing as it goes.
    float step = kRise * 2.0f * (1.0f - age_ / kSeconds) / kSeconds * dt;
    t.SetPosition(t.position() + engine::Vec3(0.0f, step, 0.0f));
    if (auto* text = entity().GetComponent<engine::Text>())
        text->color.a = std::clamp(2.0f * (1.0f - age_ / kSeconds), 0.0f, 1.0f);
}

}  // namespace game
