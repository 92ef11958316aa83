#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"

namespace game {

// The classic main menu: its operations are bound to the menu's buttons. Play goes through the
// game manager so that the level in play is known to the level-end dialog.
class uiObject : public engine::Behaviour {
public:
    static constexpr const char* kSnowingKey = "snowing";
    static constexpr const char* kShowInterstitialAdKey = "showInterstitialAd";
    static constexpr const char* kBuildSceneName = "Build Scene";

    std::shared_ptr<engine::Picture> soundOn;   // the sound button's face while sound is on
    std::shared_ptr<engine::Picture> soundOff;  // and while it is off
    engine::Ref<engine::Image> volumeButton;
    bool muteOn = false;

    void OnFirstFrame() override;
    void OnAppQuit() override;

    void play();
    void build();
    void getOrvel();
    void getKelbo();
    void getWendrix();
    void getPlimo();
    void soundOnOff();
    void showAchivements();
    void showLeaderboard();

private:
    static void OpenStorePage(const char* storeName);
};

}  // namespace game
