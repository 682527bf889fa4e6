#pragma once

#include <atomic>
#include <cstdint>

namespace zanith {
namespace core {

// A handle on an interned string. Each distinct text exists once, in a counted
// entry of a process-wide pool that lives between the engine's start and end, so
// two handles name the same text exactly when they point at the same entry.
// Handles may be copied and released on any thread.
class SSharedString
{
public:
    // One allocation: the count, then the zero-terminated text.
    struct Entry
    {
        std::atomic<std::uint32_t> count;
        char text[4];
    };

    // The interned entry of a text with its count raised. A null text gives none;
    // the empty text gives the one static empty entry. An unknown text gives a new
    // entry with create, none without. Before the engine has started there is no
    // pool and only the empty text can be acquired.
    static SSharedString acquire(const char* text, bool create);
    // Called by the holder whose release brought an entry's count to 0.
    static void destroyEntry(Entry* entry);
    // The pool's start-up hook: creates the pool on start, deletes it on end.
    static void poolHook(bool start);

    SSharedString() = default;
    SSharedString(const SSharedString& other) : m_entry(other.m_entry) { grab(); }
    SSharedString(SSharedString&& other) noexcept : m_entry(other.m_entry) { other.m_entry = nullptr; }
    SSharedString& operator=(const SSharedString& other);
    SSharedString& operator=(SSharedString&& other) noexcept;
    ~SSharedString() { release(); }

    // Drops this handle's reference; the handle becomes null.
    void release();

    Entry* get() const { return m_entry; }
    const char* c_str() const { return m_entry ? m_entry->text : nullptr; }
    explicit operator bool() const { return m_entry != nullptr; }
    bool operator==(const SSharedString& other) const { return m_entry == other.m_entry; }
    bool operator!=(const SSharedString& other) const { return m_entry != other.m_entry; }

private:
    explicit SSharedString(Entry* adopted) : m_entry(adopted) {}
    void grab() const
    {
        if (m_entry)
            m_entry->count.fetch_add(1, std::memory_order_relaxed);
    }

    Entry* m_entry = nullptr;
};

} // namespace core
} // namespace zanith
