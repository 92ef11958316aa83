// The game's feedback, heard on the silent output: impacts, their limit, the music; and the shake.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include <set>
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/drive/DriveParser.h"
#include "engine/drive/DriveRunner.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AdManager.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "game/core/Tags.h"
#include "game/feel/GameFeel.h"
#include "game/feel/ImpactFeedback.h"
#include "game/feel/Particle.h"
#include "game/feel/ScorePopup.h"
#include "game/play/GameController.h"
#include "game/play/cameraMovement.h"
#include "game/scenes/BuildList.h"
#include "support/TempDir.h"

namespace {

using engine::Vec3;

class GameFeelTest : public ::testing::Test {
protected:
    GameFeelTest() {
        engine::Log::SetEcho(false);
        game::GameManager::ResetClassState();
        game::AdManager::ResetClassState();
        game::InputService::ResetClassState();
        game::cameraMovement::ResetClassState();
    }
    void Start() {
        app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 1});
        engine::AddPlatform(*app);
        feel = &app->AddSystem<game::GameFeel>(*app);
    }
    engine::AudioSystem& audio() { return engine::AudioSystem::Of(*app); }
    std::vector<engine::AudioSystem::Started> StartedIn(const std::string& group) {
        std::vector<engine::AudioSystem::Started> out;
        for (const auto& s : audio().started())
            if (s.source == group) out.push_back(s);
        return out;
    }

    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
    game::GameFeel* feel = nullptr;
};

// A block dropped onto a static field from each height: the landing's sound is louder the
// faster the block came down.
TEST_F(GameFeelTest, ALandingSoundsLouderTheFasterTheBlockFell) {
    std::vector<float> gains;
    for (float height : {0.4f, 1.5f, 5.0f}) {
        Start();
        app->AddScene("Drop", [height](engine::Scene& s) {
            engine::Entity& land = s.CreateEntity("Land");
            engine::AddPrimitiveComponents(land, engine::PrimitiveType::Cube);
            land.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
            land.transform().SetLocalScale(Vec3(20.0f, 1.0f, 20.0f));
            engine::Entity& block = s.CreateEntity("Block");
            engine::AddPrimitiveComponents(block, engine::PrimitiveType::Cube);
            block.SetTag(game::tags::kBlock);
            block.transform().SetPosition(Vec3(0.0f, 0.5f + height, 0.0f));
            block.AddComponent<engine::Rigidbody>();
        });
        app->LoadScene("Drop");
        for (int i = 0; i < 120 && StartedIn("impacts").empty(); ++i) app->RunFrames(1);
        auto impacts = StartedIn("impacts");
        ASSERT_FALSE(impacts.empty()) << "from " << height;
        EXPECT_EQ(impacts[0].clip, "block_land");
        gains.push_back(impacts[0].volume);
        EXPECT_FALSE(app->FindAll<game::Particle>().empty()) << "no dust from " << height;
        app.reset();
    }
    EXPECT_LT(gains[0], gains[1]);
    EXPECT_LT(gains[1], gains[2]);
    EXPECT_LE(gains[2], 1.0f);
}

TEST_F(GameFeelTest, ImpactGainRisesWithSpeedWithinItsRange) {
    float previous = 0.0f;
    for (float speed : {1.2f, 2.0f, 4.0f, 7.0f, 10.0f}) {
        float g = game::ImpactGain(speed);
        EXPECT_GT(g, previous) << speed;
        previous = g;
    }
    EXPECT_FLOAT_EQ(game::ImpactGain(10.0f), 1.0f);
    EXPECT_FLOAT_EQ(game::ImpactGain(50.0f), 1.0f);
    EXPECT_GT(game::ImpactGain(1.2f), 0.0f);
}

// A collapse makes many impacts in one frame: only so many sound at once, and room comes back
// as they end.
TEST_F(GameFeelTest, NoMoreImpactsSoundAtOnceThanTheLimit) {
    Start();
    for (int i = 0; i < 10; ++i) feel->Impact(Vec3(0.0f), 8.0f, false, false);
    EXPECT_EQ(audio().GroupVoiceCount("impacts"), game::GameFeel::kMaxImpactVoices);
    EXPECT_EQ(StartedIn("impacts").size(), game::GameFeel::kMaxImpactVoices);
    app->RunFrames(30);  // the knock lasts 0.22 s
    EXPECT_EQ(audio().GroupVoiceCount("impacts"), 0u);
    feel->Impact(Vec3(0.0f), 8.0f, true, false);
    EXPECT_EQ(audio().GroupVoiceCount("impacts"), 1u);
}

