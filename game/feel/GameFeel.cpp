/*
 * Adds sound, particles, camera shake and score labels by watching the game's components.
 * Attachments and tag changes are merely queued when they happen; EndFrame works through the
 * queues, hooking up buttons and controllers, following charges and bodies, and showing scores.
 * Render displaces the camera while a shake lasts and EndFrame puts it back, so the two must
 * alternate. Impact is the entry point for collisions, and SceneLoaded resets what belongs to one
 * scene and picks the music.
 */
#include "game/feel/GameFeel.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"
#include "game/feel/ImpactFeedback.h"
#include "game/feel/Particle.h"
#include "game/feel/ScorePopup.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"
#include "game/play/ZovButton.h"

namespace game {

float GameFeel::Range(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

GameFeel::GameFeel(engine::App& app)
    : app_(app),
      dust_(std::make_shared<engine::Material>("Dust", engine::Color(0.66f, 0.6f, 0.48f, 1.0f))),
      splinters_(
          std::make_shared<engine::Material>("Splinters", engine::Color(1.0f, 0.9f, 0.7f, 1.0f))) {
    // What was attached before this system was added; everything later comes through
    // ComponentAttached, so each component is met once.
    for (engine::Scene* scene : {&app_.activeScene(), &app_.persistentScene()})
        for (const auto& e : scene->entities())
            for (const auto& c : e->components())
                if (!c->IsDestroyed()) Meet(*c);
}

// The group name is what StopGroup later uses to silence the sound, and limit is passed on as the
// group's cap on voices.
void GameFeel::Play(const char* clip, const char* group, float volume, size_t limit, bool loop) {
    auto sound = app_.resources().Load<engine::Sound>(clip);
    if (!sound) return;  // missing content is logged once by the loader
    engine::AudioSystem::Of(app_).StartInGroup(group, std::move(sound), volume, loop, limit);
}

void GameFeel::SceneLoaded(engine::Scene& scene) {
    const std::string& name = scene.name();
    std::string track;
    // With a start position of 0, rfind can match only at the front: "Level3" passes, "MyLevel"
    // does not. "Start" matches neither branch and leaves the track empty, which means silence.
    if (name.rfind("Level", 0) == 0)
        track = "music_level";
    else if (name != "Start")
        track = "music_menu";  // the menu, the map and the building mode
    // Matches the stop of the "charge" group below; left true, it would keep FollowCharge from
    // starting the sound for a shot charged in the new scene.
    charging_ = false;
    // What stays across loads is looked at again, as if met in the new scene.
    scored_.clear();
    // Queues the bodies again because scored_ and their handling start afresh.
    for (const auto& e : app_.persistentScene().entities())
        if (auto* body = e->GetComponent<engine::Rigidbody>()) unseen_.emplace_back(body);
    shakeLeft_ = 0.0;
    // Dropped so that EndFrame does not write the old camera position after the load.
    shaken_ = nullptr;
    auto& audio = engine::AudioSystem::Of(app_);
    audio.StopGroup("charge");
    audio.StopGroup("roll");
    roll_ = 0;
    if (track == music_) return;  // the menu's music goes on into the map
    audio.StopGroup("music");
    music_ = track;
    if (!track.empty()) Play(track.c_str(), "music", kMusicVolume, 1, true);
}

// A ball sounds like a hit even on the ground; the landing clip is for other things. Only a ball
// at kShakeSpeed or faster shakes the camera. The strength grows with speed, 0.11 at speed 10, and
// stops at 0.2 from speed 25. A new hit restarts the shake and replaces its strength instead of
// adding to it.
void GameFeel::Impact(engine::Vec3 at, float speed, bool onGround, bool ball) {
    const char* clip = onGround && !ball ? "block_land" : "block_hit";
    Play(clip, "impacts", ImpactGain(speed), kMaxImpactVoices);
    Burst(at, speed, onGround);
    if (ball && speed >= kShakeSpeed) {
        shakeLeft_ = kShakeSeconds;
        shakeStrength_ = std::min(0.05f + 0.006f * speed, 0.2f);
    }
}

void GameFeel::Burst(engine::Vec3 at, float speed, bool dust) {
    // Loaded at the first burst and kept on the shared material, so all splinters use one picture;
    // a failed load is tried again at the next burst.
    if (!splinters_->picture)
        splinters_->picture = app_.resources().Load<engine::Picture>("texture_wood");
    // Drops references to particles already destroyed, so that the size is the number still alive.
    std::erase_if(particles_, [](const engine::Ref<engine::Entity>& p) { return !p; });
    size_t live = particles_.size();
    // Speed 3 gives 12 pieces; from speed 11 on it stays at 28. The loop also stops when
    // kMaxParticles are alive, so a burst may come out smaller or empty.
    int count = std::min(int(6.0f + speed * 2.0f), 28);
    for (int i = 0; i < count && live < kMaxParticles; ++i, ++live) {
        engine::Entity& e = app_.CreateEntity(dust ? "Dust" : "Splinter");
        float s = Range(0.09f, 0.2f);
        // Dust is an even cube, a splinter a stick nearly five times as long as it is thick.
        engine::Vec3 size = dust ? engine::Vec3(s) : engine::Vec3(s * 0.55f, s * 0.55f, s * 2.6f);
        e.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(engine::PrimitiveType::Cube),
                                             dust ? dust_ : splinters_);
        e.transform().SetPosition(at + engine::Vec3(0.0f, 0.05f, 0.0f));
        e.transform().SetRotation(
            engine::Euler(engine::Vec3(Range(0.0f, 360.0f), Range(0.0f, 360.0f), 0.0f)));
        e.transform().SetLocalScale(size);
        auto& p = e.AddComponent<Particle>();
        // Speed 5 gives a spread of 1.4: up to 1.4 sideways either way and 1 to 3.1 upward. Beyond
        // speed 15 the spread stays at 2.6.
        float spread = 0.8f + 0.12f * std::min(speed, 15.0f);
        p.velocity = engine::Vec3(Range(-spread, spread), Range(1.0f, 1.0f + spread * 1.5f),
                                  Range(-spread, spread));
        p.size = size;
        p.life = Range(0.5f, 1.0f);
        particles_.emplace_back(&e);
    }
}

// Keeps the id, not a pointer, because the component may be gone by the time MeetAttached looks it
// up.
void GameFeel::ComponentAttached(engine::Component& component) {
    attached_.push_back(component.id());
}

// Sends the body through FollowBodies again, which is how a block newly tagged as fallen gets its
// score label and a newly tagged ball starts to be followed.
void GameFeel::TagChanged(engine::Entity& entity) {
    if (entity.scene().kind() == engine::Scene::Kind::Templates) return;
    if (auto* body = entity.GetComponent<engine::Rigidbody>()) unseen_.emplace_back(body);
}

// Sorts a component by its type and hooks up what it needs. It must run once per component, since
// a second meeting would add the handlers twice and double the sounds. The handlers capture this
// object, so it has to outlive the events they are added to.
void GameFeel::Meet(engine::Component& c) {
    // A template never runs; its clones are met as they are made.
    if (c.entity().scene().kind() == engine::Scene::Kind::Templates) return;
    if (auto* b = dynamic_cast<engine::Button*>(&c)) {
        // The shoot button answers with the charge instead.
        if (!dynamic_cast<ZovButton*>(b))
            b->onClick.Add([this] { Play("ui_click", "ui", 0.8f, 2); });
    } else if (auto* g = dynamic_cast<GameController*>(&c)) {
        g->OnGameSuccess.Add([this] { Play("win_sting", "sting", 0.9f); });
        g->OnGameFail.Add([this] { Play("loss_sting", "sting", 0.9f); });
    } else if (auto* s = dynamic_cast<ShotCharge*>(&c)) {
        charges_.emplace_back(s);
    } else if (auto* r = dynamic_cast<engine::Rigidbody*>(&c)) {
        unseen_.emplace_back(r);
    }
}

void GameFeel::MeetAttached() {
    std::vector<engine::ObjectId> fresh;
    // Swapped out first: anything attached while these are met lands in the emptied list and waits
    // for the next call, without disturbing this loop.
    fresh.swap(attached_);
    for (engine::ObjectId id : fresh)
        if (auto* c = static_cast<engine::Component*>(engine::ObjectRegistry::Find(id))) Meet(*c);
}

// Acts on changes alone: the sound starts when the first charge begins and stops when none is
// left. Several charges at once share one sound.
void GameFeel::FollowCharge() {
    // Must come before the loop, which dereferences each reference unchecked.
    std::erase_if(charges_, [](const engine::Ref<ShotCharge>& c) { return !c; });
    bool shooting = false;
    for (const auto& c : charges_)
        shooting = shooting || (c->entity().activeInHierarchy() && c->isShooting);
    // Not looped, so a charge held longer than the clip goes quiet and is not restarted.
    if (shooting && !charging_) Play("charge_rise", "charge", 0.5f);
    if (!shooting && charging_) engine::AudioSystem::Of(app_).StopGroup("charge");
    charging_ = shooting;
}

void GameFeel::FollowBodies() {
    std::vector<engine::Ref<engine::Rigidbody>> looking;
    // The loop may put inactive bodies back into unseen_, so it walks a separate list.
    looking.swap(unseen_);
    for (const auto& ref : looking) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        engine::Entity& e = body->entity();
        if (!e.activeInHierarchy()) {
            unseen_.push_back(ref);  // looked at again once it is active
            continue;
        }
        const bool ball = e.CompareTag(tags::kBall);
        // The check for an existing ImpactFeedback matters because a body comes here again after
        // each tag change or scene load.
        if ((ball || e.CompareTag(tags::kBlock)) && !e.GetComponent<ImpactFeedback>())
            e.AddComponent<ImpactFeedback>();
        if (ball && std::find(balls_.begin(), balls_.end(), ref) == balls_.end())
            balls_.push_back(ref);
        // The insert reports true just the first time a body's key goes in, so one block scores
        // once per scene however often it is queued.
        if (e.CompareTag(tags::kFallen) && scored_.insert(ref.id().key()).second) ShowScore(e);
    }
    // The fastest of the balls that roll low along the field.
    std::erase_if(balls_, [](const engine::Ref<engine::Rigidbody>& b) {
        return !b || !b->entity().CompareTag(tags::kBall);
    });
    float fastest = 0.0f;
    for (const auto& ref : balls_) {
        engine::Rigidbody& body = *ref.get();
        engine::Entity& e = body.entity();
        if (!e.activeInHierarchy()) continue;
        engine::Vec3 v = body.velocity();
        float radius = e.transform().lossyScale().y * 0.5f;
        // Half the height scale is the ball's radius, with the field taken to be at y = 0. A ball
        // of scale 1 counts as rolling while its centre is at 0.62 or lower and its vertical speed
        // is at most 1; a bouncing or flying ball is silent.
        if (e.transform().position().y <= radius + 0.12f && std::abs(v.y) <= 1.0f)
            fastest = std::max(fastest, glm::length(engine::Vec3(v.x, 0.0f, v.z)));
    }
    // Called with 0 when nothing rolls, which is what stops the sound.
    Rumble(fastest);
}

