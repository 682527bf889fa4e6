#pragma once

#include <cstddef>
#include <cstdint>

// The audio engine's allocation hooks. Every allocation of the audio library goes
// through them, tagged with the name of the allocating function; the tag, the file
// and the line only describe the caller and change nothing.
// TympAlloc answers null for a size of 0 or when no memory is left; TympFree
// ignores null.
void* TympAlloc(std::size_t size, std::uint32_t hint, const char* file, const char* function, int line);
void TympFree(void* block);

#define TYMP_ALLOC(size, tag) TympAlloc((size), 0, __FILE__, (tag), __LINE__)
