#pragma once

#include <string>

// The two accounts of a link request: each credential text with its password.
// The passwords live only here, and every text is wiped from memory when the
// holder is destroyed.
class LinkAccountCredentials
{
public:
    LinkAccountCredentials(const char* credential1, const char* password1, const char* credential2,
                           const char* password2);
    ~LinkAccountCredentials();
    LinkAccountCredentials(const LinkAccountCredentials&) = delete;
    LinkAccountCredentials& operator=(const LinkAccountCredentials&) = delete;

    std::string password1;
    std::string credential1;
    std::string password2;
    std::string credential2;

    // Overwrites a text's bytes before it is dropped.
    static void Wipe(std::string& text);
};
