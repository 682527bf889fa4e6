/*
 * Implements the script string methods as functions that read their text and arguments from the
 * call and leave an answer in its result slot. Positions given by scripts are counted in UTF-8
 * characters and turned into bytes either by walking the text or by the String helpers. The two
 * searches work on bytes throughout and convert only the position they found. Lengths are measured
 * up to the first zero byte, except in concat, which joins by stored length. Two standalone
 * readers turn a whole text into a number and report whether all of it was used.
 */
#include "vantle/script/ASString.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/number.h"
#include "vantle/core/utf8.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/RunBudget.h"

#include <climits>
#include <cstring>
#include <utility>

namespace vantle {

namespace {

// The text a method works on: the this-value's when it is a string.
const String& callText(const FunctionCall& fn)
{
    // Static because the function returns a reference: the empty text has to outlive the call.
    static const ASValue s_none;
    return fn.thisValue ? fn.thisValue->toString() : s_none.toString();
}

// Bytes up to the first zero: the searches and scans stop there.
int byteLength(const String& text)
{
    return int(std::strlen(text.c_str()));
}

int charCount(const String& text)
{
    return String::utf8CharCount(text.c_str(), byteLength(text));
}

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The character at position index; false when the text has fewer
// characters. Walks no further than the position.
bool charAtPosition(const String& text, int index, std::uint32_t* code)
{
    if (index < 0)
        return false;
    const char* p = text.c_str();
    for (int i = 0; i <= index; ++i) {
        *code = decodeNextUtf8Char(&p);
        // A code of 0 is taken as the end of the text; decoding further would read past the
        // terminator. For "ab" and index 2 the loop reads a, b, then 0 and fails.
        if (*code == 0)
            return false;
    }
    return true;
}

void setText(const FunctionCall& fn, const String& text)
{
    fn.result->setString(text);
}

// Where indexOf and lastIndexOf begin: the byte at the start argument, or
// null (the answer stays -1) without a search text or with a start past the
// text.
const char* searchStart(const FunctionCall& fn, const String& text)
{
    // Set before any test, so every path that finds nothing answers -1 without further work.
    fn.result->setNumber(-1);
    if (fn.nargs < 1)
        return nullptr;
    int start = fn.nargs >= 2 ? fn.arg(1).toInt() : 0;
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed and points at the terminator, where only an empty
    // search text matches.
    return start > byteLength(text) ? nullptr : text.c_str() + start;
}

// Answers the character position of a found occurrence.
void answerPosition(const FunctionCall& fn, const String& text, const char* found)
{
    // With "éa" and a search for "a", the match lies 2 bytes in, and counting the characters
    // before it gives 1.
    if (found)
        fn.result->setNumber(String::utf8CharCount(text.c_str(), int(found - text.c_str())));
}

} // namespace

bool parseNumberStrict(const char* text, double* out)
{
    if (!text)
        text = "";
    char* end = nullptr;
    *out = parseNumberC(text, &end);
    return end != text && *end == '\0';
}

bool parseIntStrict(const char* text, std::int32_t* out)
{
    if (!text)
        text = "";
    char* end = nullptr;
    long value = parseLongC(text, &end, 10);
    // Bounds the value before it is narrowed, where long is wider than 32 bits: 3000000000 becomes
    // 2147483647, and the function still returns true.
    if (value > INT32_MAX)
        value = INT32_MAX;
    else if (value < INT32_MIN)
        value = INT32_MIN;
    *out = std::int32_t(value);
    return end != text && *end == '\0';
}

void ASString::ctor(const FunctionCall& fn)
{
    init(fn);
}

void ASString::init(const FunctionCall& fn)
{
    if (fn.nargs != 1) {
        fn.result->setString("");
        return;
    }
    // The converted text comes back by reference and buffer may be what holds it, so buffer must
    // live until the text is stored.
    String buffer;
    setText(fn, fn.arg(0).convertToString(buffer));
}

void ASString::toString(const FunctionCall& fn)
{
    setText(fn, callText(fn));
}

void ASString::length(const FunctionCall& fn)
{
    fn.result->setNumber(charCount(callText(fn)));
}

void ASString::charAt(const FunctionCall& fn)
{
    std::uint32_t code = 0;
    // Outside the text the result is left untouched, whereas charCodeAt answers NaN.
    if (!charAtPosition(callText(fn), fn.arg(0).toInt(), &code))
        return;
    // The whole character, also above U+FFFF, so that it agrees with
    // charCodeAt.
    String one;
    one.appendUtf8Char(code);
    setText(fn, one);
}

void ASString::charCodeAt(const FunctionCall& fn)
{
    std::uint32_t code = 0;
    fn.result->setNumber(charAtPosition(callText(fn), fn.arg(0).toInt(), &code) ? double(code) : getNaN());
}

void ASString::fromCharCode(const FunctionCall& fn)
{
    String out;
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        // The range is tested before the cast, since converting an out-of-range double to an
        // unsigned integer is undefined. NaN fails both tests and, like a negative number, stays
        // 0.
        double d = fn.arg(i).toNumber();
        std::uint32_t code = 0;
        if (d >= 4294967295.0)
            code = 0xFFFFFFFFu;
        else if (d > 0)
            code = std::uint32_t(d);
        out.appendUtf8Char(code);
    }
    setText(fn, out);
}

