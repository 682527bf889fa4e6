#pragma once

#include "records/StructsFlashMenu.h"
#include "shell/GameState.h"
#include "standin/CallLog.h"

#include <cstdint>

// Stand-in for the main-menu state: it copies the three movie ids of its
// record when it is built; whether a start was requested is what tests set.
class FlashMenu : public GameState
{
public:
    FlashMenu(StateAutomat::Interface* owner, Structs::SA_State* record) : GameState(owner, record)
    {
        if (const auto* menu = dynamic_cast<const Structs::FlashMenu*>(record))
            for (int i = 0; i < 3; ++i)
                m_movieIds[i] = menu->movieIds[i];
    }
    // The in-game and multiplayer lists of menu natives (recorded).
    static void InstallInGameNatives() { CallLog::Record("FlashMenu::InstallInGameNatives"); }
    static void InstallMultiplayerNatives() { CallLog::Record("FlashMenu::InstallMultiplayerNatives"); }
    bool IsStartRequested() const { return m_startRequested; }

    std::int32_t m_movieIds[3] = {-1, -1, -1};
    bool m_startRequested = false;
};
