#pragma once

class GameObject;

// Stand-in for the multiplayer synchroniser as room membership uses it:
// whether the match is capture the flag and which flag a character carries
// and whether this device is the server (set by tests; a flag may carry a
// flag of its own).
class WorldSynchronizer
{
public:
    // Whether the pre-match messages have been passed (the match's world is known).
    bool ProcessPreMatchMessages() const { return m_preMatchPassed; }
    bool m_preMatchPassed = false;
    bool IsCaptureTheFlag() const { return m_captureTheFlag; }
    bool IsServer() const { return m_server; }
    GameObject* GetCarriedFlag(GameObject* character) const
    {
        for (const Carry& carry : m_carries)
            if (carry.carrier == character)
                return carry.flag;
        return nullptr;
    }

    struct Carry
    {
        GameObject* carrier;
        GameObject* flag;
    };
    bool m_captureTheFlag = false;
    bool m_server = false;
    Carry m_carries[4] = {};
};
