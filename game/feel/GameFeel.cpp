#include "game/feel/GameFeel.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/feel/ImpactFeedback.h"
#include "game/hud/GameUIController.h"
#include "game/play/GameController.h"
#include "game/play/ZovButton.h"

namespace game {

namespace {

uint64_t Key(const engine::Object& o) {
    return (uint64_t{o.id().index} << 32) | o.id().generation;
}

}  // namespace

GameFeel::GameFeel(engine::App& app) : app_(app) {}

void GameFeel::Play(const char* clip, const char* group, float volume, size_t limit, bool loop) {
    auto sound = app_.resources().Load<engine::Sound>(clip);
    if (!sound) return;  // missing content is logged once by the loader
    engine::AudioSystem::Of(app_).StartInGroup(group, std::move(sound), volume, loop, limit);
}

void GameFeel::SceneLoaded(engine::Scene& scene) {
    const std::string& name = scene.name();
    std::string track;
    if (name.rfind("Level", 0) == 0)
        track = "music_level";
    else if (name != "Start")
        track = "music_menu";  // the menu, the map and the building mode
    charging_ = false;
    auto& audio = engine::AudioSystem::Of(app_);
    audio.StopGroup("charge");
    audio.StopGroup("roll");
    roll_ = 0;
    if (track == music_) return;  // the menu's music goes on into the map
    audio.StopGroup("music");
    music_ = track;
    if (!track.empty()) Play(track.c_str(), "music", kMusicVolume, 1, true);
}

void GameFeel::Impact(engine::Vec3 /*at*/, float speed, bool onGround, bool ball) {
    const char* clip = onGround && !ball ? "block_land" : "block_hit";
    Play(clip, "impacts", ImpactGain(speed), kMaxImpactVoices);
}

void GameFeel::HookButtons() {
    for (engine::Button* b : app_.FindAll<engine::Button>()) {
        // The shoot button answers with the charge instead.
        if (dynamic_cast<ZovButton*>(b) || !hooked_.insert(Key(*b)).second) continue;
        b->onClick.Add([this] { Play("ui_click", "ui", 0.8f, 2); });
    }
}

void GameFeel::FollowCharge() {
    GameUIController* hud = nullptr;
    for (GameUIController* c : app_.FindAll<GameUIController>()) hud = c;
    bool shooting = hud && hud->isShooting;
    if (shooting && !charging_) Play("charge_rise", "charge", 0.5f);
    if (!shooting && charging_) engine::AudioSystem::Of(app_).StopGroup("charge");
    charging_ = shooting;
}

void GameFeel::FollowGameEnd() {
    for (GameController* c : app_.FindAll<GameController>()) {
        if (!hooked_.insert(Key(*c)).second) continue;
        c->OnGameSuccess.Add([this] { Play("win_sting", "sting", 0.9f); });
        c->OnGameFail.Add([this] { Play("loss_sting", "sting", 0.9f); });
    }
}

void GameFeel::FollowRoll() {
    // The fastest ball that rolls on the field (low, and moving along it) rumbles.
    float fastest = 0.0f;
    for (engine::Entity* e : app_.FindAllWithTag(kBallTag)) {
        if (!e->activeInHierarchy()) continue;
        auto* body = e->GetComponent<engine::Rigidbody>();
        if (!body) continue;
        engine::Vec3 v = body->velocity();
        float radius = e->transform().lossyScale().y * 0.5f;
        if (e->transform().position().y > radius + 0.12f || std::abs(v.y) > 1.0f) continue;
        fastest = std::max(fastest, glm::length(engine::Vec3(v.x, 0.0f, v.z)));
    }
    auto& audio = engine::AudioSystem::Of(app_);
    float volume = std::clamp((fastest - 0.5f) / 10.0f, 0.0f, 0.7f);
    if (volume <= 0.0f) {
        if (roll_) audio.StopGroup("roll");
        roll_ = 0;
        return;
    }
    if (!roll_ || !audio.mixer().IsPlaying(roll_)) {
        auto sound = app_.resources().Load<engine::Sound>("ball_roll");
        roll_ = sound ? audio.StartInGroup("roll", std::move(sound), volume, true, 1) : 0;
    } else {
        audio.mixer().SetVolume(roll_, volume);
    }
}

void GameFeel::EndFrame() {
    for (const char* tag : {kBlockTag, kBallTag})
        for (engine::Entity* e : app_.FindAllWithTag(tag))
            if (!e->GetComponent<ImpactFeedback>()) e->AddComponent<ImpactFeedback>();
    HookButtons();
    FollowCharge();
    FollowGameEnd();
    FollowRoll();
}

}  // namespace game
