#pragma once

#include <cstdint>
#include <map>
#include <string>

// The saves the game could not write (a full disk, a file that refuses
// writes), by file, until each is written again at a later save point. The
// first failure of a file, and one for another reason, is told to whoever
// started the program in one line on standard error; the player reads what
// is pending on the screen (the debriefing, the HUD's checkpoint notice).
class SaveFailure
{
public:
    // file: the file's name; why: what failed, with the system's reason.
    void Failed(const std::string& file, const std::string& why);
    // The file was written: nothing about it is pending any more.
    void Written(const std::string& file);
    // "<file>: <why>" for each file not written, joined by "; "; empty when
    // every save was written.
    std::string Pending() const;
    // What the player reads of it, in the game's language; empty when every
    // save was written.
    std::string Notice() const;
    // The notice's text: %s is what is pending.
    static constexpr std::int32_t kNoticeText = 1048576;

private:
    std::map<std::string, std::string> m_failed;
};
