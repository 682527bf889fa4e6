#pragma once

#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/hash.h"

namespace vantle {

// Exact String keys: the case-sensitive hash.
struct string_hash_functor
{
    std::uint32_t operator()(const String& key) const { return key.getHash(); }
};

// Case-insensitive keys: the String's cached case-insensitive hash.
struct stringi_hash_functor
{
    std::uint32_t operator()(const String& key) const { return std::uint32_t(key.getHashI()); }
};

template <class V> class string_hash : public hash<String, V, string_hash_functor>
{
};

template <class V> class stringi_hash : public hash<StringI, V, stringi_hash_functor>
{
};

} // namespace vantle
