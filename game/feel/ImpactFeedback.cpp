/*
 * Turns a body's contact starts into calls of GameFeel::Impact, dropping those too slow, those the
 * other body reports and those too soon after the last report.
 */
#include "game/feel/ImpactFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Tags.h"
#include "game/feel/GameFeel.h"

namespace game {

// Speeds up to kMinSpeed give 0.15 and speeds of 10 or more give 1; 5.6 gives t = 0.5 and a gain
// of about 0.75.
float ImpactGain(float speed) {
    float t = std::clamp((speed - ImpactFeedback::kMinSpeed) / (10.0f - ImpactFeedback::kMinSpeed),
                         0.0f, 1.0f);
    // Loudness is heard roughly as the square root of the energy.
    return 0.15f + 0.85f * std::sqrt(t);
}

void ImpactFeedback::OnContactStart(const engine::Contact& contact) {
    float speed = glm::length(contact.relativeVelocity);
    if (std::isnan(speed) || speed < kMinSpeed) return;
    engine::Entity* other = contact.entity.get();
    if (other && other->GetComponent<ImpactFeedback>() && other->id().index < entity().id().index)
        return;
    double now = engine::app().time().time;
    // The negative start value lets the first report through; a contact dropped here leaves
    // lastReport_ alone, so it does not lengthen the quiet.
    if (lastReport_ >= 0.0 && now - lastReport_ < kQuietSeconds) return;
    lastReport_ = now;
    engine::Rigidbody* body = contact.rigidbody.get();
    bool onGround = !body || body->isKinematic();
    engine::Vec3 at =
        contact.points.empty() ? entity().transform().position() : contact.points.front().point;
    if (GameFeel* feel = engine::app().GetSystem<GameFeel>())
        feel->Impact(at, speed, onGround,
                     entity().tag() == tags::kBall || (other && other->tag() == tags::kBall));
}

}  // namespace game
