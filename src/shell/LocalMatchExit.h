#pragma once

#include <string>

// The way out of a local match's join or play that ends for this player
// (no host found, the host gone or refusing, the search cancelled): the
// reason said in the log, the transport gone and the game back on the
// Multiplayer page, whose status line shows the reason. A match started
// from the command line (its level named there) has no menu to go back
// to: its end ends the program as failed. What went wrong (everything but
// the player's own cancel) is said on the error output too, whichever way
// the match was joined.
class LocalMatchExit
{
public:
    static void Leave(const char* why, bool wentWrong = true);
    // The joined match is over: the next level the menus start is no join
    // (no search for a match, the settings' loopback flag off), whatever
    // the way out was.
    static void ForgetJoin();
    // The reason the Multiplayer page has not shown yet; empty once taken.
    static std::string TakeReason();

private:
    static std::string s_reason;
};
