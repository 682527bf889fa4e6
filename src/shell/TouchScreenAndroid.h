#pragma once

#include <cstdint>

#include "shell/TouchScreenBase.h"

// The touch tracker the application builds: two platform counters, which
// nothing in the game writes, an interrupted entry that does nothing and an
// empty per-update hook.
class TouchScreenAndroid : public TouchScreenBase
{
public:
    std::uint32_t GetCounterA(bool clear) override;
    std::uint32_t GetCounterB(bool clear) override;
    // Queues nothing (false).
    bool OnTouchInterrupted(const zanith::core::vector2df& position, std::int32_t id) override;

protected:
    void OnUpdate() override;

private:
    std::uint32_t m_counterA = 0;
    std::uint32_t m_counterB = 0;
};
