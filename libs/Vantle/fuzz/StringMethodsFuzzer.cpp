// Script texts are outside data: every String method, parseFloat, parseInt
// and Number's toString with radices 0 to 40 run on arbitrary bytes
// (malformed UTF-8 allowed). The last eight bytes are four 16-bit integers:
// two positions, a count and where the search text is cut from the text.
// Results are checked against what the text can give.
#include "support/NativeCall.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASString.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/vantle.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vantle;

namespace {

constexpr std::size_t kTail = 8;

ASValue call(ASEnvironment& env, NativeFunction func, const ASValue& self, const std::vector<ASValue>& args)
{
    return vantle_test::callNative(env, func, self, args);
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// A string result no longer than limit bytes, or undefined when allowed.
void checkText(const ASValue& result, int limit, bool mayBeUndefined = false)
{
    if (mayBeUndefined && result.isUndefined())
        return;
    check(result.isString());
    check(int(std::strlen(result.toCStr())) <= limit);
}

// A position answer: -1 up to the character count.
void checkPosition(const ASValue& result, int count)
{
    check(result.isNumber());
    double at = result.toNumber();
    check(at >= -1 && at <= count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;
    if (size < kTail)
        return 0;
    const std::uint8_t* tail = data + size - kTail;
    auto tailInt = [tail](int i) { return int(std::int16_t(tail[2 * i] | (tail[2 * i + 1] << 8))); };
    const int first = tailInt(0);
    const int second = tailInt(1);
    const int count = tailInt(2);
    const int cut = tailInt(3);

    std::string bytes(reinterpret_cast<const char*>(data), size - kTail);
    String text(bytes.c_str());
    const int byteCount = text.length();
    const int chars = String::utf8CharCount(text.c_str(), byteCount);
    // The search text: a short piece of the text itself, so searches hit.
    int from = byteCount > 0 ? (cut & 0x7FFF) % (byteCount + 1) : 0;
    int length = (cut >> 12) & 7;
    if (from + length > byteCount)
        length = byteCount - from;
    String search(bytes.substr(std::size_t(from), std::size_t(length)).c_str());

    // One player for the run: what an input makes is collected after it.
    static Player* player = new Player();
    {
        ASEnvironment env(player);
        ASValue self;
        self.setString(text);
        const ASValue a(first), b(second), n(count), s(search.c_str());

        check(call(env, ASString::length, self, {}).toNumber() == chars);
        checkText(call(env, ASString::toString, self, {}), byteCount);
        checkText(call(env, ASString::charAt, self, {a}), 6, true);
        ASValue code = call(env, ASString::charCodeAt, self, {a});
        check(code.isNumber());
        checkText(call(env, ASString::fromCharCode, self, {a, b, n, ASValue(double(first) * 65536 + second)}), 24);
        checkText(call(env, ASString::concat, self, {s, a}), byteCount + length + 16);
        for (const std::vector<ASValue>& args : {std::vector<ASValue>{s}, std::vector<ASValue>{s, a}, {}}) {
            checkPosition(call(env, ASString::indexOf, self, args), chars);
            checkPosition(call(env, ASString::lastIndexOf, self, args), chars);
        }
        for (NativeFunction cutter : {ASString::substring, ASString::substr, ASString::slice}) {
            checkText(call(env, cutter, self, {a, b}), byteCount, true);
            checkText(call(env, cutter, self, {a}), byteCount, true);
        }
        checkText(call(env, ASString::toLowerCase, self, {}), byteCount * 3);
        checkText(call(env, ASString::toUpperCase, self, {}), byteCount * 3);
        for (const std::vector<ASValue>& args : {std::vector<ASValue>{s}, std::vector<ASValue>{s, n}, {}}) {
            auto* array = static_cast<ASArray*>(call(env, ASString::split, self, args).toObject());
            check(array != nullptr && array->size() <= byteCount + 1);
        }
        if (length > 0) {
            // Pieces without a limit, joined by the delimiter, give the text
            // back.
            auto* array = static_cast<ASArray*>(call(env, ASString::split, self, {s, ASValue(INT32_MAX)}).toObject());
            check(array != nullptr);
            std::string joined;
            for (std::int32_t i = 0; i < array->size(); ++i) {
                ASValue piece;
                array->getAt(i, &piece);
                if (i > 0)
                    joined += search.c_str();
                joined += piece.toCStr();
            }
            check(joined == text.c_str());
        }
        call(env, ASString::ctor, self, {self});

        ASValue none;
        call(env, ASNumber::parseFloat, none, {self});
        call(env, ASNumber::parseInt, none, {self});
        ASValue number = call(env, ASNumber::parseFloat, none, {s});
        for (int radix = 0; radix <= 40; ++radix) {
            checkText(call(env, ASNumber::toString, number, {ASValue(radix)}), 33);
            checkText(call(env, ASNumber::toString, a, {ASValue(radix)}), 33);
        }
        checkText(call(env, ASNumber::toString, number, {}), 49);
    }
    player->collectAll();
    return 0;
}
