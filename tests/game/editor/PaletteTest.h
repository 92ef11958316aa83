#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/drive/DriveTargets.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/setup/PlatformSetup.h"
#include "game/classic/bomb.h"
#include "game/editor/BuildMaterials.h"
#include "game/scenes/PaletteEditorScene.h"
#include "support/AppTest.h"

// The scene "Palette Editor" as the game builds it, with the game's content, in a fresh run of
// the program: the class-wide flags as the program starts.
class PaletteTest : public tests::support::AppTest {
protected:
    PaletteTest() {
        game::BuildMaterials::ResetClassState();
        game::bomb::ResetClassState();
        engine::AddPlatform(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->AddNamedScene("Palette Editor", game::BuildPaletteEditorScene);
        app->AddNamedScene("Elsewhere", [](engine::Scene&) {});
    }

    // Opens the editor and runs its first frame and a GUI pass, so the buttons are known.
    void Open() {
        app->LoadScene(std::string_view("Palette Editor"));
        app->RunFrames(2);
        editor = app->FindFirst<game::BuildMaterials>();
        ASSERT_NE(editor, nullptr);
    }

    // The button of the last GUI pass with this text or picture name.
    engine::GuiRect Button(const std::string& label) {
        for (const engine::GuiItem& item : app->GetSystem<engine::GuiSystem>()->buttons())
            if (item.label == label) return item.rect;
        ADD_FAILURE() << "no GUI button \"" << label << "\"";
        return {};
    }
    // A screen point (origin bottom-left) at the centre of a GUI rectangle (origin top-left).
    engine::Vec2 CentreOf(const engine::GuiRect& r) {
        return {r.x + r.width / 2, float(app->screen().height) - (r.y + r.height / 2)};
    }
    void Tap(engine::Vec2 at) {
        finger->Press(at);
        app->StepFrame();
        finger->Release(at);
        app->StepFrame();
    }
    void Press(const std::string& button) { Tap(CentreOf(Button(button))); }

    engine::Vec2 OnScreen(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Where a new box shows.
    engine::Vec2 Spawn() { return OnScreen(game::BuildMaterials::kSpawnPoint); }
    // Selects the newest box and drags it `offset` pixels away from where new boxes appear.
    void SetAside(engine::Vec2 offset) { Drag(Spawn(), Spawn() + offset); }
    // Touches a widget at its centre.
    void TapWidget(const char* name) {
        std::string why;
        std::optional<engine::Vec2> at = engine::drive::TapPoint(*app, name, why);
        ASSERT_TRUE(at) << why;
        Tap(*at);
    }
    // Presses the box where the camera shows its centre.
    void TapBox(engine::Entity& box) { Tap(OnScreen(box.transform().position())); }
    // Presses at `from`, moves the pointer to `to` over `frames` frames, lets go there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
        finger->Press(from);
        app->StepFrame();
        for (int i = 1; i <= frames; ++i) {
            finger->MoveTo(from + (to - from) * (float(i) / float(frames)));
            app->StepFrame();
        }
        finger->Release(to);
        app->StepFrame();
    }

    // The newest box, after pressing one of the size buttons.
    engine::Entity* Create(const std::string& size) {
        std::vector<engine::Entity*> before = Boxes();
        Press(size);
        for (engine::Entity* e : Boxes())
            if (std::find(before.begin(), before.end(), e) == before.end()) return e;
        return nullptr;
    }
    std::vector<engine::Entity*> Boxes() {
        std::vector<engine::Entity*> all = app->FindAllWithTag("Unselected");
        for (engine::Entity* e : app->FindAllWithTag("Selected")) all.push_back(e);
        return all;
    }
    std::shared_ptr<engine::Material> MaterialOf(engine::Entity& e) {
        return e.GetComponent<engine::MeshRenderer>()->sharedMaterial();
    }
    std::shared_ptr<engine::Material> Material(const char* name) {
        return app->resources().Load<engine::Material>(name);
    }

    std::unique_ptr<engine::ScriptedInput> finger;
    game::BuildMaterials* editor = nullptr;
};
