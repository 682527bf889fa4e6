#pragma once

#include "vantle/core/BlockAllocator.h"
#include "vantle/core/hash.h"

#include <cstdint>

namespace vantle {

class String;

// Interned strings: one permanent copy per distinct text (compared exactly,
// hashed by the case-insensitive hash), placed in block memory that goes only
// with the cache, so a pointer to one stays valid for the cache's life.
class PermanentStringCache
{
public:
    PermanentStringCache() = default;
    PermanentStringCache(const PermanentStringCache&) = delete;
    PermanentStringCache& operator=(const PermanentStringCache&) = delete;
    ~PermanentStringCache();

    // The permanent copy of text, made on first request. A permanent string
    // given here is answered as it is.
    const String* get(const String& text);
    // A new permanent copy in the block memory (not interned).
    String* newString(const String& text);
    std::int32_t size() const { return m_strings.size(); }

private:
    struct KeyHash
    {
        std::uint32_t operator()(const String* key) const;
    };
    struct Key
    {
        const String* text;
        bool operator==(const Key& other) const;
    };
    struct KeyHashFunctor
    {
        std::uint32_t operator()(const Key& key) const { return KeyHash()(key.text); }
    };

    hash<Key, const String*, KeyHashFunctor> m_strings;
    BlockAllocator m_blocks;
};

// The program-wide cache for names written into objects without a player;
// freed with the built-in member tables at shutdown.
const String* getGlobalPermanentString(const String& text);
void clearGlobalPermanentStrings();

} // namespace vantle
