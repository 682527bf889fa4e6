#pragma once

#include "standin/CallLog.h"

#include "brum/EventReceiver.h"

#include <cstdint>
#include <string>

// Stand-in for the touch-screen tracker: an event receiver that takes no
// event; its per-frame update is recorded.
class TouchScreenAndroid : public brum::EventReceiver
{
public:
    bool OnEvent(const brum::CoreEvent&) override { return false; }
    void Update(std::uint64_t time) { CallLog::Record("TouchScreen::Update " + std::to_string(time)); }
};
