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

// The same for a string member of a queued record's parameters.
inline void WipeMember(Json::Value& params, const char* key)
{
    if (!params.isObject() || !params.isMember(key) || !params[key].isString())
        return;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (params[key].getString(&begin, &end) && begin && end > begin)
        OPENSSL_cleanse(const_cast<char*>(begin), static_cast<std::size_t>(end - begin));
    params[key] = Json::Value("");
}

} // namespace orrel
