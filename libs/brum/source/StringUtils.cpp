#include "brum/StringUtils.h"

#include <cstring>

namespace brum {

std::uint32_t Strlen(const char* text)
{
    return static_cast<std::uint32_t>(std::strlen(text));
}

int ToUpper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

int ToLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

std::uint32_t StrSize(const char* text, std::uint32_t limit)
{
    if (limit == 0)
        return 0;
    std::size_t length = strnlen(text, limit);
    return length + 1 < limit ? static_cast<std::uint32_t>(length + 1) : limit;
}

namespace {
int Sign(int difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

int CompareUpper(char a, char b)
{
    auto ua = static_cast<signed char>(ToUpper(a));
    auto ub = static_cast<signed char>(ToUpper(b));
    return Sign(ua - ub);
}
}

int Stricmp(const char* a, const char* b)
{
    for (std::size_t i = 0;; ++i) {
        if (int order = CompareUpper(a[i], b[i]))
            return order;
        if (a[i] == '\0')
            return 0;
    }
}

int Strnicmp(const char* a, const char* b, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (int order = CompareUpper(a[i], b[i]))
            return order;
        if (a[i] == '\0')
            return 0;
    }
    return 0;
}

int Wcsicmp(const wchar_t* a, const wchar_t* b)
{
    for (std::size_t i = 0;; ++i) {
        auto ua = static_cast<std::uint32_t>(a[i]);
        auto ub = static_cast<std::uint32_t>(b[i]);
        if (ua >= 'a' && ua <= 'z')
            ua -= 'a' - 'A';
        if (ub >= 'a' && ub <= 'z')
            ub -= 'a' - 'A';
        if (ua != ub)
            return ua < ub ? -1 : 1;
        if (a[i] == 0)
            return 0;
    }
}

bool Strlcat(char* destination, std::uint32_t size, const char* source)
{
    if (size == 0)
        return source[0] != '\0';
    bool cut = false;
    std::size_t length = strnlen(destination, size);
    if (length == size) {
        // The existing text already fills the buffer without a terminator.
        length = size - 1;
        cut = true;
    }
    std::size_t room = size - 1 - length;
    std::size_t sourceLength = std::strlen(source);
    std::size_t copied = sourceLength < room ? sourceLength : room;
    std::memcpy(destination + length, source, copied);
    destination[length + copied] = '\0';
    return cut || copied < sourceLength;
}

const char* Stristr(const char* text, const char* pattern)
{
    if (pattern[0] == '\0')
        return text;
    for (const char* start = text; *start != '\0'; ++start) {
        std::size_t i = 0;
        while (pattern[i] != '\0' && start[i] != '\0' && ToLower(start[i]) == ToLower(pattern[i]))
            ++i;
        if (pattern[i] == '\0')
            return start;
        if (start[i] == '\0')
            return nullptr;
    }
    return nullptr;
}

char* Stristr(char* text, const char* pattern)
{
    return const_cast<char*>(Stristr(static_cast<const char*>(text), pattern));
}

namespace {
template <typename Lower>
void LowerRange(std::size_t length, int first, int last, Lower lower)
{
    if (length == 0)
        return;
    std::size_t end = (last < 0 || static_cast<std::size_t>(last) >= length) ? length - 1
                                                                             : static_cast<std::size_t>(last);
    std::size_t begin = first < 0 ? 0 : static_cast<std::size_t>(first);
    for (std::size_t i = begin; i <= end; ++i)
        lower(i);
}
}

void ToLowerRange(char* text, int first, int last)
{
    LowerRange(std::strlen(text), first, last,
               [text](std::size_t i) { text[i] = static_cast<char>(ToLower(text[i])); });
}

void ToLowerRange(std::string& text, int first, int last)
{
    LowerRange(text.size(), first, last,
               [&text](std::size_t i) { text[i] = static_cast<char>(ToLower(text[i])); });
}

int StrcpyS(char* destination, std::uint32_t size, const char* source)
{
    if (!destination || size == 0)
        return -1;
    if (!source) {
        destination[0] = '\0';
        return -1;
    }
    std::size_t length = strnlen(source, size);
    if (length < size) {
        std::memcpy(destination, source, length + 1);
        return 0;
    }
    std::memcpy(destination, source, size - 1);
    destination[size - 1] = '\0';
    return -1;
}

char* Strcpy(char* destination, const char* source) { return std::strcpy(destination, source); }
int Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
int Strncmp(const char* a, const char* b, std::uint32_t count) { return std::strncmp(a, b, count); }
const char* Strstr(const char* text, const char* pattern) { return std::strstr(text, pattern); }
char* Strstr(char* text, const char* pattern) { return std::strstr(text, pattern); }
const char* Strchr(const char* text, int c) { return std::strchr(text, c); }
char* Strchr(char* text, int c) { return std::strchr(text, c); }
const char* Strrchr(const char* text, int c) { return std::strrchr(text, c); }
char* Strrchr(char* text, int c) { return std::strrchr(text, c); }

} // namespace brum
