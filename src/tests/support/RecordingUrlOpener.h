#pragma once

// Takes the place of the desktop's browser while it lives: every address the
// checked opener hands on is kept, in order, and none is opened. One at a
// time (the launcher is a process-wide setting).
#include "online/UrlOpener.h"

#include <string>
#include <vector>

namespace gametest {

class RecordingUrlOpener
{
public:
    RecordingUrlOpener()
    {
        Opened().clear();
        m_previous = UrlOpener::SetLauncher([](const char* address) {
            Opened().emplace_back(address);
            return true;
        });
    }
    ~RecordingUrlOpener() { UrlOpener::SetLauncher(m_previous); }
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    // The addresses handed to the browser since the last Take (or start).
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(Opened());
        return taken;
    }

private:
    static std::vector<std::string>& Opened()
    {
        static std::vector<std::string> opened;
        return opened;
    }
    UrlOpener::Launcher m_previous = nullptr;
};

} // namespace gametest
