#pragma once

#include <cstddef>
#include <cstdint>

namespace zanith::video {

// Holds the values of the global material parameters in one byte buffer, each at
// the offset its definition records.
class CGlobalMaterialParameterManager
{
public:
    // A growable byte vector: used bytes from begin to end, storage to capacityEnd;
    // all null while it has no storage. Storage comes from the engine allocator.
    struct SValueBuffer
    {
        std::uint8_t* begin = nullptr;
        std::uint8_t* end = nullptr;
        std::uint8_t* capacityEnd = nullptr;

        std::size_t size() const { return static_cast<std::size_t>(end - begin); }
        std::size_t capacity() const { return static_cast<std::size_t>(capacityEnd - begin); }
    };

    CGlobalMaterialParameterManager() = default;
    virtual ~CGlobalMaterialParameterManager();
    CGlobalMaterialParameterManager(const CGlobalMaterialParameterManager&) = delete;
    CGlobalMaterialParameterManager& operator=(const CGlobalMaterialParameterManager&) = delete;

    // Reallocates the value buffer to exactly its used size, when the values are
    // packed and the buffer is not tight already. Without memory the old buffer
    // stays as it was (and is not counted as tight).
    void shrinkValueBuffer();

    // Switching auto-shrink on shrinks the buffer at once.
    void setAutoShrink(bool on);

    SValueBuffer valueBuffer;
    // Cleared for good once a definition has been removed (its bytes stay behind).
    std::uint8_t valuesPacked = 1;
    // Whether the buffer's capacity equals its used size.
    std::uint8_t valuesTight = 1;
    std::uint8_t autoShrink = 1;

protected:
    // Storage for the value buffer; null when there is no memory.
    virtual void* allocateValueStorage(std::size_t size);
};

} // namespace zanith::video
