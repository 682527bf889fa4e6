#pragma once

#include <string>
#include <vector>

namespace brum {
namespace platform {

// A native alert: title, message and buttons, shown as an SDL message box.
struct AlertDialog
{
    struct Button
    {
        std::string label;
        std::string context;
    };

    std::string title;
    std::string message;
    std::vector<Button> buttons;

    // Each step answers false when it cannot be done.
    bool AddButton(const char* label, const char* context);
    bool SetTitle(const char* text);
    bool SetMessage(const char* text);
    // Blocks until the player closes the box, or until SIGINT or SIGTERM
    // comes: that closes it, and then takes its course as anywhere else in
    // the program. False without a display, or when a signal closed it.
    bool Show(void* parentWindow);
};

} // namespace platform
} // namespace brum
