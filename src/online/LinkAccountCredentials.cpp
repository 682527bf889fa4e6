/*
 * Copies four C strings into owned members, a null pointer becoming an empty string, and
 * overwrites each buffer when the holder is destroyed.
 */
#include "online/LinkAccountCredentials.h"

#include <openssl/crypto.h>

namespace {

std::string LinkAccountCredentialsCopy(const char* text) { return text ? std::string(text) : std::string(); }

} // namespace

LinkAccountCredentials::LinkAccountCredentials(const char* credential1Text, const char* password1Text,
                                               const char* credential2Text, const char* password2Text)
    : password1(LinkAccountCredentialsCopy(password1Text))
    , credential1(LinkAccountCredentialsCopy(credential1Text))
    , password2(LinkAccountCredentialsCopy(password2Text))
    , credential2(LinkAccountCredentialsCopy(credential2Text))
{
}

LinkAccountCredentials::~LinkAccountCredentials()
{
    Wipe(password1);
    Wipe(credential1);
    Wipe(password2);
    Wipe(credential2);
}

// OPENSSL_cleanse does the overwriting because a plain memset on memory that is about to be freed
// may be optimised away.
void LinkAccountCredentials::Wipe(std::string& text)
{
    // The string's whole buffer, so that a shorter text that once held more
    // leaves nothing behind either.
    if (text.capacity() > 0)
        OPENSSL_cleanse(&text[0], text.capacity());
    // The cleanse leaves the length unchanged, so this is what makes the text empty.
    text.clear();
}
