#pragma once

namespace orrel {

// Marks the thread that ticks the layer's managers ("Orrel Thread"). A
// synchronous request made on it would wait for itself, so the senders ask.
class LayerThread
{
public:
    static constexpr const char* kName = "Orrel Thread";

    // Called once by the ticking thread's entry.
    static void MarkCurrent();
    static bool IsCurrent();
};

} // namespace orrel
