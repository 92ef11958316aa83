/*
 * Draws one building, one sky and one ground for the menu at its first frame.
 */
#include "game/menu/MenuRandomizer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

namespace {
// The count must not be zero, so callers test their list first. Range is relied on to leave out
// its upper bound: 3 entries give 0, 1 or 2.
int Pick(size_t count) {
    return engine::Random::Range(0, static_cast<int>(count));
}
}  // namespace

void MenuRandomizer::OnFirstFrame() {
    if (!m_skyRenderer || !m_groundRenderer)
        engine::Log::Warning("Menu randomizer: the sky or ground renderer is not set");
    // Three draws in a fixed order, so that a seeded run repeats itself.
    if (!m_buildingArray.empty())
        if (engine::Entity* building =
                m_buildingArray[static_cast<size_t>(Pick(m_buildingArray.size()))].get())
            building->SetActive(true);
    if (!m_skyMaterialArray.empty()) {
        // The draw is made even without a sky renderer, so that the ground's draw stays the same.
        auto& material = m_skyMaterialArray[static_cast<size_t>(Pick(m_skyMaterialArray.size()))];
        if (m_skyRenderer) m_skyRenderer->SetMaterial(material);
    }
    if (!m_groundMaterialArray.empty()) {
        auto& material =
            m_groundMaterialArray[static_cast<size_t>(Pick(m_groundMaterialArray.size()))];
        if (m_groundRenderer) m_groundRenderer->SetMaterial(material);
    }
}

}  // namespace game
