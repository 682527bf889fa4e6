#pragma once

// Takes the place of the framework's alert dialog while it lives: every
// alert's title and message is kept, in order, and none is shown. One at a
// time (the shower is a process-wide setting).

#include <string>
#include <utility>
#include <vector>

#include "online/PlatformServices.h"

namespace gametest {

class RecordingPlatformAlert
{
public:
    using Alert = std::pair<std::string, std::string>;

    RecordingPlatformAlert()
    {
        Shown().clear();
        m_previous = SetPlatformAlertShower(
            [](const char* title, const char* message) { Shown().emplace_back(title, message); });
    }
    ~RecordingPlatformAlert() { SetPlatformAlertShower(m_previous); }
    RecordingPlatformAlert(const RecordingPlatformAlert&) = delete;
    RecordingPlatformAlert& operator=(const RecordingPlatformAlert&) = delete;

    // The (title, message) pairs shown since the last Take (or start).
    std::vector<Alert> Take()
    {
        std::vector<Alert> taken;
        taken.swap(Shown());
        return taken;
    }

private:
    static std::vector<Alert>& Shown()
    {
        static std::vector<Alert> shown;
        return shown;
    }
    PlatformAlertShower m_previous = nullptr;
};

} // namespace gametest
