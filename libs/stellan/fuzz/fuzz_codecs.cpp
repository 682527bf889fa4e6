// Decoders and parsers of outside text: Base64 in its three alphabets,
// percent-decoding, seeded Base64, number text, HTTP dates, and the three
// decipherers with input-chosen sizes and capacities (a canary guards the output).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "webmoor/Codecs.h"
#include "webmoor/HttpDate.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Utilities.h"

namespace {

constexpr std::uint8_t kCanary = 0xC5;

void CheckCanary(const std::vector<std::uint8_t>& buffer, std::size_t from)
{
    for (std::size_t i = from; i < buffer.size(); ++i)
        if (buffer[i] != kCanary)
            std::abort();
}

void DecodeInto(const std::string& text, std::size_t capacity, bool skip)
{
    std::vector<std::uint8_t> buffer(capacity + 16, kCanary);
    if (webmoor::Base64Decode(text, buffer.data(), capacity, skip) > capacity)
        std::abort();
    CheckCanary(buffer, capacity);
    std::fill(buffer.begin(), buffer.end(), kCanary);
    webmoor::Base64DecodeWithAlphabet(text, buffer.data(), capacity,
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    CheckCanary(buffer, capacity);
    std::fill(buffer.begin(), buffer.end(), kCanary);
    webmoor::Base64DecodeUrl(text, buffer.data(), capacity);
    CheckCanary(buffer, capacity);
}

using Cipher = bool (*)(const void*, std::uint32_t, void*, std::uint32_t, const void*);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace webmoor;
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (bool skip : {false, true}) {
        const std::size_t exact = Base64DecodedSize(text, skip);
        DecodeInto(text, exact, skip);
        DecodeInto(text, exact / 2, skip);
    }

    std::string decoded;
    DecodeRfc3986(text, decoded);
    DecodeSeededBase64(text, size, 77);
    StringToInt(text);
    StringToUInt(text);
    StringToBool(text);
    StringToFloat(text);
    StringToDouble(text);
    std::uint32_t seconds = 0;
    ParseHttpDate(text.c_str(), seconds);

    // The first bytes choose the size and capacity handed to the decipherers.
    if (size >= 4) {
        static const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const std::uint32_t bodySize = static_cast<std::uint32_t>(size - 4);
        const std::uint32_t claimed = data[0] | (data[1] << 8);
        const std::uint32_t capacity = data[2] | (data[3] << 8);
        const std::uint32_t input = claimed < bodySize ? claimed : bodySize;
        for (Cipher decrypt : {static_cast<Cipher>(&XxteaDecrypt), static_cast<Cipher>(&XteaDecrypt),
                               static_cast<Cipher>(&TeaDecrypt)}) {
            std::vector<std::uint8_t> output(capacity + 16, kCanary);
            decrypt(data + 4, input, output.data(), capacity, key);
            CheckCanary(output, capacity);
        }
    }
    return 0;
}
