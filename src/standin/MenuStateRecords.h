#pragma once

#include "menus/MenuBase.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Stand-in for the in-game menu states (the states the HUD and the
// in-game state find by name) until they are built on the menu state
// base: the large-tablet
// resolution switch, and a state as the in-game state reaches it: its name,
// its clip path in its movie, whether it is visible and whether it is
// shown; showing and hiding it are recorded and change both; its texts kept
// aside and redrawn around a glyph-cache rebuild. The movie host finds these
// by name in a registry of their own (MenuManager::FindStateRecords).
class MenuStateRecords : public MenuBase
{
public:
    // Clips then play "Show_Ipad" and "Hide_Ipad" in place of "show" and
    // "hide".
    static bool s_isIpadRes;

    MenuStateRecords() : MenuBase("") {}
    explicit MenuStateRecords(std::string name) : MenuBase(name.c_str()), m_name(std::move(name)), m_clip(m_name) {}

    void OnShow() override
    {
        CallLog::Record("MenuBase::OnShow " + m_name);
        m_visible = true;
        m_shown = true;
    }
    void OnHide() override
    {
        CallLog::Record("MenuBase::OnHide " + m_name);
        m_visible = false;
        m_shown = false;
    }
    // The post-load hook, run when every state of the movies was added:
    // the base state has nothing to prepare but notes that it ran.
    void OnLoaded() { m_loaded = true; }
    // Stops the state's clip (recorded).
    void Freeze() { CallLog::Record("MenuBase::Freeze " + m_name); }
    // Lets the state's clip run again after a pause (recorded).
    void Resume() override { CallLog::Record("MenuBase::Resume " + m_name); }
    // A method of the state's clip called without arguments, and the
    // state's command operation (both recorded).
    void InvokeClipMethod(const std::string& method)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method);
    }
    // A method of the state's clip with its arguments as text, separated by
    // spaces (recorded).
    void InvokeClipMethod(const std::string& method, const std::string& arguments)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method + " " + arguments);
    }
    void Command(const std::string& command, const std::string& argument)
    {
        CallLog::Record("MenuBase::Command " + m_name + " " + command + " \"" + argument + "\"");
    }
    // The state's glyph texts swapped in (save) or its texts taken back,
    // and its text fields laid out again (both recorded).
    void SwapGlyphTexts(TextStore&, bool save) override
    {
        CallLog::Record("MenuBase::SwapGlyphTexts " + m_name + (save ? " true" : " false"));
    }
    void RefreshTexts() override { CallLog::Record("MenuBase::RefreshTexts " + m_name); }
    // A state's per-frame step: the stand-in's states have no timeline to run.
    void Update(std::int32_t) override {}
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsShown() const { return m_shown; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetClip() const { return m_clip; }

    std::string m_name;
    std::string m_clip;
    bool m_visible = false;
    bool m_shown = false;
    // Whether the post-load hook ran.
    bool m_loaded = false;

private:
    void Note(const char* operation, const std::string& detail)
    {
        CallLog::Record(std::string("MenuBase::") + operation + " " + m_name + (detail.empty() ? "" : " " + detail));
    }
};
