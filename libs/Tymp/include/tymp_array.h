/*
 * Keeps records in one block that doubles when full: PushBack has Grow make room before it writes,
 * and RemoveFirst closes the gap so that order is kept. Records are moved as raw bytes and no
 * destructors run, hence the demand for trivially copyable types. Pointers into the array go stale
 * once it grows or is cleared.
 */
#pragma once

#include "tymp_memory.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tymp {
// A growable array of plain records whose storage comes from TympAlloc. Growing
// answers false when no memory is left and keeps the old contents.
template <typename T>
class TympArray {
    static_assert(std::is_trivially_copyable_v<T>, "TympArray holds plain records");

public:
    TympArray() = default;
    ~TympArray() { Clear(); }
    TympArray(const TympArray&) = delete;
    TympArray& operator=(const TympArray&) = delete;

    std::int32_t Size() const { return m_size; }
    // The index is not checked; it must be from 0 to Size() - 1.
    T& operator[](std::int32_t i) { return m_data[i]; }
    const T& operator[](std::int32_t i) const { return m_data[i]; }

    bool PushBack(const T& value, const char* tag)
    {
        // Capacity goes 4, 8, 16, so the fifth push moves the first four records.
        if (m_size == m_capacity && !Grow(m_capacity ? m_capacity * 2 : 4, tag))
            return false;
        m_data[m_size++] = value;
        return true;
    }

    // Removes the first entry equal to value; true when one was removed.
    bool RemoveFirst(const T& value)
    {
        for (std::int32_t i = 0; i < m_size; ++i) {
            // Raw bytes are compared, so padding counts and 0.0 differs from -0.0.
            if (std::memcmp(&m_data[i], &value, sizeof(T)) == 0) {
                std::memmove(m_data + i, m_data + i + 1, sizeof(T) * static_cast<std::size_t>(m_size - i - 1));
                --m_size;
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        TympFree(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    bool Grow(std::int32_t capacity, const char* tag)
    {
        T* data = static_cast<T*>(TympAlloc(sizeof(T) * static_cast<std::size_t>(capacity), 0, __FILE__, tag, __LINE__));
        if (!data)
            return false;
        // An empty array has no old block to copy from.
        if (m_size)
            std::memcpy(data, m_data, sizeof(T) * static_cast<std::size_t>(m_size));
        TympFree(m_data);
        m_data = data;
        m_capacity = capacity;
        return true;
    }

    T* m_data = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
};
}