void ASString::concat(const FunctionCall& fn)
{
    String out(callText(fn));
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        String buffer;
        const String& piece = fn.arg(i).convertToString(buffer);
        int length = out.length();
        int extra = piece.length();
        // Subtracting from the limit avoids the overflow that length + extra could run into. The
        // bytes are charged before the buffer grows, and either failure returns without setting a
        // result.
        if (extra > limits::kStringBytes - length) {
            RunBudget::abortOutOfMemory();
            return;
        }
        if (!RunBudget::chargeBytes(extra))
            return;
        out.resize(length + extra);
        std::memcpy(out.buffer() + length, piece.c_str(), std::size_t(extra));
    }
    setText(fn, out);
}

void ASString::indexOf(const FunctionCall& fn)
{
    const String& text = callText(fn);
    if (const char* start = searchStart(fn, text))
        answerPosition(fn, text, std::strstr(start, fn.arg(0).toCStr()));
}

void ASString::lastIndexOf(const FunctionCall& fn)
{
    const String& text = callText(fn);
    const char* start = searchStart(fn, text);
    if (!start)
        return;
    const char* search = fn.arg(0).toCStr();
    // Every position matches an empty search: the last is the end.
    if (*search == '\0') {
        fn.result->setNumber(charCount(text));
        return;
    }
    const char* last = nullptr;
    // Searches forward from the start and keeps the last hit. Stepping by one byte also finds
    // overlapping matches: "aa" in "aaa" is found at 0, then at 1.
    for (const char* p = std::strstr(start, search); p; p = std::strstr(p + 1, search))
        last = p;
    answerPosition(fn, text, last);
}

void ASString::substring(const FunctionCall& fn)
{
    const String& text = callText(fn);
    if (fn.nargs < 1) {
        setText(fn, text);
        return;
    }
    int count = charCount(text);
    int start = clamp(fn.arg(0).toInt(), 0, count);
    int end = clamp(fn.nargs >= 2 ? fn.arg(1).toInt() : count, 0, count);
    // Reversed bounds are exchanged: on "hello", (4, 1) becomes 1 to 4 and gives "ell".
    if (start > end)
        std::swap(start, end);
    setText(fn, String::utf8Substring(text.c_str(), start, end));
}

