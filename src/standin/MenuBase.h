#pragma once

#include "standin/CallLog.h"

#include <algorithm>
#include <string>
#include <vector>

// Stand-in for the menus' base class until the menu system is built: the
// large-tablet resolution switch, and a menu state as the in-game state
// reaches it: its name, its clip path in its movie, whether it is visible and
// whether it is shown; showing and hiding it are recorded and change both;
// its texts kept aside and redrawn around a glyph-cache rebuild.
class MenuBase
{
public:
    // Clips then play "Show_Ipad" and "Hide_Ipad" in place of "show" and
    // "hide".
    static bool s_isIpadRes;

    // The texts a glyph-cache rebuild keeps aside while the caches are
    // emptied: here, the names of the states whose texts it holds.
    struct TextFieldRecord
    {
        std::vector<std::string> states;
    };

    MenuBase() = default;
    explicit MenuBase(std::string name) : m_name(std::move(name)), m_clip(m_name) {}

    void OnShow()
    {
        CallLog::Record("MenuBase::OnShow " + m_name);
        m_visible = true;
        m_shown = true;
    }
    void OnHide()
    {
        CallLog::Record("MenuBase::OnHide " + m_name);
        m_visible = false;
        m_shown = false;
    }
    // Stops the state's clip (recorded).
    void Freeze() { CallLog::Record("MenuBase::Freeze " + m_name); }
    // Lets the state's clip run again after a pause (recorded).
    void OnResume() { CallLog::Record("MenuBase::OnResume " + m_name); }
    // A method of the state's clip called without arguments, and the
    // state's command operation (both recorded).
    void InvokeClipMethod(const std::string& method)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method);
    }
    void Command(const std::string& command, const std::string& argument)
    {
        CallLog::Record("MenuBase::Command " + m_name + " " + command + " \"" + argument + "\"");
    }
    // The state's displayed texts stored into the record (true) or taken
    // back from it (false, "nothing kept" when the record does not hold
    // them), and its text fields redrawn (all recorded).
    void SaveTextFields(TextFieldRecord& record, bool store)
    {
        std::string line = "MenuBase::SaveTextFields " + m_name + (store ? " true" : " false");
        if (store) {
            record.states.push_back(m_name);
        } else {
            auto kept = std::find(record.states.begin(), record.states.end(), m_name);
            if (kept == record.states.end())
                line += " nothing kept";
            else
                record.states.erase(kept);
        }
        CallLog::Record(line);
    }
    void RedrawTextFields() { CallLog::Record("MenuBase::RedrawTextFields " + m_name); }
    bool IsVisible() const { return m_visible; }
    bool IsShown() const { return m_shown; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetClip() const { return m_clip; }

    std::string m_name;
    std::string m_clip;
    bool m_visible = false;
    bool m_shown = false;
};
