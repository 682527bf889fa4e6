/*
 * Keeps text in two forms that share the same storage, told apart by the first byte; resize moves
 * between them, places the terminator and settles who owns the buffer. Copies and assignments go
 * through setText, which resizes, copies the bytes and drops the cached hash; copyFrom then puts
 * the source's hash in. The functions that decode UTF-8 walk from the first byte and stop at a
 * zero code, so a zero byte inside the text ends them although length() counts past it.
 */
#include "vantle/core/String.h"

#include "vantle/core/array.h"
#include "vantle/core/hash_functions.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/core/utf8.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vantle {

namespace {

// The smallest multiple of 16 above the length.
std::uint32_t capacityFor(int length)
{
    // Length 15 gives 31 with the low four bits cleared, 16; length 16 gives 32. At least one byte
    // is thus left for the terminator.
    return std::uint32_t(length + 16) & ~15u;
}

} // namespace

String::String()
{
    // A size of 1 means length 0. The other constructors delegate here first, because setText and
    // resize read the current form.
    m_local.size = 1;
    m_local.text[0] = '\0';
}

String::String(const char* text)
    : String()
{
    if (text)
        setText(text, int(std::strlen(text)));
}

String::String(const String& other)
    : String()
{
    copyFrom(other);
}

String::~String()
{
    if (!isLocal() && (m_flags & kOwnsBuffer))
        heapFree(m_heap.buffer, m_heap.capacity);
}

String& String::operator=(const String& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

String& String::operator=(const char* text)
{
    if (text)
        setText(text, int(std::strlen(text)));
    return *this;
}

void String::format(const char* format, ...)
{
    char text[500];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0)
        text[0] = '\0';
    *this = text;
}

void String::copyFrom(const String& other)
{
    // Taken before setText, which forgets this string's hash. Only the 23 hash bits are carried
    // over; the permanent and ownership flags of the source are not.
    int hash = other.getHashI();
    setText(other.c_str(), other.length());
    m_flags = (m_flags & ~kHashMask) | (std::uint32_t(hash) & kHashMask);
}

String String::fromBytes(const char* from, const char* to)
{
    String piece;
    if (to > from)
        piece.setText(from, int(to - from));
    return piece;
}

void String::setText(const char* text, int length)
{
    // Text from inside this string could move or be freed by the resize.
    const char* own = c_str();
    // The end is included, so a pointer to the terminator also counts as inside.
    if (text >= own && text <= own + this->length()) {
        String copy;
        copy.setText(text, length);
        setText(copy.c_str(), length);
        return;
    }
    resize(length);
    std::memcpy(buffer(), text, std::size_t(length));
    // Needed although resize forgets the hash too: resize returns early when the length stays the
    // same, while the characters may differ.
    forgetHash();
}

void String::resize(int n)
{
    if (n < 0)
        n = 0;
    int old = length();
    if (n == old)
        return;
    forgetHash();
    bool owned = !isLocal() && (m_flags & kOwnsBuffer);
    // The block follows the length both ways. Lengths 16 to 31 share a capacity of 32, so only
    // crossing such a step reallocates.
    if (owned && n > kLocalChars) {
        std::uint32_t capacity = capacityFor(n);
        if (capacity != m_heap.capacity) {
            m_heap.buffer = static_cast<char*>(heapRealloc(m_heap.buffer, capacity, m_heap.capacity));
            m_heap.capacity = capacity;
        }
        m_heap.size = std::uint32_t(n) + 1;
        m_heap.buffer[n] = '\0';
        return;
    }
    if (isLocal() && n <= kLocalChars) {
        m_local.size = std::uint8_t(n + 1);
        m_local.text[n] = '\0';
        return;
    }

    // The form changes (or a buffer that is not ours is left for one of our
    // own): the kept characters move into the new storage.
    const char* text = c_str();
    int keep = n < old ? n : old;
    if (n <= kLocalChars) {
        // m_local overlays m_heap, so the pointer and capacity are saved before the inline text
        // overwrites them; the free at the end depends on these copies.
        char* oldBuffer = m_heap.buffer;
        std::uint32_t oldCapacity = m_heap.capacity;
        char local[kLocalChars + 1];
        std::memcpy(local, text, std::size_t(keep));
        std::memcpy(m_local.text, local, std::size_t(keep));
        m_local.text[n] = '\0';
        m_local.size = std::uint8_t(n + 1);
        if (owned)
            heapFree(oldBuffer, oldCapacity);
    } else {
        std::uint32_t capacity = capacityFor(n);
        char* fresh = static_cast<char*>(heapAlloc(capacity));
        // The capacity exceeds n, so zeroing the block also supplies the terminator and clears the
        // added characters.
        std::memset(fresh, 0, capacity);
        // Must come before the m_heap fields are set: text may point into m_local, which occupies
        // the same bytes.
        std::memcpy(fresh, text, std::size_t(keep));
        m_heap.form = kHeapForm;
        m_heap.size = std::uint32_t(n) + 1;
        m_heap.capacity = capacity;
        m_heap.buffer = fresh;
    }
    m_flags |= kOwnsBuffer;
}

