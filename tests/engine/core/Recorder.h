/*
 * Each step handler passes a fixed word to Note, which appends it to a journal owned jointly by
 * the test and its recorders. The entries can therefore still be read after a recorder is
 * destroyed, and the helpers at the end count or locate them.
 */
#pragma once
// A behaviour that writes every step it gets into a shared journal, for order tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"

namespace tests::support {

using Journal = std::shared_ptr<std::vector<std::string>>;

inline Journal NewJournal() {
    return std::make_shared<std::vector<std::string>>();
}

class Recorder : public engine::Behaviour {
public:
    explicit Recorder(Journal j, std::string label = "")
        : journal(std::move(j)), label(std::move(label)) {}
    Journal journal;
    std::string label;
    // Mutes the steps that repeat while the app runs: frame, physics and gui. The others are noted
    // regardless.
    bool recordFrames = true;

    void Note(const std::string& what) {
        // Label "child" and step "destroyed" give "child:destroyed".
        journal->push_back(label.empty() ? what : label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        if (recordFrames) Note("frame");
    }
    void OnPhysicsStep() override {
        if (recordFrames) Note("physics");
    }
    void OnGui() override {
        if (recordFrames) Note("gui");
    }
    void OnAppQuit() override { Note("quit"); }
    void OnDestroyed() override { Note("destroyed"); }
};

inline int CountOf(const Journal& j, const std::string& what) {
    int n = 0;
    // Whole entries are compared, so "frame" does not count "late:frame".
    for (const auto& s : *j) n += s == what;
    return n;
}

inline size_t IndexOf(const Journal& j, const std::string& what) {
    for (size_t i = 0; i < j->size(); ++i)
        if ((*j)[i] == what) return i;
    // A missing entry gives the largest size_t, which compares as later than every real index.
    return static_cast<size_t>(-1);
}

}  // namespace tests::support
