#pragma once
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;

// Keeps the running routines and resumes each one in the phase of the frame its wait belongs to.
class RoutineScheduler {
public:
    enum class Phase { PhysicsStep, Frame, EndOfFrame };

    ~RoutineScheduler();
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Resume(Phase phase, const Time& time);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopOwnedBy(Behaviour& owner);
    void StopAll();
    size_t runningCount() const;

private:
    struct Record {
        Routine::Handle top;
        Behaviour* owner = nullptr;
        std::shared_ptr<RoutineState> state;
        bool running = false;
        bool stopRequested = false;
    };
    void End(Record& r);
    void Compact();
    static bool Ready(const WaitState& w, Phase phase, const Time& time);

    std::vector<Record> records_;
    int depth_ = 0;  // nesting of Resume calls, compaction waits for the outermost
};

}  // namespace engine
