/*
 * Holds static state that outlives the handlers reading it; Reset repeats the start values written
 * here, so change both together.
 */
#include "menus/HandlerRunState.h"

bool HandlerRunState::s_forceShowLoginInfos = true;
bool HandlerRunState::s_passwordTyped = false;
bool HandlerRunState::s_posted = false;
std::uint64_t HandlerRunState::s_timeSinceLastPost = 0;

void HandlerRunState::Reset()
{
    s_forceShowLoginInfos = true;
    s_passwordTyped = false;
    s_posted = false;
    s_timeSinceLastPost = 0;
}
