#pragma once

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/ImplAppBase.h"
#include "brum/InputManager.h"

#include <cstring>
#include <functional>
#include <vector>

namespace brumtest {

// A platform layer that counts buffer swaps, answers orientation changes
// as told and keeps whether its text input is on.
class RecordingImpl : public brum::ImplAppBase
{
public:
    void SwapBuffers() override { ++swaps; }
    void SetTextInput(bool on) override { textInput = on; }
    bool SetOrientation(unsigned int orientation) override
    {
        orientations.push_back(orientation);
        return orientationAnswer;
    }

    int swaps = 0;
    bool textInput = false;
    bool orientationAnswer = true;
    std::vector<unsigned int> orientations;
};

// Keeps a copy of every event it sees (as many bytes as the kind's registered
// size) and consumes them when told to.
struct EventLog
{
    void Record(brum::EventManager* events, const brum::CoreEvent& event)
    {
        brum::EventSlot copy;
        std::uint32_t size = events != nullptr ? events->GetEventSize(event.type) : 0;
        if (size < sizeof(brum::CoreEvent))
            size = sizeof(brum::CoreEvent);
        std::memcpy(copy.bytes, &event, size);
        records.push_back(copy);
    }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const brum::EventSlot& record : records)
            types.push_back(record.Get().type);
        return types;
    }

    template <class Event>
    const Event& At(std::size_t index) const
    {
        return static_cast<const Event&>(records.at(index).Get());
    }

    std::vector<brum::EventSlot> records;
};

class RecordingReceiver : public brum::EventReceiver
{
public:
    explicit RecordingReceiver(brum::EventManager* events, bool consume = false)
        : events(events), consume(consume)
    {
    }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        log.Record(events, event);
        if (onEvent)
            onEvent(event);
        return consume;
    }

    brum::EventManager* events;
    bool consume;
    EventLog log;
    std::function<void(const brum::CoreEvent&)> onEvent;
};

// The game's application as the framework sees it: it records every event it
// gets and consumes them when told to.
class TestApp : public brum::App
{
public:
    TestApp(brum::EventManager* events, brum::InputManager* input, brum::ImplAppBase* impl = nullptr)
        : App(events, input, nullptr, impl)
    {
    }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        log.Record(GetEventManager(), event);
        return consume;
    }

    void SetRunning(bool running) { mRunning = running; }

    bool consume = false;
    EventLog log;
};

// Framework services the way the globals hold them, with a running App.
struct Framework
{
    explicit Framework(brum::ImplAppBase* impl = nullptr) : app(&events, &input, impl)
    {
        app.SetRunning(true);
        events.AddEventReceiver(&app, 200);
        events.AddEventReceiver(&input, 200);
    }

    ~Framework()
    {
        events.RemoveEventReceiver(&input);
        events.RemoveEventReceiver(&app);
    }

    brum::EventManager events;
    brum::InputManager input;
    TestApp app;
};

} // namespace brumtest