void ASString::substr(const FunctionCall& fn)
{
    if (fn.nargs < 1)
        return;
    const String& text = callText(fn);
    int count = charCount(text);
    int start = clamp(fn.arg(0).toInt(), 0, count);
    // Clamping the length to the character count keeps start + length from overflowing. On
    // "hello", (3, 10) has its length cut to 5 and its end to 5, giving "lo".
    int length = fn.nargs >= 2 ? clamp(fn.arg(1).toInt(), 0, count) : count;
    int end = start + length < count ? start + length : count;
    if (start < end)
        setText(fn, String::utf8Substring(text.c_str(), start, end));
}

void ASString::slice(const FunctionCall& fn)
{
    const String& text = callText(fn);
    if (fn.nargs < 1) {
        setText(fn, text);
        return;
    }
    int count = charCount(text);
    // Negative positions count back from the end: on "hello", (-3, -1) becomes 2 to 4 and gives
    // "ll".
    int start = fn.arg(0).toInt();
    if (start < 0)
        start += count;
    int end = fn.nargs >= 2 ? fn.arg(1).toInt() : count;
    if (end < 0)
        end += count;
    start = clamp(start, 0, count);
    if (end > count)
        end = count;
    // An end before the start, including one still negative, gives an empty text; unlike in
    // substring, the bounds are not exchanged.
    setText(fn, String::utf8Substring(text.c_str(), start, end > start ? end : start));
}

void ASString::toLowerCase(const FunctionCall& fn)
{
    setText(fn, callText(fn).toLowerCase());
}

void ASString::toUpperCase(const FunctionCall& fn)
{
    setText(fn, callText(fn).toUpperCase());
}

void ASString::split(const FunctionCall& fn)
{
    ASArray* array = ASArray::create(fn.env ? fn.env->getPlayer() : nullptr);
    // Stored before the splitting starts, so an early return leaves the pieces added so far as the
    // answer.
    fn.result->setObject(array);
    const String& text = callText(fn);
    const char* begin = text.c_str();
    const char* end = begin + byteLength(text);
    const char* delimiter = fn.nargs >= 1 ? fn.arg(0).toCStr() : "";
    const int delimiterLength = int(std::strlen(delimiter));
    // Without a limit argument the character count serves as the limit, so an empty text gives an
    // empty array.
    const int limit = fn.nargs >= 2 ? fn.arg(1).toInt() : String::utf8CharCount(begin, int(end - begin));

    // Adds the bytes from one pointer up to the other as a piece; a false return ends the split.
    auto add = [array](const char* from, const char* to) {
        ASValue piece;
        piece.setString(String::fromBytes(from, to));
        return array->pushBack(piece);
    };
    if (limit <= 0)
        return;
    int elements = 0;
    const char* p = begin;
    if (delimiterLength == 0) {
        while (p < end && elements < limit) {
            const char* from = p;
            decodeNextUtf8Char(&p);
            if (!add(from, p))
                return;
            ++elements;
        }
        return;
    }
    const char* pieceStart = begin;
    for (;;) {
        // The remaining length is checked before memcmp so that the comparison stays inside the
        // text.
        if (*p == *delimiter && end - p >= delimiterLength &&
            std::memcmp(p, delimiter, std::size_t(delimiterLength)) == 0) {
            if (!add(pieceStart, p))
                return;
            ++elements;
            p += delimiterLength;
            pieceStart = p;
            // A trailing delimiter adds its empty piece, past the limit too.
            if (p == end) {
                // Splitting "a,b," at "," with limit 2 therefore gives "a", "b" and an empty
                // piece.
                add(p, p);
                return;
            }
            // Text after the last allowed piece is dropped: "a,b,c" with limit 2 gives "a" and
            // "b".
            if (elements >= limit)
                return;
            continue;
        }
        if (p == end) {
            add(pieceStart, end);
            return;
        }
        // Advances by a whole character, so a delimiter is not matched from the middle of one. The
        // end test above must come first, or this would decode past the text.
        decodeNextUtf8Char(&p);
    }
}

} // namespace vantle
