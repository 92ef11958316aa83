/*
 * Plays keyframe clips on an entity and checks its pose after set numbers of frames, then samples
 * a clip directly without an app. The fixture steps 0.02 s a frame, so frames times 0.02 gives the
 * clip time at normal time scale. Key values are offsets from the pose the entity had at rest, and
 * ending, stopping, replaying or deactivating must all lead back to that pose.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A cannon's recoil: back 0.5 along -z and tipped up 10 degrees in 0.1 s, home again by 0.3 s.
AnimationClip Recoil() {
    // Keys given without angles stand for no rotation, so the pitch runs 0, -10, 0 along with the
    // movement.
    return AnimationClip(
        "canonAnimation",
        {AnimationKey::At(0.3f, {0, 0, 0}),  // out of order on purpose
         AnimationKey::At(0.0f, {0, 0, 0}), AnimationKey::At(0.1f, {0, 0, -0.5f}, {-10, 0, 0})});
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        Log::SetEcho(false);
        Log::ClearCapture();
        app = std::make_unique<App>(AppConfig{.dataDir = dir.str(), .seed = 1, .frameTime = 0.02});
        Entity& e = app->CreateEntity("Cannon");
        e.transform().SetLocalPosition(rest);
        anim = &e.AddComponent<Animation>();
        anim->AddClip(Recoil());
        // A frame passes with the clip added but not started; the first test relies on adding a
        // clip not playing it.
        app->StepFrame();
    }
    Transform& t() { return anim->transform(); }

    // Declared before app, so it is destroyed after it and the data folder outlives the app.
    tests::support::TempDir dir;
    std::unique_ptr<App> app;
    Animation* anim = nullptr;
    // Not zero, so a clip that wrote its offsets as absolute positions would fail the tests.
    const Vec3 rest{1.0f, 2.0f, 3.0f};
};

TEST_F(AnimationTest, RecoilClipPlaysThroughItsKeysAndEnds) {
    // The clip added first becomes the default, the one that Play() without a name starts.
    EXPECT_EQ(anim->defaultClip(), "canonAnimation");
    EXPECT_FALSE(anim->IsPlaying());
    ASSERT_TRUE(anim->Play("canonAnimation"));
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(anim->IsPlaying("canonAnimation"));

    app->RunFrames(5);  // 0.1 s: fully back
    ExpectNear(t().localPosition(), rest + Vec3(0, 0, -0.5f));
    // Angles are read back in the range 0 to 360, so -10 degrees appears as 350.
    EXPECT_NEAR(t().localEulerAngles().x, 350.0f, 1e-2f);
    app->RunFrames(5);  // 0.2 s: halfway home
    ExpectNear(t().localPosition(), rest + Vec3(0, 0, -0.25f));
    EXPECT_TRUE(anim->IsPlaying());
    app->RunFrames(5);  // 0.3 s: the end
    EXPECT_FALSE(anim->IsPlaying());
    ExpectNear(t().localPosition(), rest, 1e-6f);
    // The dot product of two unit quaternions is 1 when they are the same rotation, so this checks
    // that no tilt is left.
    EXPECT_NEAR(glm::dot(t().localRotation(), Identity()), 1.0f, 1e-6f);
}

TEST_F(AnimationTest, AdvancesInGameTimeOnly) {
    anim->Play();
    app->time().timeScale = 0.0f;
    app->RunFrames(50);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(anim->time(), 0.0f);
    app->time().timeScale = 0.5f;
    // 10 frames x 0.02 s x 0.5 makes 0.1 s, the clip's furthest point.
    app->RunFrames(10);  // 0.1 s of game time
    ExpectNear(t().localPosition(), rest + Vec3(0, 0, -0.5f));
}

TEST_F(AnimationTest, StopAndReplayNeverDrift) {
    anim->Play();
    app->RunFrames(3);
    anim->Play();  // again while playing: restarts from the same rest pose
    app->RunFrames(4);
    EXPECT_TRUE(anim->IsPlaying());
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    ExpectNear(t().localPosition(), rest, 1e-6f);
    for (int shot = 0; shot < 5; ++shot) {
        if (anim->IsPlaying()) anim->Stop();
        anim->Play();
        // The shots run 2 to 6 frames, at most 0.12 s of the 0.3 s clip, so each following Stop
        // cuts in mid-movement. An error in restoring the rest pose would add up over the rounds.
        app->RunFrames(2 + shot);
    }
    // 20 frames are 0.4 s, enough for the last shot to end by itself.
    app->RunFrames(20);
    ExpectNear(t().localPosition(), rest, 1e-6f);

    // Deactivating the entity stops the clip at its rest pose too.
    anim->Play();
    app->RunFrames(3);
    anim->entity().SetActive(false);
    EXPECT_FALSE(anim->IsPlaying());
    ExpectNear(t().localPosition(), rest, 1e-6f);
}

TEST_F(AnimationTest, LoopingClipKeepsGoingAndUnknownClipsAreRefused) {
    anim->AddClip(AnimationClip("bob",
                                {AnimationKey::At(0, {0, 0, 0}), AnimationKey::At(0.2f, {0, 1, 0}),
                                 AnimationKey::At(0.4f, {0, 0, 0})},
                                true));
    ASSERT_TRUE(anim->Play("bob"));
    app->RunFrames(25);  // 0.5 s: 0.1 s into the second round
    EXPECT_TRUE(anim->IsPlaying("bob"));
    // 0.5 s less one round of 0.4 s leaves 0.1 s, halfway to the key at 0.2 s, so the height is
    // 0.5.
    ExpectNear(t().localPosition(), rest + Vec3(0, 0.5f, 0), 1e-3f);

    // A refused Play must leave the running clip alone.
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(anim->IsPlaying("bob"));
    EXPECT_TRUE(
        Log::Contains(LogLevel::Warning, "Animation of \"Cannon\" has no clip \"missing\""));

    anim->AddClip(AnimationClip("empty", {}));
    // A clip without keys is not added, so looking it up finds nothing.
    EXPECT_EQ(anim->GetClip("empty"), nullptr);
    AnimationClip odd("odd", {AnimationKey::At(-1, {}), AnimationKey::At(std::nanf(""), {}),
                              AnimationKey::At(1, {})});
    // The keys with a negative time and a NaN time are dropped; only the one at 1 s remains.
    EXPECT_EQ(odd.keys().size(), 1u);
}

TEST_F(AnimationTest, ClonesCarryTheClipsButNotThePlaying) {
    anim->Play();
    Entity& copy = app->Instantiate(anim->entity());
    auto* other = copy.GetComponent<Animation>();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsPlaying());
    EXPECT_NE(other->GetClip("canonAnimation"), nullptr);
    EXPECT_TRUE(other->Play());
}

TEST(AnimationClipTest, SamplesBetweenAndBeyondItsKeys) {
    AnimationClip clip = Recoil();
    struct Case {
        float time;
        Vec3 offset;
        float pitch;  // degrees about x
    };
    // The times -1 and 5 lie outside the keys and take the pose of the first and the last key.
    // 0.05 s is halfway out and 0.2 s halfway back, so both give half the recoil.
    const Case cases[] = {{-1.0f, {0, 0, 0}, 0},       {0.0f, {0, 0, 0}, 0},
                          {0.05f, {0, 0, -0.25f}, -5}, {0.1f, {0, 0, -0.5f}, -10},
                          {0.2f, {0, 0, -0.25f}, -5},  {5.0f, {0, 0, 0}, 0}};
    EXPECT_FLOAT_EQ(clip.length(), 0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Vec3 offset;
        Quat rotation;
        clip.Sample(c.time, offset, rotation);
        ExpectNear(offset, c.offset);
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // counts.
        EXPECT_NEAR(std::fabs(glm::dot(rotation, Euler({c.pitch, 0, 0}))), 1.0f, 1e-5f);
    }
}
