#include "AlertDialog.h"

#include <SDL2/SDL.h>

namespace brum {
namespace platform {

bool AlertDialog::AddButton(const char* label, const char* context)
{
    if (label == nullptr)
        return false;
    buttons.push_back(Button{label, context != nullptr ? context : ""});
    return true;
}

bool AlertDialog::SetTitle(const char* text)
{
    if (text == nullptr)
        return false;
    title = text;
    return true;
}

bool AlertDialog::SetMessage(const char* text)
{
    if (text == nullptr)
        return false;
    message = text;
    return true;
}

bool AlertDialog::Show(void* parentWindow)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        data.push_back(SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(i),
                                                buttons[i].label.c_str()});
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = static_cast<SDL_Window*>(parentWindow);
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
}

} // namespace platform
} // namespace brum
