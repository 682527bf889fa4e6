#pragma once

#include "brum/EventReceiver.h"

#include <cstdint>

namespace brum {

class App;
class EventManager;

extern const char* const gPropertySessionStart;
extern const char* const gPropertySessionRunningDuration;
extern const char* const gPropertySessionTimeInBackground;
extern const char* const gPropertySessionResumeCount;

// The first receiver of every event: it keeps the session's time accounting
// (start, time spent in the background, number of resumes) in the properties.
class AppEventReceiver : public EventReceiver
{
public:
    // Records the session start, sets the four session properties and
    // registers with the event manager at priority 200, without kind filter.
    AppEventReceiver(App* app, EventManager* events);
    ~AppEventReceiver() override;

    AppEventReceiver(const AppEventReceiver&) = delete;
    AppEventReceiver& operator=(const AppEventReceiver&) = delete;

    // AET_SYSTEM 2 (to the background) and 1 (back); never consumes.
    bool OnEvent(const CoreEvent& event) override;

    std::uint64_t sessionStart = 0;
    std::uint64_t pausedAt = 0;
    App* app;

private:
    EventManager* mEvents;
};

} // namespace brum
