/*
 * Keeps the class-wide result flags of the classic level and stores progress when it is won.
 * Opening a scene finds the result texts, clears the flags and records the running score, from
 * which RoundPoints() measures the round. ClassicRound then raises the flags, which wake the
 * waiting routines, and calls LevelCompleted() on a win.
 */
#include "game/classic/score.h"

#include <charconv>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/classic/pointsystem.h"

namespace game {

void score::OnCreate() {
    engine::App& app = engine::app();
    if (!levelWonTextObject) levelWonTextObject = app.Find(kWonTextName);
    if (!levelLoseTextObject) levelLoseTextObject = app.Find(kLoseTextName);
    if (!levelWonText)
        if (engine::Entity* e = app.Find(kWonTextName))
            levelWonText = e->GetComponent<engine::Text>();
    if (!levelLoseText)
        if (engine::Entity* e = app.Find(kLoseTextName))
            levelLoseText = e->GetComponent<engine::Text>();
    // Static flags outlive a scene load; left raised, they would end the next round at once.
    bolumBitti = false;
    bolumKaybedildi = false;
    bolumTamamenBitti = false;
    // pointsystem::point keeps growing over the run: opened at 420 and now at 546, the round has
    // 126 points.
    pointAtOpen = pointsystem::point;
}

int score::RoundPoints() {
    return pointsystem::point - pointAtOpen;
}

// "Level12" gives 12. "Level", "Level3b", "Level-2" and a number too large for an int all give -1.
int score::LevelNumberOf(const std::string& sceneName) {
    static constexpr std::string_view kPrefix = "Level";
    if (sceneName.size() <= kPrefix.size() || sceneName.compare(0, kPrefix.size(), kPrefix) != 0)
        return -1;
    const char* first = sceneName.data() + kPrefix.size();
    const char* last = sceneName.data() + sceneName.size();
    int n = -1;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || n < 0) return -1;
    return n;
}

void score::LevelCompleted() {
    engine::Settings& settings = engine::app().settings();
    const std::string scene = engine::app().activeScene().name();
    const int n = LevelNumberOf(scene);
    // A key made from a name without a number would unlock or overwrite some other entry.
    if (n < 0 || n == std::numeric_limits<int>::max()) {
        engine::Log::Info("Scene \"" + scene +
                          "\" is not a numbered level: no level progress is stored");
        return;
    }
    // Winning "Level4" sets "Level5" to 1 and keeps the best score under "Level4score".
    settings.SetInt("Level" + std::to_string(n + 1), 1);
    const std::string bestKey = scene + "score";
    if (pointsystem::point > settings.GetInt(bestKey)) settings.SetInt(bestKey, pointsystem::point);
}

engine::Routine score::WaitForWin() {
    co_await engine::WaitUntil([] { return bolumBitti && bolumTamamenBitti; });
}

engine::Routine score::WaitForLose() {
    // The flag is static, so the condition needs no capture and does not depend on this object.
    co_await engine::WaitUntil([] { return bolumKaybedildi; });
    if (engine::Entity* e = levelLoseTextObject.get()) e->SetActive(true);
    if (engine::Text* text = levelLoseText.get()) text->text = kLoseMessage;
}

void score::ResetClassState() {
    bolumBitti = bolumTamamenBitti = bolumKaybedildi = false;
    maxScore = 0.0f;
    levelEndCounter = 0;
    pointAtOpen = 0;
}

}  // namespace game
