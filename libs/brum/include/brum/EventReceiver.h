#pragma once

namespace brum {

struct CoreEvent;

// Base of everything that receives events from the event manager. A disabled
// receiver stays registered in its place but is skipped. Destroying a receiver
// does not unregister it: its owner removes it from the manager first.
class EventReceiver
{
public:
    EventReceiver() = default;
    virtual ~EventReceiver() = default;

    // Answers true when the event is consumed: receivers after this one do
    // not see it.
    virtual bool OnEvent(const CoreEvent& event) = 0;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

protected:
    bool mEnabled = true;
};

} // namespace brum
