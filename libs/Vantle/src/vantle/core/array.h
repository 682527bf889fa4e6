#pragma once

#include "vantle/core/log.h"
#include "vantle/core/unit_heap/heap.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace vantle {

// The player's growable array, in the player's allocator. It grows to the new
// size plus half of it when a size passes the capacity, and keeps its buffer
// when it shrinks. An array over a buffer its owner supplies never grows,
// moves or frees that buffer: what does not fit is refused with a log line.
template <class T> class array
{
public:
    array() = default;
    // Over a fixed buffer of capacity elements (raw storage, not constructed).
    array(T* buffer, std::int32_t capacity)
        : m_data(buffer)
        , m_capacity(capacity)
        , m_fixed(1)
    {
    }
    array(const array& other) { *this = other; }
    ~array() { clear(); }

    array& operator=(const array& other)
    {
        if (this == &other)
            return *this;
        resize(0);
        if (other.m_size > m_capacity && !m_fixed)
            reserve(other.m_size);
        for (std::int32_t i = 0; i < other.m_size; ++i)
            push_back(other.m_data[i]);
        return *this;
    }

    std::int32_t size() const { return m_size; }
    std::int32_t capacity() const { return m_capacity; }
    bool isFixed() const { return m_fixed != 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::int32_t i) { return m_data[i]; }
    const T& operator[](std::int32_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    // Inline while there is room (the script machines' operand stacks push
    // and pop on every instruction); growing is a call.
    void push_back(const T& value)
    {
        if (m_size + 1 > m_capacity) {
            pushGrowing(value);
            return;
        }
        new (m_data + m_size) T(value);
        ++m_size;
    }
    // Drops the last element; nothing when empty.
    void pop_back()
    {
        if (m_size > 0)
            m_data[--m_size].~T();
    }

    void resize(std::int32_t n)
    {
        if (n < 0)
            n = 0;
        for (std::int32_t i = n; i < m_size; ++i)
            m_data[i].~T();
        if (n > m_capacity) {
            if (m_fixed) {
                refuse(n);
                n = m_size < m_capacity ? m_size : m_capacity;
            } else {
                reserve(n + n / 2);
            }
        }
        for (std::int32_t i = m_size; i < n; ++i)
            new (m_data + i) T();
        m_size = n;
    }

    // Sets the capacity to n elements (0 frees the buffer). Not for a fixed
    // buffer, nor below the size.
    void reserve(std::int32_t n)
    {
        if (m_fixed || n < m_size)
            return;
        std::size_t oldBytes = std::size_t(m_capacity) * sizeof(T);
        std::size_t newBytes = std::size_t(n) * sizeof(T);
        if (n == 0) {
            heapFree(m_data, oldBytes);
            m_data = nullptr;
        } else if (std::is_trivially_copyable<T>::value || !m_data) {
            m_data = static_cast<T*>(m_data ? heapRealloc(m_data, newBytes, oldBytes) : heapAlloc(newBytes));
        } else {
            // Elements that may point into themselves are moved one by one.
            T* moved = static_cast<T*>(heapAlloc(newBytes));
            for (std::int32_t i = 0; i < m_size; ++i) {
                new (moved + i) T(std::move(m_data[i]));
                m_data[i].~T();
            }
            heapFree(m_data, oldBytes);
            m_data = moved;
        }
        m_capacity = n;
    }

    // Moves the elements into buffer, raw storage for at least size()
    // elements that outlives the array; the array then holds that fixed
    // buffer and never frees it.
    void moveTo(T* buffer)
    {
        for (std::int32_t i = 0; i < m_size; ++i) {
            new (buffer + i) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        if (!m_fixed)
            heapFree(m_data, std::size_t(m_capacity) * sizeof(T));
        m_data = buffer;
        m_capacity = m_size;
        m_fixed = 1;
    }

    void clear()
    {
        for (std::int32_t i = 0; i < m_size; ++i)
            m_data[i].~T();
        m_size = 0;
        if (!m_fixed) {
            heapFree(m_data, std::size_t(m_capacity) * sizeof(T));
            m_data = nullptr;
            m_capacity = 0;
        }
    }

private:
    [[gnu::noinline]] void pushGrowing(const T& value)
    {
        if (m_fixed) {
            refuse(m_size + 1);
            return;
        }
        // value may live in this array: keep a copy across the move.
        T copy(value);
        reserve((m_size + 1) + (m_size + 1) / 2);
        new (m_data + m_size) T(std::move(copy));
        ++m_size;
    }
    void refuse(std::int32_t wanted)
    {
        logError("error: fixed array of %d elements cannot hold %d\n", int(m_capacity), int(wanted));
    }

    T* m_data = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_fixed = 0;
};

} // namespace vantle
