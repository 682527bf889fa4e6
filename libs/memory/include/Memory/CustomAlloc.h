#pragma once

#include <cstddef>
#include <cstdint>

class CustomAllocator;

// The program-wide allocation entry points. They behave as the C library's
// malloc and free: the allocators answer null for size 0, the releases ignore null.
// While an allocator is pushed on the calling thread, CustomAlloc asks it
// instead of malloc. CustomFree gives a block to the allocator that owns it
// (CustomAllocator::Owns), whichever is pushed and on whichever thread, and
// every other block to free.
void* CustomAlloc(std::size_t size);
void CustomFree(void* pointer);

// The calling thread's allocator stack: a pushed allocator serves the pushing
// thread only, until it is popped. Popping an empty stack does nothing. The
// allocator must outlive the blocks it handed out.
void PushCustomAllocator(CustomAllocator* allocator);
void PopCustomAllocator();

// The framework's and the engine's entry points; both end in CustomAlloc and
// ignore their memory hint.
void* BrumAlloc(std::uint32_t size, std::uint32_t hint);
void* ZanithAlloc(std::size_t size, std::uint32_t hint = 0);
void ZanithFree(void* pointer);
