#pragma once

#include <cstddef>
#include <cstdint>

// The program-wide allocation entry points. They behave as the C library's
// malloc and free: the allocators answer null for size 0, the releases ignore null.
void* CustomAlloc(std::size_t size);
void CustomFree(void* pointer);

// The framework's and the engine's entry points; both end in CustomAlloc and
// ignore their memory hint.
void* BrumAlloc(std::uint32_t size, std::uint32_t hint);
void* ZanithAlloc(std::size_t size, std::uint32_t hint = 0);
void ZanithFree(void* pointer);