void GameFeel::Rumble(float speed) {
    auto& audio = engine::AudioSystem::Of(app_);
    // Silent up to speed 0.5, then 0.5 at speed 5.5, and held at 0.7 from speed 7.5.
    float volume = std::clamp((speed - 0.5f) / 10.0f, 0.0f, 0.7f);
    if (volume <= 0.0f) {
        if (roll_) audio.StopGroup("roll");
        roll_ = 0;
        return;
    }
    // Starts the loop when there is no voice or the mixer has ended it. If the clip fails to load,
    // roll_ stays 0 and the next call tries again.
    if (!roll_ || !audio.mixer().IsPlaying(roll_)) {
        auto sound = app_.resources().Load<engine::Sound>("ball_roll");
        roll_ = sound ? audio.StartInGroup("roll", std::move(sound), volume, true, 1) : 0;
    } else {
        audio.mixer().SetVolume(roll_, volume);
    }
}

void GameFeel::ShowScore(const engine::Entity& block) {
    const engine::Vec3 at = block.transform().position() + engine::Vec3(0.0f, 0.6f, 0.0f);
    // Blocks falling together would stack their labels into "+4+42": a block that falls where a
    // label still shows adds to that one instead.
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vec3 here = camera->WorldToScreenPoint(at);
        // Scales the merging distances with the screen height, so labels merge at the same
        // apparent closeness: 110 by 50 pixels at a height of 720, 165 by 75 at 1080.
        const float reach = float(app_.screen().height) / 720.0f;
        for (auto it = popups_.begin(); it != popups_.end();) {
            ScorePopup* shown = it->get();
            if (!shown) {
                // erase returns the next element, so the iterator must not be advanced as well.
                it = popups_.erase(it);
                continue;
            }
            const engine::Vec3 there =
                camera->WorldToScreenPoint(shown->entity().transform().position());
            // A point behind the camera has no useful screen position, so both depths must be
            // positive.
            if (here.z > 0.0f && there.z > 0.0f && std::abs(here.x - there.x) < 110.0f * reach &&
                std::abs(here.y - there.y) < 50.0f * reach) {
                shown->Add(Constants::SCORE_MULTIPLIER);
                return;
            }
            ++it;
        }
    }
    engine::Entity& popup = app_.CreateEntity("ScorePopup");
    popup.transform().SetPosition(at);
    auto& text = popup.AddComponent<engine::Text>();
    text.text = "+" + std::to_string(Constants::SCORE_MULTIPLIER);
    text.outline = engine::Color(0.25f, 0.12f, 0.0f, 0.8f);
    text.fontSize = 34;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color(1.0f, 0.86f, 0.25f, 1.0f);
    auto& rising = popup.AddComponent<ScorePopup>();
    // Starts the label's total at the value its text shows, for later calls of Add to build on.
    rising.points = Constants::SCORE_MULTIPLIER;
    popups_.emplace_back(&rising);
}

