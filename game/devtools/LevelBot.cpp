#include "game/devtools/LevelBot.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/App.h"
#include "engine/core/AppServices.h"
#include "engine/core/Log.h"

#include "engine/drive/DriveTargets.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppName.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/Tags.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelTuning.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"
#include "game/play/cameraMovement.h"
#include "game/play/newMovementScript.h"

namespace game {

std::string LevelBot::ResultLine(const BotResult& r) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"level\":%d,\"won\":%s,\"balls\":%d,\"score\":%d,\"elements\":%d,"
                  "\"fallen\":%d,\"sim_seconds\":%.2f}",
                  r.level, r.won ? "true" : "false", r.balls, r.score, r.elements, r.fallen,
                  r.simSeconds);
    return line;
}

namespace {

using engine::Vec2;
using engine::Vec3;

// Where on the screen a finger drags to fine-aim: above the HUD's buttons, off the crosshair.
const Vec2 kDragStart{640.0f, 560.0f};
constexpr float kMaxDegreesPerFrame = 2.8f;  // how far a drag turns the view in one frame, at most
constexpr int kFrameLimit = 60 * 120;        // two minutes of game time for a whole level

float WrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

class Player {
public:
    Player(engine::App& app, int level, std::ostream* shots, const LevelBot::FrameHooks& hooks)
        : app_(app), finger_(*engine::Input::Get()), level_(level), shots_(shots), hooks_(hooks) {}

