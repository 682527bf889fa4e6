#pragma once

#include <cstdint>
#include <string>

// Stand-in for a movie's edit-text character: its text and text-mode byte
// (0 plain, 1 password, 2 e-mail).
struct EditTextCharacter
{
    std::string text;
    std::uint8_t textMode = 0;
};
