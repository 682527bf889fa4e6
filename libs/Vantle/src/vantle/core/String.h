#pragma once

#include <cstdint>

namespace vantle {

template <class T> class array;

// The movie player's string: UTF-8 text, held inside the object up to 14
// characters and in a buffer from the player's allocator beyond that. It keeps
// a cached case-insensitive hash, since member and label lookups in the player
// are case-insensitive. A value type: copies never share a buffer.
class String
{
public:
    String();
    // Null gives the empty string.
    String(const char* text);
    // Computes the source's hash first when it has none, and keeps it.
    String(const String& other);
    ~String();

    String& operator=(const String& other);
    // Null leaves the string unchanged.
    String& operator=(const char* text);

    // The bytes from..to (none when to is not after from), as they stand.
    static String fromBytes(const char* from, const char* to);

    // printf into a 500-byte buffer: at most 499 characters are kept.
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int length() const { return isLocal() ? m_local.size - 1 : int(m_heap.size) - 1; }
    const char* c_str() const { return isLocal() ? m_local.text : m_heap.buffer; }
    // The characters, for writing those that a resize added.
    char* buffer() { return isLocal() ? m_local.text : m_heap.buffer; }

    // Sets the length to n; the first min(old, new) characters stay and the
    // terminator moves to n. The cached hash is forgotten.
    void resize(int n);

    // A permanent string lives in a permanent-string cache and never changes,
    // so script values share it instead of copying it.
    bool isPermanent() const { return (m_flags & kPermanent) != 0; }
    // Whether destroying the string frees a buffer of its own.
    bool ownsBuffer() const { return (m_flags & kOwnsBuffer) != 0; }

    // The case-insensitive hash (cached): 23 bits, sign-extended from bit 22.
    // Inline: every member look-up reads it, and once cached it is a mask.
    int getHashI() const
    {
        std::uint32_t stored = m_flags & kHashMask;
        if (stored == kHashMask)
            stored = cacheHashI();
        return std::int32_t(stored << 9) >> 9;
    }
    // The case-sensitive hash, all 32 bits (not cached).
    std::uint32_t getHash() const;

    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }

    // Appends the UTF-8 form of code; 0 appends nothing.
    void appendUtf8Char(std::uint32_t code);
    // The number of characters whose first byte lies in the first byteCount
    // bytes of text.
    static int utf8CharCount(const char* text, int byteCount);
    // The code of the character at a character index (a negative index reads
    // the first); 0 at or past the end.
    std::uint32_t utf8CharAt(int index) const;
    // The characters of source from position start up to, not including, end.
    static String utf8Substring(const char* source, int start, int end);
    // Replaces out with the codes of the characters, each cut to 16 bits.
    void toWideChars(array<std::uint16_t>& out) const;
    // Sets the text to the UTF-8 form of a zero-terminated array of codes.
    void encodeUtf8(const std::uint16_t* codes);
    void encodeUtf8(const std::uint32_t* codes);
    // Codes 0 to 255 mapped as in the C locale; others stay.
    String toLowerCase() const;
    String toUpperCase() const;

private:
    friend class PermanentStringCache;

    static constexpr std::uint8_t kHeapForm = 0xFF;
    static constexpr int kLocalChars = 14;
    static constexpr std::uint32_t kHashMask = 0x7FFFFF; // also "not computed"
    static constexpr std::uint32_t kPermanent = 1u << 23;
    static constexpr std::uint32_t kOwnsBuffer = 1u << 24;

    bool isLocal() const { return m_local.size != kHeapForm; }
    void forgetHash() { m_flags |= kHashMask; }
    // Computes the case-insensitive hash, keeps it and returns its 23 bits.
    std::uint32_t cacheHashI() const;
    void copyFrom(const String& other);
    void setText(const char* text, int length);
    template <class Code> void encodeCodes(const Code* codes);
    template <class Map> String mapCase(Map map) const;

    // The form byte comes first in both forms: 1 to 15 (length + 1) for the
    // inline form, kHeapForm for a buffer.
    union {
        struct
        {
            std::uint8_t size;
            char text[kLocalChars + 1];
        } m_local;
        struct
        {
            std::uint8_t form;
            std::uint32_t size; // length + 1
            std::uint32_t capacity;
            char* buffer;
        } m_heap;
    };
    mutable std::uint32_t m_flags = kHashMask | kOwnsBuffer;
};

} // namespace vantle
