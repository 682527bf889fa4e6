#pragma once

#include <atomic>
#include <cstdint>

#include "kolvane/base/ManagedHandled.h"

namespace kolvane {
namespace base {

// A core that obtains one value in stages (a host its address, a token its
// text): idle until asked, then waiting for what it needs, then running its
// request, then done, or failed with its last result code until it is reset.
class Staged : public ManagedHandled
{
public:
    enum Stage : std::uint32_t
    {
        kNotInitialized = 0,
        kIdle = 1,
        kWaiting = 2,
        kRunning = 3,
        kDone = 4,
        kFailed = 5,
    };

    std::uint32_t GetState() const { return m_state.load(); }
    bool HasError() const override { return m_state.load() == kFailed; }
    // A failure also moves the core to its failed stage.
    Result SetLastError(Result result) override;
    // Back to idle.
    Result ClearLastError() override;

protected:
    void SetState(Stage stage) { m_state.store(stage); }

private:
    // Read by the handles without the core's lock.
    std::atomic<std::uint32_t> m_state{kNotInitialized};
};

} // namespace base
} // namespace kolvane
