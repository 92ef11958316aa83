/*
 * Carries out the classic main menu's buttons: starting play, opening the build scene and store
 * pages, switching sound, and showing achievements or the leaderboard. Apart from the sound
 * button's picture it keeps its results outside the object, in the settings, the audio listener
 * and platform services. Each button action stands alone, with no required order between them.
 */
#include "game/classic/uiObject.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/PublisherSettings.h"

namespace game {

void uiObject::OnFirstFrame() {
    engine::app().settings().SetInt(kSnowingKey, 0);
}

void uiObject::OnAppQuit() {
    engine::app().settings().SetInt(kShowInterstitialAdKey, 1);
}

void uiObject::play() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // score::LevelCompleted sets this key when "Level0" is won; from then on play opens the level
    // selection instead of the first level.
    if (engine::app().settings().GetInt("Level1") != 0)
        manager->LoadLevel(Constants::LEVEL_SELECT_INDEX);
    else
        manager->LoadLevel(Constants::FIRST_LEVEL_INDEX);
}

void uiObject::build() {
    engine::app().LoadScene(std::string_view(kBuildSceneName));
}

// The name is a key into the publisher settings, and an empty address there opens nothing.
void uiObject::OpenStorePage(const char* storeName) {
    const std::string& address = PublisherSettings::Current().StoreAddress(storeName);
    if (address.empty()) {
        engine::Log::Warning(std::string("No store address for ") + storeName);
        return;
    }
    engine::app().services().OpenUrl(address);
}

void uiObject::getOrvel() {
    OpenStorePage("GetOrvel");
}
void uiObject::getKelbo() {
    OpenStorePage("GetKelbo");
}
void uiObject::getWendrix() {
    OpenStorePage("GetWendrix");
}
void uiObject::getPlimo() {
    OpenStorePage("GetPlimo");
}

void uiObject::soundOnOff() {
    // Only a volume of exactly 1 counts as on; at 0.5, a press raises it to 1.
    const bool on = engine::AudioListener::volume() == 1.0f;
    engine::AudioListener::SetVolume(on ? 0.0f : 1.0f);
    // `on` holds the state before the switch, so the picture shown is that of the new state.
    if (engine::Image* face = volumeButton.get()) face->picture = on ? soundOff : soundOn;
}

void uiObject::showAchivements() {
    engine::GameServices& services = engine::GameServices::Of(engine::app());
    if (services.IsSignedIn()) services.ShowAchievementsUI();
}

void uiObject::showLeaderboard() {
    engine::GameServices& services = engine::GameServices::Of(engine::app());
    if (services.IsSignedIn()) services.ShowLeaderboardUI();
}

}  // namespace game
