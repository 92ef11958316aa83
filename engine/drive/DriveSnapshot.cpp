/*
 * Gathers the app's state into one JSON object, walking the active scene first and the persistent
 * one after it, then adding the captured log lines.
 */
#include "engine/drive/DriveSnapshot.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::drive {

nlohmann::json Snapshot(App& app) {
    using nlohmann::json;
    json entities = json::array();
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()}) {
        for (const auto& e : scene->entities()) {
            // An entity can be marked destroyed while it is still in the scene's list.
            if (e->IsDestroyed()) continue;
            Vec3 p = e->transform().position();
            // The library reads a list of pairs that each begin with a string as an object, and
            // the plain list of three numbers as an array.
            json item = {{"name", e->name()},
                         {"tag", e->tag()},
                         {"active", e->activeInHierarchy()},
                         {"position", {p.x, p.y, p.z}}};
            // Optional keys are left out where they do not apply, so a reader has to test for
            // persistent, rect and text.
            if (scene == &app.persistentScene()) item["persistent"] = true;
            if (auto* r = e->GetComponent<RectTransform>()) {
                Rect w = r->worldRect();
                item["rect"] = {w.x, w.y, w.width, w.height};
            }
            if (auto* t = e->GetComponent<Text>()) item["text"] = t->text;
            entities.push_back(std::move(item));
        }
    }
    json log = json::array();
    for (const LogEntry& line : Log::Captured())
        log.push_back({{"level", ToString(line.level)}, {"text", line.text}});
    return {{"scene", app.activeScene().name()}, {"sceneIndex", app.activeScene().buildIndex()},
            {"frame", app.time().frameCount},    {"time", app.time().time},
            {"entities", std::move(entities)},   {"log", std::move(log)}};
}

}  // namespace engine::drive