    bool Frame() {
        if (++frames_ > kFrameLimit || !app_.running()) return false;
        if (hooks_.before) hooks_.before(app_);
        app_.StepFrame();
        if (hooks_.after) hooks_.after(app_);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n && Frame(); ++i) {
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / app_.config().frameTime))); }

    bool Enter() {
        app_.LoadScene(0);
        const std::string scene = "Level" + std::to_string(level_);
        // The start scene hands over to the menu; from there the level is asked for as the
        // level-select map does.
        Frame();
        for (int i = 0; i < 120 && app_.activeScene().name() == "Start"; ++i) Frame();
        GameManager::Instance()->LoadLevel(level_ + Constants::FIRST_LEVEL_INDEX - 1);
        for (int i = 0; i < 10 && app_.activeScene().name() != scene; ++i) Frame();
        Frames(2);
        controller_ = app_.FindFirst<GameController>();
        charge_ = app_.FindFirst<ShotCharge>();
        cannon_ = app_.FindFirst<Cannon>();
        drag_ = app_.FindFirst<newMovementScript>();
        orbit_ = app_.FindFirst<cameraMovement>();
        camera_ = app_.Find(engine::Camera::kMainName);
        if (app_.activeScene().name() != scene || !controller_ || !charge_ || !cannon_ ||
            !camera_ || !drag_ || !orbit_) {
            engine::Log::Error("The bot cannot play " + scene + ": its scene is incomplete");
            return false;
        }
        for (engine::Entity* e : app_.FindAllWithTag(tags::kBlock)) blocks_.emplace_back(e);
        return true;
    }

    std::optional<Vec2> Widget(const char* name) {
        std::string why;
        auto p = engine::drive::TapPoint(app_, name, why);
        if (!p) engine::Log::Warning(std::string("The bot cannot find ") + name + ": " + why);
        return p;
    }

    // Holds a HUD button down for a number of frames, as a finger would.
    void HoldButton(const char* name, int frames) {
        auto p = Widget(name);
        if (!p || frames <= 0) return;
        finger_.Press(*p);
        Frames(frames);
        finger_.Release(*p);
        Frame();
    }

    // Orbits the camera, positive degrees to the right: with the movement buttons, or with the
    // joystick pushed to its edge when the player chose it.
    void Orbit(float degrees) {
        const float perSecond = orbit_->playerSpeed * cameraMovement::kOrbitDegreesPerSpeed;
        const int frames =
            static_cast<int>(std::lround(std::abs(degrees) / perSecond / app_.config().frameTime));
        if (frames == 0) return;
        if (app_.Find("RightButton")) {
            HoldButton(degrees > 0 ? "RightButton" : "LeftButton", frames);
            return;
        }
        engine::Entity* stick = app_.Find("Joystick");
        auto* rect = stick ? stick->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) {
            engine::Log::Warning("The bot finds neither movement buttons nor a joystick");
            return;
        }
        const Vec2 centre = rect->WorldCenter();
        const float reach = rect->worldRect().width;  // past the rim: the axis is at its end
        finger_.Press(centre);
        Frame();
        finger_.MoveTo(centre + Vec2(degrees > 0 ? reach : -reach, 0.0f));
        Frames(frames);
        finger_.Release();
        Frame();
    }

    // Drags a finger across empty screen until the view looks along `direction`.
    void AimAlong(Vec3 direction) {
        const float degreesPerPixel = drag_->speed / engine::Canvas::FitScale(app_.screen());
        for (int round = 0; round < 6; ++round) {
            Vec3 f = camera_->transform().forward();
            float yaw = WrapDegrees(
                glm::degrees(std::atan2(direction.x, direction.z) - std::atan2(f.x, f.z)));
            float pitch = glm::degrees(std::asin(std::clamp(direction.y, -1.0f, 1.0f)) -
                                       std::asin(std::clamp(f.y, -1.0f, 1.0f)));
            if (std::abs(yaw) < 0.15f && std::abs(pitch) < 0.15f) return;
            Vec2 pixels(yaw / degreesPerPixel, pitch / degreesPerPixel);
            int steps = std::max(1, static_cast<int>(std::ceil(glm::length(Vec2(yaw, pitch)) /
                                                               kMaxDegreesPerFrame)));
            Vec2 at = kDragStart;
            finger_.Press(at);
            Frame();
            for (int i = 0; i < steps; ++i) {
                at += pixels / float(steps);
                finger_.MoveTo(at);
                Frame();
            }
            finger_.Release(at);
            Frame();
        }
    }

    // Where the next ball should go: the point, seen from the camera, of a standing block at
    // `height` of the standing part's height, near the middle of the building.
    std::optional<Vec3> AimPoint(float height) const {
        Vec3 sum(0.0f);
        float low = 1e9f, high = -1e9f;
        std::vector<engine::Entity*> standing;
        for (const auto& b : blocks_) {
            engine::Entity* e = b.get();
            if (!e || !e->CompareTag(tags::kBlock)) continue;
            Vec3 p = e->transform().position();
            sum += p;
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            standing.push_back(e);
        }
        if (standing.empty()) return std::nullopt;
        const Vec3 mid = sum / float(standing.size());
        const float wanted = low + (high - low) * height;
        const Vec3 eye = camera_->transform().position();
        std::optional<Vec3> best;
        float bestScore = 1e9f;
        for (engine::Entity* e : standing) {
            const Vec3 p = e->transform().position();
            const float distance = glm::length(p - eye);
            auto hit = engine::Physics::Raycast(eye, (p - eye) / distance, distance + 1.0f);
            if (!hit || !hit->collider) continue;
            engine::Entity& seen = hit->collider->entity();
            if (!seen.CompareTag(tags::kBlock)) continue;
            const float off = glm::length(Vec2(p.x - mid.x, p.z - mid.z));
            const float score = std::abs(p.y - wanted) + 0.2f * off;
            if (score < bestScore) {
                bestScore = score;
                best = hit->point;
            }
        }
        if (!best) best = Vec3(mid.x, wanted, mid.z);
        return best;
    }

    // Of the turns round the building in steps of 30 degrees, the one from which the camera would
    // see the most standing blocks (the nearest turn of those that see as many).
    float MostOpenOrbit() const {
        const Vec3 point = orbit_->point, eye = camera_->transform().position();
        float best = 0.0f;
        int bestSeen = -1;
        for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f,
                           150.0f, -150.0f, 180.0f}) {
            // The camera's orbit to the right turns it clockwise seen from above.
            const Vec3 from =
                point + glm::angleAxis(glm::radians(-turn), Vec3(0.0f, 1.0f, 0.0f)) * (eye - point);
            int seen = 0;
            for (const auto& b : blocks_) {
                engine::Entity* e = b.get();
                if (!e || !e->CompareTag(tags::kBlock)) continue;
                const Vec3 p = e->transform().position();
                const float distance = glm::length(p - from);
                auto hit = engine::Physics::Raycast(from, (p - from) / distance, distance + 1.0f);
                if (hit && hit->collider && &hit->collider->entity() == e) ++seen;
            }
            if (seen > bestSeen) {
                bestSeen = seen;
                best = turn;
            }
        }
        return best;
    }

    int Fallen() const {
        int n = 0;
        for (const auto& b : blocks_)
            if (engine::Entity* e = b.get(); e && !e->CompareTag(tags::kBlock)) ++n;
        return n;
    }

    void Shoot(int shot, float orbit) {
        Orbit(orbit);
        // Six tenths of the way up; after a ball that brought nothing down (a roof, a top
        // that gives), lower, toward what holds the building up.
        const int fallenBefore = Fallen();
        auto aim = AimPoint(aimHeight_);
        if (!aim) return;
        // Lead the ball's drop: it leaves at full power and falls while it flies.
        const Vec3 muzzle = cannon_->BallFirePosition();
        const float speed = float(Constants::MAX_SPEED) * app_.time().fixedDeltaTime / ballMass_;
        const float flight = glm::length(*aim - muzzle) / speed;
        const float gravity = -engine::PhysicsWorld::Get()->gravity().y;
        const Vec3 lead = *aim + Vec3(0.0f, 0.5f * gravity * flight * flight, 0.0f);
        AimAlong(glm::normalize(lead - camera_->transform().position()));

        // A full charge: the button held past the 44 physics steps the bar needs.
        const int chargeFrames = static_cast<int>(
            std::ceil((Constants::MAX_SPEED / Constants::SPEED_INCREMENT_PER_FRAME + 2) *
                      app_.time().fixedDeltaTime / app_.config().frameTime));
        auto shootAt = Widget("ShootButton");
        if (!shootAt) return;
        finger_.Press(*shootAt);
        Frames(chargeFrames);
        const float power = charge_->shootAmount;
        finger_.Release(*shootAt);
        Frame();
        // Let the building settle, or stop early once it has been won.
        for (int i = 0; i < 4 * 60 && !controller_->LevelEnd(); ++i) Frame();
        Frames(30);
        aimHeight_ = Fallen() > fallenBefore ? 0.6f : std::max(0.2f, aimHeight_ - 0.2f);
        if (shots_) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "shot %d: orbit %+.0f deg, aim (%.1f, %.1f, %.1f), power %.0f, "
                          "fallen %d of %d, score %d",
                          shot, orbit, aim->x, aim->y, aim->z, power, Fallen(), int(blocks_.size()),
                          controller_->LevelScore());
            *shots_ << line << std::endl;
        }
    }

    BotResult Play(float ballMass) {
        ballMass_ = ballMass;
        BotResult r;
        r.level = level_;
        if (!Enter()) return r;
        r.elements = static_cast<int>(controller_->allElementsOfBuilding.size());
        int shot = 0;
        // A shot the bot cannot take (no shoot button) spends no ball: the tries are counted.
        while (controller_->LiveCount > 0 && !controller_->LevelEnd() && frames_ < kFrameLimit &&
               shot < 2 * Constants::LIVE_COUNT) {
            // The first ball from where the level starts, each other from the side that shows
            // the most of what still stands.
            Shoot(shot + 1, shot == 0 ? 0.0f : MostOpenOrbit());
            ++shot;
        }
        // The win pays its bonus and opens its dialog; a loss waits for the fail timer.
        Seconds(controller_->LevelEnd() ? 4.5 : Constants::LEVEL_FAIL_TOLERANCE_TIMER + 0.5);
        r.won = controller_->LevelEnd();
        r.balls = Constants::LIVE_COUNT - controller_->LiveCount;
        r.score = controller_->LevelScore();
        r.fallen = Fallen();
        r.simSeconds = app_.time().time;
        return r;
    }