void GameFeel::Render() {
    if (shakeLeft_ <= 0.0) return;
    // Unscaled time lets the shake run out even when game time is slowed or paused.
    shakeLeft_ -= app_.time().unscaledDeltaTime;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Entity& e = camera->entity();
    // Remembers which camera was moved and from where. A second call before EndFrame would save an
    // already displaced position, and the camera would drift.
    shaken_ = &e;
    unshaken_ = e.transform().localPosition();
    // Fades in a straight line: halfway through, the offset reaches half the strength. Movement in
    // depth is kept to 0.3 of that.
    float fade = float(std::max(shakeLeft_, 0.0) / kShakeSeconds);
    float a = shakeStrength_ * fade;
    e.transform().SetLocalPosition(unshaken_ +
                                   engine::Vec3(Range(-a, a), Range(-a, a), Range(-a, a) * 0.3f));
}

void GameFeel::EndFrame() {
    // Restored before the rest, because ShowScore projects through the camera and should see its
    // true position.
    if (engine::Entity* e = shaken_.get()) e->transform().SetLocalPosition(unshaken_);
    shaken_ = nullptr;
    // Comes before the two Follow calls, so charges and bodies attached during the frame are
    // handled in the same frame.
    MeetAttached();
    FollowCharge();
    FollowBodies();
}

}  // namespace game
