#include "AlertDialog.h"

#include <SDL2/SDL.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>

namespace brum {
namespace platform {

namespace {

// SDL shows a box on X11 from a child process it forks, and waits for it
// whatever signal comes: SIGINT and SIGTERM, which end the program, would
// leave it waiting for the player's click. While a box shows, the two end
// that child instead, and are raised again once the box is gone. The child
// tells its process id through a page both processes share (a signal
// handler may only touch such plain atomics); a child that starts after the
// signal came ends at once by itself.
struct BoxChild
{
    std::atomic<pid_t> pid{0};
    std::atomic<int> signal{0};
};

BoxChild* gBoxChild = nullptr;

void NoteForkedChild()
{
    if (gBoxChild == nullptr)
        return;
    gBoxChild->pid.store(getpid());
    if (gBoxChild->signal.load() != 0)
        _exit(1);
}

void EndBoxChild(int signal)
{
    if (gBoxChild == nullptr)
        return;
    gBoxChild->signal.store(signal);
    const pid_t child = gBoxChild->pid.load();
    if (child > 0 && child != getpid())
        kill(child, SIGKILL);
    else if (child == getpid())
        _exit(1);
}

// Shows the box with SIGINT and SIGTERM ending it; the signal that came, or 0.
int ShowEndedBySignals(const SDL_MessageBoxData& box, bool& shown)
{
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, &NoteForkedChild); });
    void* page = mmap(nullptr, sizeof(BoxChild), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
    {
        int pressed = -1;
        shown = SDL_ShowMessageBox(&box, &pressed) == 0;
        return 0;
    }
    gBoxChild = new (page) BoxChild();
    struct sigaction ending = {};
    ending.sa_handler = &EndBoxChild;
    sigemptyset(&ending.sa_mask);
    struct sigaction earlierInt = {};
    struct sigaction earlierTerm = {};
    sigaction(SIGINT, &ending, &earlierInt);
    sigaction(SIGTERM, &ending, &earlierTerm);
    int pressed = -1;
    shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    sigaction(SIGINT, &earlierInt, nullptr);
    sigaction(SIGTERM, &earlierTerm, nullptr);
    BoxChild* child = gBoxChild;
    gBoxChild = nullptr;
    const int signal = child->signal.load();
    child->~BoxChild();
    munmap(page, sizeof(BoxChild));
    return signal;
}

} // namespace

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
    bool shown = false;
    // The program's own handling of the signal (the exit request) follows.
    if (const int signal = ShowEndedBySignals(box, shown))
    {
        raise(signal);
        return false;
    }
    return shown;
}

} // namespace platform
} // namespace brum