// A ball rolling on the field rumbles, louder the faster it rolls; a ball at rest or in the air
// does not.
TEST_F(GameFeelTest, ARollingBallRumblesWithItsSpeed) {
    Start();
    app->AddScene("Roll", [](engine::Scene& s) {
        engine::Entity& land = s.CreateEntity("Land");
        engine::AddPrimitiveComponents(land, engine::PrimitiveType::Cube);
        land.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        land.transform().SetLocalScale(Vec3(200.0f, 1.0f, 200.0f));
        engine::Entity& ball = s.CreateEntity("Ball");
        engine::AddPrimitiveComponents(ball, engine::PrimitiveType::Sphere);
        ball.SetTag(game::tags::kBall);
        ball.transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));
        ball.AddComponent<engine::Rigidbody>();
    });
    app->LoadScene("Roll");
    app->RunFrames(5);
    EXPECT_EQ(audio().GroupVoiceCount("roll"), 0u) << "a ball at rest is silent";
    auto* body = app->Find("Ball")->GetComponent<engine::Rigidbody>();
    std::vector<double> loudness;
    for (float speed : {3.0f, 8.0f}) {
        body->SetVelocity(Vec3(speed, 0.0f, 0.0f));
        app->RunFrames(3);
        ASSERT_EQ(audio().GroupVoiceCount("roll"), 1u) << "rolling at " << speed;
        std::vector<float> out(2 * 8192);
        audio().mixer().Mix(out.data(), 8192);
        double sum = 0.0;
        for (float v : out) sum += double(v) * v;
        loudness.push_back(sum);
    }
    EXPECT_GT(loudness[1], loudness[0] * 2.0);
    EXPECT_EQ(StartedIn("roll").size(), 1u) << "one rumble, its volume changed as it goes";
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    app->RunFrames(3);
    EXPECT_EQ(audio().GroupVoiceCount("roll"), 0u);
}

// Sees where the camera is while the frame is drawn.
struct CameraWatch : engine::AppSystem {
    std::vector<Vec3> seen;
    void Render() override {
        if (engine::Camera* c = engine::Camera::main()) seen.push_back(c->transform().position());
    }
};

