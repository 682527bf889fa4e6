#include "keynav/KeyNavigationState.h"

void KeyNavigationState::Init()
{
    // Assigning a fresh record gives every field its declared starting value,
    // so a field added to the record cannot be forgotten here.
    *this = KeyNavigationState();
    ClearLobbyRowPageFlags();
    ClearLobbyRowPageFlagsMode1();
    ClearOptionPageFlags();
    ClearInGameOptionPageFlags();
}

void KeyNavigationState::ClearLobbyRowPageFlags() { m_lobbyRowPageEntered.fill(false); }

void KeyNavigationState::ClearLobbyRowPageFlagsMode1() { m_lobbyRowPageEnteredMode1.fill(false); }

void KeyNavigationState::ClearOptionPageFlags() { m_optionPageEntered.fill(false); }

void KeyNavigationState::ClearInGameOptionPageFlags() { m_inGameOptionPageEntered.fill(false); }
