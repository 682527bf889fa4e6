/*
 * Keeps a slot holding either null or its own copy of a text.
 */
#include "records/AssignOwnedString.h"

#include <cstring>

#include "Memory/CustomAlloc.h"

void AssignOwnedString(char*& slot, const char* text)
{
    // The old block goes first, so text must not point into it.
    CustomFree(slot);
    slot = nullptr;
    if (!text || !*text)
        return;
    const std::size_t size = std::strlen(text) + 1;
    slot = static_cast<char*>(CustomAlloc(size));
    if (slot)
        std::memcpy(slot, text, size);
}
