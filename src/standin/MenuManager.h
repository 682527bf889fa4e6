#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <set>
#include <string>

// Stand-in for the menu manager: its passes, updates and dispatched events
// are recorded; the pending menu request, the top movie's time and the
// visible clips of the top menu are what tests set.
class MenuManager
{
public:
    static MenuManager* GetInstance()
    {
        static MenuManager manager;
        return &manager;
    }

    void Render(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t pass)
    {
        CallLog::Record("MenuManager::Render " + std::to_string(left) + "," + std::to_string(top) + "," +
                        std::to_string(right) + "," + std::to_string(bottom) + " " + std::to_string(pass));
    }
    void Update(std::int32_t dt) { CallLog::Record("MenuManager::Update " + std::to_string(dt)); }
    void ClearRedrawFlag() { CallLog::Record("MenuManager::ClearRedrawFlag"); }
    bool HasMenuRequest() const { return menuRequest; }
    std::int32_t GetTopMovieTime() const { return topMovieTime; }
    bool HasVisibleClip(const std::string& name) const { return visibleClips.count(name) != 0; }
    void DispatchEvent(const std::string& path, const std::string& event)
    {
        CallLog::Record("MenuManager::DispatchEvent " + event + " " + path);
    }

    bool menuRequest = false;
    std::int32_t topMovieTime = 0;
    std::set<std::string> visibleClips;
};
