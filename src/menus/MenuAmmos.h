#pragma once

#include "menus/MenuBase.h"
#include "vantle/render/CharacterHandle.h"

#include <cstdint>
#include <deque>
#include <utility>

// The state "AMMO": up to three ammunition pop-ups at once, in the clips
// "ammo1" to "ammo3" below its clip, with further requests waiting until a
// clip stops playing. Requests are served once a 500 ms gate has opened
// (it starts open and stays open), at most one per update. Serving one
// hands the free clip its two values through its method "showAmmo"
// (first, second), which shows them and plays the clip. Main thread only.
class MenuAmmos : public MenuBase
{
public:
    static constexpr const char* kStateName = "AMMO";
    static constexpr std::int32_t kClipCount = 3;
    static constexpr std::int32_t kGateMs = 500;
    static constexpr const char* kShowMethod = "showAmmo";
    // Requests waiting beyond this drop the oldest: nothing bounds how
    // long the clips may play.
    static constexpr std::size_t kMaxPending = 32;

    using Request = std::pair<std::int32_t, std::int32_t>;

    MenuAmmos();
    ~MenuAmmos() override;

    // Finds the three clips below the state's clip and shows the state.
    void Bind();
    void AddAmmo(std::int32_t first, std::int32_t second);
    void Update(std::int32_t milliseconds) override;
    // The first clip (1, 2, 3) that is not playing; empty when all play.
    vantle::CharacterHandle GetFreeSlot() const;

    const std::deque<Request>& GetPending() const { return m_pending; }

private:
    void ShowAmmo(vantle::CharacterHandle& slot, const Request& request);
    void Queue(const Request& request);

    vantle::CharacterHandle m_clips[kClipCount];
    std::deque<Request> m_pending;
    const std::int32_t m_gateInterval = kGateMs;
    std::int32_t m_gateElapsed = kGateMs;
};
