/*
 * Checks, unescapes and matches zero-terminated name patterns. classifyPattern and unescapePattern
 * use the same escape table, so a text classified as valid also unescapes without failing.
 * matchPattern never consults that table and backtracks only to the latest "*".
 */
#include "zanith/core/patternMatching.h"

namespace zanith {
namespace core {

namespace {

// The character an escape stands for; 0 when c completes no escape.
char escaped(char c)
{
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case '*':
        return '*';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

} // namespace

std::uint32_t classifyPattern(const char* text)
{
    std::uint32_t flags = 0;
    if (!text)
        return flags;
    for (const char* c = text; *c; ++c) {
        if (*c == '\\') {
            // After a trailing backslash c[1] is the terminator, which completes no escape, so the
            // scan stops without passing the end.
            if (!escaped(c[1]))
                return flags;
            flags |= EPF_PATTERN_ESCAPES;
            ++c;
        } else if (*c == '*') {
            flags |= EPF_PATTERN_WILDCARD;
        }
    }
    return flags | EPF_PATTERN_VALID;
}

char* unescapePattern(const char* source, char* destination)
{
    char* out = destination;
    for (const char* c = source; *c; ++c) {
        if (*c == '\\') {
            const char value = escaped(c[1]);
            if (!value)
                return nullptr;
            *out++ = value;
            ++c;
        } else {
            *out++ = *c;
        }
    }
    *out = 0;
    return destination;
}

bool matchPattern(const char* pattern, const char* text)
{
    const char* p = pattern;
    const char* t = text;
    // Everything before the first "*" has a fixed position, so a mismatch here is final.
    while (*t && *p != '*') {
        if (*p != *t && *p != '?')
            return false;
        ++p;
        ++t;
    }
    const char* resumePattern = nullptr;
    const char* resumeText = nullptr;
    while (*t) {
        if (*p == '*') {
            if (!*++p)
                return true;
            resumePattern = p;
            resumeText = t + 1;
        } else if (*p == *t || (*p == '?' && *p)) {
            ++p;
            ++t;
        } else {
            if (!resumePattern)
                return false;
            // The latest "*" swallows one more character and matching restarts behind it: "*ab" on
            // "aab" fails at the second 'a', then succeeds from there.
            p = resumePattern;
            t = resumeText++;
        }
    }
    // With the text used up, trailing stars can still match nothing.
    while (*p == '*')
        ++p;
    return !*p;
}

} // namespace core
} // namespace zanith
