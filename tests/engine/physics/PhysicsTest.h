/*
 * Shared base and helpers for the physics tests. PhysicsTest adds physics to the app it inherits
 * and keeps the world at hand; its helpers build the usual scene pieces and return references to
 * them. An EventLog added to an entity gathers callbacks while the test steps frames, to be read
 * afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "support/AppTest.h"

// A fresh app with physics, one physics step (0.02 s) per frame.
class PhysicsTest : public tests::support::AppTest {
protected:
    PhysicsTest() : AppTest(0.02) {
        // Must precede the lookup below, which finds the world by type.
        engine::AddPhysics(*app);
        world = app->GetSystem<engine::PhysicsWorld>();
    }

    // A static 20 × 1 × 20 box whose top is at y = 0.
    engine::Entity& Ground() {
        engine::Entity& g = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Ground");
        g.transform().SetPosition({0.0f, -0.5f, 0.0f});
        g.transform().SetLocalScale({20.0f, 1.0f, 20.0f});
        return g;
    }
    // The position is the cube's centre, so one resting on Ground() needs y = 0.5. With moving
    // false it gets no Rigidbody and stays static.
    engine::Entity& Cube(engine::Vec3 at, bool moving = true, std::string name = "Cube") {
        engine::Entity& c = engine::CreatePrimitive(engine::PrimitiveType::Cube, std::move(name));
        c.transform().SetPosition(at);
        if (moving) c.AddComponent<engine::Rigidbody>();
        return c;
    }

    engine::PhysicsWorld* world = nullptr;
};

// Writes down the physics events its entity receives.
class EventLog : public engine::Behaviour {
public:
    std::vector<engine::Contact> contacts;
    std::vector<std::string> triggers;  // names of the entities whose colliders entered
    int presses = 0, drags = 0;
    // Entry i holds the frame number of press or drag i + 1.
    std::vector<uint64_t> pressFrames, dragFrames;
    void OnContactStart(const engine::Contact& c) override { contacts.push_back(c); }
    // Stores a copy of the name, which stays readable after the other entity is destroyed.
    void OnTriggerEnter(engine::Collider& other) override { triggers.push_back(other.name()); }
    void OnPointerDownOver() override {
        ++presses;
        pressFrames.push_back(engine::time().frameCount);
    }
    void OnPointerDragOver() override {
        ++drags;
        dragFrames.push_back(engine::time().frameCount);
    }
};
