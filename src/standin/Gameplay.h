#pragma once

class WorldSynchronizer;

// Stand-in for the in-game state as the World and the objects see it: the
// one instance, its resume-at-checkpoint flag and its multiplayer
// synchroniser (null outside a multiplayer game).
class Gameplay
{
public:
    static inline Gameplay* s_instance = nullptr;

    bool m_resumeAtCheckpoint = false;
    WorldSynchronizer* m_synchronizer = nullptr;
};
