/*
 * Plays the clip label that belongs to a state index, and on each update shows the target's lock
 * value as the clip's frame.
 */
#include "hud/ReticleTargetter.h"

#include "weapons/Weapon.h"

void ReticleTargetter::SetClipState(std::int32_t index, std::int32_t flag)
{
    static const char* const kLabels[] = {"OutOfRange", "Locking", "Locked", "Allies", "drone_0", "drone_1"};
    // Index 1 gives "OutOfRange" and 6 "drone_1"; 0, 7 or a negative index gives "Idle".
    const char* label = index >= 1 && index <= 6 ? kLabels[index - 1] : "Idle";
    PlayClipAnim(index, label, flag);
}

void ReticleTargetter::Update(std::int32_t ms)
{
    if (m_target)
        SetFrame(m_target->GetLockValue());
    HUDControl::Update(ms);
}