std::uint32_t String::cacheHashI() const
{
    // A text whose 23 bits all come out as ones looks like "not computed" and is hashed again on
    // each call; the result is still right.
    std::uint32_t stored = hashBytesFolded(c_str(), std::size_t(length())) & kHashMask;
    m_flags = (m_flags & ~kHashMask) | stored;
    return stored;
}

std::uint32_t String::getHash() const
{
    return hashBytes(c_str(), std::size_t(length()));
}

bool String::operator==(const String& other) const
{
    return length() == other.length() && std::memcmp(c_str(), other.c_str(), std::size_t(length())) == 0;
}

void String::appendUtf8Char(std::uint32_t code)
{
    if (code == 0)
        return;
    char bytes[6];
    int count = 0;
    encodeUtf8Char(bytes, count, code);
    int old = length();
    resize(old + count);
    // Any added byte changes the length, so resize has already forgotten the hash.
    std::memcpy(buffer() + old, bytes, std::size_t(count));
}

int String::utf8CharCount(const char* text, int byteCount)
{
    if (!text || byteCount < 1)
        return 0;
    const char* p = text;
    int count = 0;
    while (p - text < byteCount && decodeNextUtf8Char(&p) != 0)
        ++count;
    return count;
}

// Decodes from the start on each call, so reading a whole text index by index takes quadratic
// time.
std::uint32_t String::utf8CharAt(int index) const
{
    if (index < 0)
        index = 0;
    const char* p = c_str();
    for (int i = 0;; ++i) {
        std::uint32_t code = decodeNextUtf8Char(&p);
        if (code == 0 || i == index)
            return code;
    }
}

// For "hello" with start 1 and end 3, from is set at the e when i is 1, and to just past the first
// l when i is 2, which gives "el".
String String::utf8Substring(const char* source, int start, int end)
{
    String result;
    if (!source || start == end)
        return result;
    const char* p = source;
    const char* from = source;
    const char* to = nullptr;
    int i = 0;
    for (;; ++i) {
        if (i == start)
            from = p;
        if (decodeNextUtf8Char(&p) == 0)
            break;
        if (i + 1 == end) {
            to = p;
            break;
        }
    }
    // The text ended first: a larger end takes the rest of the text.
    if (!to)
        to = end > i ? p : source;
    if (to > from)
        result.setText(from, int(to - from));
    return result;
}

void String::toWideChars(array<std::uint16_t>& out) const
{
    out.clear();
    const char* p = c_str();
    while (std::uint32_t code = decodeNextUtf8Char(&p))
        out.push_back(std::uint16_t(code));
}

template <class Code> void String::encodeCodes(const Code* codes)
{
    if (!codes) {
        resize(0);
        return;
    }
    // Measured first, the terminator included, so the string is sized once.
    char scratch[6];
    int total = 0;
    const Code* c = codes;
    // The do loop counts the zero code as well: codes 0x41, 0xE9, 0 take 1 + 2 + 1 = 4 bytes, so
    // the length set below is 3.
    do {
        int count = 0;
        encodeUtf8Char(scratch, count, std::uint32_t(*c));
        total += count;
    } while (*c++ != 0);
    resize(total - 1);
    forgetHash();
    char* out = buffer();
    int index = 0;
    // Stops before the zero code, since the terminator is already in place; index advances by the
    // bytes each code takes.
    for (c = codes; *c != 0; ++c)
        encodeUtf8Char(out, index, std::uint32_t(*c));
}

void String::encodeUtf8(const std::uint16_t* codes)
{
    encodeCodes(codes);
}

void String::encodeUtf8(const std::uint32_t* codes)
{
    encodeCodes(codes);
}

template <class Map> String String::mapCase(Map map) const
{
    String result;
    const char* p = c_str();
    // Codes above 255 bypass map, so its argument stays within 0 to 255.
    while (std::uint32_t code = decodeNextUtf8Char(&p))
        result.appendUtf8Char(code <= 255 ? std::uint32_t(map(int(code))) : code);
    return result;
}

String String::toLowerCase() const
{
    return mapCase(toLowerC);
}

String String::toUpperCase() const
{
    return mapCase(toUpperC);
}

} // namespace vantle