private:
    engine::App& app_;
    engine::ScriptedInput finger_;
    int level_;
    std::ostream* shots_;
    const LevelBot::FrameHooks& hooks_;
    int frames_ = 0;
    float ballMass_ = 1.0f;
    float aimHeight_ = 0.6f;
    engine::Ref<GameController> controller_;
    engine::Ref<ShotCharge> charge_;
    engine::Ref<Cannon> cannon_;
    engine::Ref<newMovementScript> drag_;
    engine::Ref<cameraMovement> orbit_;
    engine::Ref<engine::Entity> camera_;
    std::vector<engine::Ref<engine::Entity> > blocks_;
};

}  // namespace

BotResult LevelBot::Play(int level, const std::string& dataDir, std::ostream* shots,
                         const SceneList& registerScenes, const FrameHooks& hooks) {
    std::filesystem::path folder = dataDir;
    // A throwaway folder only when neither the caller nor the environment chose one.
    const char* chosen =
        std::getenv(engine::AppServices::EnvironmentName(kAppName, "DATA_DIR").c_str());
    const bool own = folder.empty() && !(chosen && *chosen);
    if (own)
        folder = std::filesystem::temp_directory_path() /
                 ("topple-bot-" + std::to_string(level) + "-" + std::to_string(::getpid()));
    BotResult result;
    {
        engine::AppConfig config;
        config.name = kAppName;
        config.dataDir = folder.string();
        config.seed = 1;
        engine::App app(config);
        engine::AddPlatform(app, {.gui = false});  // the bot plays through widgets, not the GUI
        registerScenes(app);
        Player player(app, level, shots, hooks);
        result = player.Play(LevelTuning::Load().ballMass);
    }
    if (own) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return result;
}

}  // namespace game
