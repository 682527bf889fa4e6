#pragma once

#include "menus/MenuBase.h"
#include "vantle/render/CharacterHandle.h"

// The on-screen keyboard's state ("keyboard") of the older menu movies:
// "showKeyboard" fills the application's text-input settings from the
// state's "keyboard" clip (the text mode from the command's argument, the
// text box's rectangle from the clip's layout members, the text from the
// field its "textControl" names) and opens the platform keyboard. Once the
// keyboard has closed, the next frame on top writes the typed text into the
// field, deletes the settings and pops the state. Other commands are the
// base's. Main thread only.
class MenuKeyboard : public MenuBase
{
public:
    static constexpr const char* kStateName = "keyboard";

    MenuKeyboard();
    ~MenuKeyboard() override;

    void OnCommand(const char* command, const char* argument) override;
    // Each frame on top: the input's end once the keyboard has closed (the
    // base's network hook does not run here).
    void UpdateNetworkRequests() override;

    // kind: "password", "email" or anything else for plain text.
    void ShowKeyboard(const char* kind);
    void FinishInput();
    bool IsShown() const { return m_shown; }

private:
    vantle::CharacterHandle m_textControl;
    bool m_shown = false;
};