TEST_F(GameFeelTest, AStrongBallHitShakesTheDrawnViewButNotTheGamesCamera) {
    Start();
    auto& watch = app->AddSystem<CameraWatch>();
    app->AddScene("View", [](engine::Scene& s) {
        engine::Entity& cam = s.CreateEntity("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    });
    app->LoadScene("View");
    app->RunFrames(1);
    feel->Impact(Vec3(0.0f), 5.0f, false, true);  // too soft
    EXPECT_FALSE(feel->shaking());
    feel->Impact(Vec3(0.0f), 14.0f, false, false);  // hard, but no ball in it
    EXPECT_FALSE(feel->shaking());
    feel->Impact(Vec3(0.0f), 14.0f, false, true);
    EXPECT_TRUE(feel->shaking());
    watch.seen.clear();
    app->RunFrames(5);
    ASSERT_EQ(watch.seen.size(), 5u);
    float moved = 0.0f;
    for (Vec3 p : watch.seen) moved = std::max(moved, glm::length(p - Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_GT(moved, 0.01f);
    EXPECT_EQ(engine::Camera::main()->transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    app->RunFrames(30);
    EXPECT_FALSE(feel->shaking());
}

// The game's own scenes: the menu starts its music, the volume setting scales what is heard, and
// a level changes the track without doubling it.
TEST_F(GameFeelTest, MusicStartsInTheMenuFollowsTheVolumeAndChangesInALevel) {
    app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 1});
    engine::AddPlatform(*app);
    game::RegisterScenes(*app);
    feel = app->GetSystem<game::GameFeel>();
    ASSERT_NE(feel, nullptr);
    app->LoadScene(0);
    for (int i = 0; i < 300 && app->activeScene().name() != "Menu"; ++i) app->RunFrames(1);
    ASSERT_EQ(app->activeScene().name(), "Menu");
    EXPECT_EQ(feel->music(), "music_menu");
    auto music = StartedIn("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_LT(music[0].volume, 0.5f) << "background music stays quiet";

    auto loudness = [&](float volume) {
        engine::AudioListener::SetVolume(volume);
        std::vector<float> out(2 * 4096);
        audio().mixer().Mix(out.data(), 4096);
        double sum = 0.0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    };
    double full = loudness(1.0f), quiet = loudness(0.25f), none = loudness(0.0f);
    EXPECT_GT(full, 0.005);
    EXPECT_NEAR(quiet / full, 0.25, 0.08);
    EXPECT_EQ(none, 0.0);
    engine::AudioListener::SetVolume(1.0f);

    app->LoadScene("Level1");
    app->RunFrames(2);
    EXPECT_EQ(feel->music(), "music_level");
    EXPECT_EQ(audio().GroupVoiceCount("music"), 1u);
}

// Through the game's own scenes as a finger plays them: the menu's button clicks, the charge
// rises while the shoot button is held and stops at the release, and a won level stings.
TEST_F(GameFeelTest, AClickTheChargeAndTheWinAreHeard) {
    app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 1});
    engine::AddPlatform(*app);
    game::RegisterScenes(*app);
    app->LoadScene(0);
    std::ostringstream out;
    engine::DriveRunner runner(*app, out);  // holds the pressed button between scripts
    auto run = [&](const char* script) {
        std::vector<std::string> errors;
        auto parsed = engine::ParseDriveScript(script, "feel", errors);
        ASSERT_TRUE(parsed) << (errors.empty() ? "" : errors.front());
        ASSERT_TRUE(runner.Run(*parsed).passed) << out.str();
    };
    ASSERT_NO_FATAL_FAILURE(run("frames 2\ntap PlayButton\nwait 0.5\nexpect-scene Level1\n"));
    ASSERT_FALSE(StartedIn("ui").empty());
    EXPECT_EQ(StartedIn("ui")[0].clip, "ui_click");

    ASSERT_NO_FATAL_FAILURE(run("press ShootButton\nwait 0.3\n"));
    EXPECT_EQ(audio().GroupVoiceCount("charge"), 1u);
    ASSERT_NO_FATAL_FAILURE(run("release ShootButton\nframes 2\n"));
    EXPECT_EQ(audio().GroupVoiceCount("charge"), 0u) << "the charge goes on after the release";
    EXPECT_TRUE(StartedIn("ui").size() == 1u) << "the shoot button does not click";

    auto controllers = app->FindAll<game::GameController>();
    ASSERT_EQ(controllers.size(), 1u);
    for (int i = 0; i < 100 && !controllers[0]->LevelEnd(); ++i)
        controllers[0]->OnScore.Invoke(game::Constants::SCORE_MULTIPLIER);
    ASSERT_TRUE(controllers[0]->LevelEnd());
    auto stings = StartedIn("sting");
    ASSERT_EQ(stings.size(), 1u);
    EXPECT_EQ(stings[0].clip, "win_sting");
}

}  // namespace

namespace {

// A collapse throws many bursts: the live pieces never pass the cap, and once they have settled
// and gone, new impacts throw pieces again.
TEST_F(GameFeelTest, DustAndSplintersStayWithinTheirCapAndComeBack) {
    Start();
    for (int i = 0; i < 40; ++i) feel->Impact(Vec3(0.0f, 0.0f, float(i)), 12.0f, i % 2 == 0, false);
    app->RunFrames(1);
    EXPECT_EQ(app->FindAll<game::Particle>().size(), game::GameFeel::kMaxParticles);
    app->RunFrames(90);  // a piece lives at most a second
    EXPECT_TRUE(app->FindAll<game::Particle>().empty());
    feel->Impact(Vec3(0.0f), 12.0f, true, false);
    app->RunFrames(1);
    EXPECT_FALSE(app->FindAll<game::Particle>().empty());
}

// A button made after the scene began (a dialog cloned from its template) clicks once when
// pressed.
TEST_F(GameFeelTest, AButtonMadeLaterClicksOnce) {
    Start();
    engine::Entity& dialog = app->CreateTemplate("Dialog");
    dialog.AddComponent<engine::Button>();
    app->RunFrames(2);
    auto& button = *app->Instantiate(dialog).GetComponent<engine::Button>();
    app->RunFrames(1);
    button.onClick.Invoke();
    auto clicks = StartedIn("ui");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].clip, "ui_click");
}

}  // namespace

