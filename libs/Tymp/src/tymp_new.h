#pragma once

#include "tymp_memory.h"

#include <new>
#include <utility>

namespace tymp {
// Objects of the audio library live in blocks from TympAlloc, tagged with the
// allocating function's name. TympNew answers null when no memory is left.
template <typename T, typename... Args>
T* TympNew(const char* tag, Args&&... args)
{
    void* block = TympAlloc(sizeof(T), 0, __FILE__, tag, __LINE__);
    if (!block)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void TympDelete(T* object)
{
    if (!object)
        return;
    object->~T();
    TympFree(object);
}
}
