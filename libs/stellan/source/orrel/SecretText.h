#pragma once

#include <openssl/crypto.h>

#include <string>

#include "webmoor/Json.h"

namespace orrel {

// Passwords, secrets and access tokens live only in memory: whoever drops one
// overwrites its bytes first, so that freed memory does not keep them.
inline void WipeText(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(&text[0], text.size());
    text.clear();
}

// The same for every string a queued record's parameters hold.
inline void WipeStrings(Json::Value& params)
{
    if (!params.isObject())
        return;
    for (const std::string& key : params.getMemberNames()) {
        Json::Value& member = params[key];
        const char* begin = nullptr;
        const char* end = nullptr;
        // The text lives in a buffer of the value's own; only its bytes change.
        if (member.isString() && member.getString(&begin, &end) && begin && end > begin)
            OPENSSL_cleanse(const_cast<char*>(begin), static_cast<std::size_t>(end - begin));
    }
}

} // namespace orrel
