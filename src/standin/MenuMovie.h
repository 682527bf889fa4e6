#pragma once

#include "standin/CallLog.h"
#include "standin/EditTextCharacter.h"

// Stand-in for a menu's movie object: the character that has the focus when
// it is an edit-text one (tests set it), and taking the focus away, which is
// recorded.
class MenuMovie
{
public:
    EditTextCharacter* GetFocusedEditText() const { return focusedTextField; }
    void ClearFocus()
    {
        CallLog::Record("MenuMovie::ClearFocus");
        focusedTextField = nullptr;
    }

    EditTextCharacter* focusedTextField = nullptr;
};
