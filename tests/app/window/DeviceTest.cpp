// The sound device and touch input of the window app.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "WindowTest.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetFactory.h"

namespace tests::window {
namespace {

// A window on one quiet scene, with SDL asked for the given audio driver while it opens.
class DeviceWindow : public WindowTest {
protected:
    std::string OpenWithAudioDriver(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        game::window::WindowApp::Config config;
        config.dataDir = data_.str();
        config.vsync = false;
        config.registerScenes = [](engine::App& a) { a.AddScene("Quiet", [](engine::Scene&) {}); };
        std::string error;
        win_ = game::window::WindowApp::Open(config, error);
        ::unsetenv("SDL_AUDIODRIVER");
        return error;
    }
};

TEST_F(DeviceWindow, TheWindowPlaysThroughTheSdlAudioDevice) {
    // SDL's dummy driver stands in for a sound card: a real device thread that pulls the mix.
    std::string error = OpenWithAudioDriver("dummy");
    ASSERT_TRUE(win_) << error;
    engine::AudioSystem& audio = engine::AudioSystem::Of(app());
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_STREQ(audio.backendName(), "SDL audio device");
    app().LoadScene(0);
    auto* device = dynamic_cast<engine::SdlAudioBackend*>(&audio.backend());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(RunUntil([&] { return device->callbacks() > 0; }, 300))
        << "the device never asked for sound";
}

TEST_F(DeviceWindow, WithoutASoundDeviceTheGameRunsSilent) {
    std::string error = OpenWithAudioDriver("no-such-driver");
    ASSERT_TRUE(win_) << error;
    EXPECT_FALSE(engine::AudioSystem::Of(app()).deviceOpen());
    app().LoadScene(0);
    Run(3);
    EXPECT_TRUE(app().running());
}

TEST_F(DeviceWindow, EveryFingerPressesTheButtonItWentDownOn) {
    int clicks = 0;
    Open([&clicks](engine::App& a) {
        a.AddScene("Touch", [&clicks](engine::Scene& s) {
            engine::Entity& canvas = engine::widgets::CreateCanvas(s, "Canvas");
            auto& b =
                *engine::widgets::CreateButton(canvas.transform(), "Button", "", engine::Vec2(0.0f),
                                               engine::Vec2(300.0f, 200.0f))
                     .GetComponent<engine::Button>();
            b.onClick.Add([&clicks] { ++clicks; });
        });
    });
    app().LoadScene(0);
    Run(2);
    auto finger = [&](Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        win_->HandleEvent(e);
        Run(2);
    };
    // A first finger held off the button does not stop a second one from tapping it.
    finger(SDL_FINGERDOWN, 0.05f, 0.05f, 1);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2);
    finger(SDL_FINGERUP, 0.5f, 0.5f, 2);
    EXPECT_EQ(clicks, 1);
    // A finger that went down off the button and comes up on it is no click.
    finger(SDL_FINGERMOTION, 0.5f, 0.5f, 1);
    finger(SDL_FINGERUP, 0.5f, 0.5f, 1);
    EXPECT_EQ(clicks, 1);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, 4);
    finger(SDL_FINGERUP, 0.5f, 0.5f, 4);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tests::window
