// The String methods on a 64 KiB text of mixed ASCII and two- and three-byte
// characters, each beside plain C++ doing the same work on the same bytes (a
// ratio): indexOf beside std::string_view::find and a count of the characters
// before the hit; charAt at every position beside a plain UTF-8 decoding loop
// that walks from the start to each position and encodes the character found;
// split(",") beside a character-by-character scan that compares the delimiter
// and copies each piece into a std::vector of std::string.
#include "support/NativeCall.h"

#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASString.h"
#include "vantle/script/ASValue.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

const char kNeedle[] = "\xE2\x82\xAC" "needle";

// 64 KiB of words of ASCII, "é" and "€" separated by commas, with the needle
// near the end.
const std::string& mixedText()
{
    static const std::string text = [] {
        const char* pieces[] = {"ab", "\xC3\xA9", "cd", "\xE2\x82\xAC", "x", "\xC3\xB1\xC3\xB6", "word", "\xE2\x88\x91"};
        std::string t;
        std::uint32_t state = 12345;
        while (t.size() < 64 * 1024 - 64) {
            state = state * 1103515245u + 12345u;
            t += pieces[(state >> 16) % 8];
            if ((state >> 8) % 5 == 0)
                t += ',';
        }
        t += kNeedle;
        while (t.size() < 64 * 1024)
            t += 'z';
        return t;
    }();
    return text;
}

vantle::ASValue textValue()
{
    vantle::ASValue value;
    value.setString(vantle::String(mixedText().c_str()));
    return value;
}

// The plain decoder: the code at p, p moved past it (well-formed input).
std::uint32_t decodePlain(const char*& p)
{
    auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : 1);
    std::uint32_t code = b & (0x3F >> extra);
    while (extra-- > 0)
        code = (code << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return code;
}

int countPlain(const char* from, const char* to)
{
    int count = 0;
    while (from < to) {
        decodePlain(from);
        ++count;
    }
    return count;
}

void encodePlain(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

void BM_StringIndexOf(benchmark::State& state)
{
    vantle::ASEnvironment env(nullptr);
    const vantle::ASValue self = textValue();
    const vantle::ASValue needle(kNeedle);
    double found = 0;
    for (auto _ : state)
        found += vantle_test::callNative(env, vantle::ASString::indexOf, self, {needle}).toNumber();
    benchmark::DoNotOptimize(found);
    state.SetLabel("peer=BM_StringViewIndexOf");
}
BENCHMARK(BM_StringIndexOf)->Repetitions(9);

void BM_StringViewIndexOf(benchmark::State& state)
{
    const std::string_view text(mixedText());
    double found = 0;
    for (auto _ : state) {
        std::size_t at = text.find(kNeedle);
        found += at == std::string_view::npos ? -1 : countPlain(text.data(), text.data() + at);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_StringViewIndexOf)->Repetitions(9);

void BM_StringCharAtEveryPosition(benchmark::State& state)
{
    vantle::ASEnvironment env(nullptr);
    const vantle::ASValue self = textValue();
    const int count = countPlain(mixedText().data(), mixedText().data() + mixedText().size());
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            bytes += std::strlen(vantle_test::callNative(env, vantle::ASString::charAt, self, {vantle::ASValue(i)}).toCStr());
    }
    benchmark::DoNotOptimize(bytes);
    state.SetLabel("peer=BM_PlainCharAtEveryPosition");
}
BENCHMARK(BM_StringCharAtEveryPosition)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_PlainCharAtEveryPosition(benchmark::State& state)
{
    const std::string& text = mixedText();
    const char* end = text.data() + text.size();
    const int count = countPlain(text.data(), end);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const char* p = text.data();
            for (int skip = 0; skip < i; ++skip)
                decodePlain(p);
            std::string one;
            encodePlain(one, decodePlain(p));
            bytes += one.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_PlainCharAtEveryPosition)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_StringSplit(benchmark::State& state)
{
    vantle::ASEnvironment env(nullptr);
    const vantle::ASValue self = textValue();
    const vantle::ASValue comma(",");
    std::int64_t pieces = 0;
    for (auto _ : state) {
        vantle::ASValue result = vantle_test::callNative(env, vantle::ASString::split, self, {comma});
        pieces += static_cast<vantle::ASArray*>(result.toObject())->size();
    }
    benchmark::DoNotOptimize(pieces);
    state.SetLabel("peer=BM_PlainSplit");
}
BENCHMARK(BM_StringSplit)->Unit(benchmark::kMicrosecond)->Repetitions(9);

void BM_PlainSplit(benchmark::State& state)
{
    const std::string& text = mixedText();
    const char* end = text.data() + text.size();
    std::int64_t pieces = 0;
    for (auto _ : state) {
        std::vector<std::string> out;
        const char* pieceStart = text.data();
        const char* p = pieceStart;
        while (p < end) {
            if (*p == ',') {
                out.emplace_back(pieceStart, p);
                pieceStart = ++p;
                continue;
            }
            decodePlain(p);
        }
        out.emplace_back(pieceStart, end);
        pieces += std::int64_t(out.size());
    }
    benchmark::DoNotOptimize(pieces);
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMicrosecond)->Repetitions(9);

} // namespace
