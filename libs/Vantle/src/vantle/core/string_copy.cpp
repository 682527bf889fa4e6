/*
 * Copies text into fixed buffers without writing past their size. A null destination or a size of
 * 0 is turned away first, since there is then no room even for a terminator.
 */
#include "vantle/core/string_copy.h"

#include <cstring>

namespace vantle {

namespace {
constexpr int kRangeError = 34;
}

int safeStrcpy(char* destination, std::size_t size, const char* source)
{
    if (!destination || size == 0)
        return kRangeError;
    std::size_t length = source ? std::strlen(source) : 0;
    // The terminator counts: "abc" needs a size of 4.
    if (!source || length + 1 > size) {
        destination[0] = '\0';
        return kRangeError;
    }
    std::memcpy(destination, source, length + 1);
    return 0;
}

int safeStrncpy(char* destination, std::size_t size, const char* source, std::size_t count)
{
    if (!destination || size == 0)
        return 1;
    if (!source || count > size) {
        destination[0] = '\0';
        return 1;
    }
    // With size 4 and count 4, "abc" is copied whole and answers 0, while "abcd" becomes "abc" and
    // answers 1.
    std::size_t limit = count < size - 1 ? count : size - 1;
    std::size_t n = 0;
    while (n < limit && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
    // Cut when the room ran out before the count or the source did.
    return n < count && source[n] != '\0' ? 1 : 0;
}

void insertNonBreakingSpaces(const char* source, char* destination, std::size_t size, char marker)
{
    if (!destination || size == 0)
        return;
    std::size_t out = 0;
    if (source) {
        for (const char* p = source; *p != '\0'; ++p) {
            char bytes[3];
            std::size_t length = 1;
            bytes[0] = *p == marker ? '\x11' : *p;
            // strchr also finds the terminator, so a space at the end of the text has to be
            // excluded first.
            if (*p == ' ' && p[1] != '\0' && std::strchr("!$%+-:;?", p[1])) {
                bytes[0] = '\xC2';
                bytes[1] = '\xA0';
                // Takes the sign along with its space, so "a !" becomes a, 0xC2, 0xA0, ! and a cut
                // cannot split the group.
                bytes[2] = *++p;
                length = 3;
            }
            if (out + length > size - 1)
                break;
            std::memcpy(destination + out, bytes, length);
            out += length;
        }
    }
    destination[out] = '\0';
}

} // namespace vantle