namespace {

// Blocks that fall together near each other on the screen show one label counting them all,
// never labels stacked over each other; one that falls far off gets its own.
TEST_F(GameFeelTest, TheScoresOfBlocksFallingTogetherAddUpInOneLabel) {
    Start();
    std::vector<engine::Entity*> blocks;
    app->AddScene("Fall", [&blocks](engine::Scene& s) {
        engine::Entity& camera = s.CreateEntity("Main Camera");
        camera.AddComponent<engine::Camera>();
        camera.transform().SetPosition(Vec3(0.0f, 2.0f, -20.0f));
        camera.transform().LookAt(Vec3(0.0f, 1.0f, 0.0f));
        for (float x : {0.0f, 0.6f, 8.0f, 0.3f}) {
            engine::Entity& block = s.CreateEntity("Block");
            engine::AddPrimitiveComponents(block, engine::PrimitiveType::Cube);
            block.SetTag(game::tags::kBlock);
            block.transform().SetPosition(Vec3(x, 0.5f, 0.0f));
            block.AddComponent<engine::Rigidbody>().SetKinematic(true);
            blocks.push_back(&block);
        }
    });
    app->LoadScene("Fall");
    app->RunFrames(2);
    auto labels = [&] {
        std::multiset<std::string> shown;
        for (game::ScorePopup* p : app->FindAll<game::ScorePopup>())
            shown.insert(p->entity().GetComponent<engine::Text>()->text);
        return shown;
    };
    for (int i = 0; i < 3; ++i) blocks[size_t(i)]->SetTag(game::tags::kFallen);
    app->RunFrames(2);
    EXPECT_EQ(labels(), (std::multiset<std::string>{"+84", "+42"}));
    app->RunFrames(10);
    blocks[3]->SetTag(game::tags::kFallen);  // a moment later, beside the first two
    app->RunFrames(2);
    EXPECT_EQ(labels(), (std::multiset<std::string>{"+126", "+42"}));
}

}  // namespace

namespace {

// A block is looked at when its tag changes, not every frame: one that falls while hidden shows
// its score once it is shown again, a second fall of the same block shows nothing more, and a
// body that becomes a block later gets its impact feedback then.
TEST_F(GameFeelTest, ABlockIsScoredOnceWhenSeenAfterItFell) {
    Start();
    engine::Entity *hidden = nullptr, *later = nullptr;
    app->AddScene("Fall", [&](engine::Scene& s) {
        engine::Entity& camera = s.CreateEntity("Main Camera");
        camera.AddComponent<engine::Camera>();
        camera.transform().SetPosition(Vec3(0.0f, 2.0f, -20.0f));
        camera.transform().LookAt(Vec3(0.0f, 1.0f, 0.0f));
        for (engine::Entity** e : {&hidden, &later}) {
            *e = &s.CreateEntity("Body");
            engine::AddPrimitiveComponents(**e, engine::PrimitiveType::Cube);
            (*e)->AddComponent<engine::Rigidbody>().SetKinematic(true);
        }
        hidden->SetTag(game::tags::kBlock);
    });
    app->LoadScene("Fall");
    app->RunFrames(2);
    auto labels = [&] { return app->FindAll<game::ScorePopup>().size(); };
    EXPECT_TRUE(hidden->GetComponent<game::ImpactFeedback>());
    EXPECT_FALSE(later->GetComponent<game::ImpactFeedback>());

    hidden->SetActive(false);
    hidden->SetTag(game::tags::kFallen);
    app->RunFrames(2);
    EXPECT_EQ(labels(), 0u);
    hidden->SetActive(true);
    app->RunFrames(2);
    EXPECT_EQ(labels(), 1u);

    hidden->SetTag(game::tags::kBlock);
    hidden->SetTag(game::tags::kFallen);
    later->SetTag(game::tags::kBlock);
    app->RunFrames(2);
    EXPECT_EQ(labels(), 1u);
    EXPECT_TRUE(later->GetComponent<game::ImpactFeedback>());
}

}  // namespace
