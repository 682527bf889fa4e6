// Base64 and the digests over 1 MiB, each beside OpenSSL doing the same work.

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "webmoor/Codecs.h"
#include "webmoor/Digest.h"

namespace {

constexpr std::size_t kBytes = 1024 * 1024;

// The bytes are made once, on the first call, and the reference stays valid for the rest of the
// run. The generator starts from a fixed state, so every benchmark and every run works on the same
// data.
const std::vector<std::uint8_t>& Input()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> v(kBytes);
        std::uint32_t state = 1;
        for (auto& b : v) {
            state = state * 1664525u + 1013904223u;
            // The top eight bits are taken because the low bits of a generator that wraps at 2^32
            // repeat in short cycles.
            b = static_cast<std::uint8_t>(state >> 24);
        }
        return v;
    }();
    return bytes;
}

// Both decoders read this one text, so neither is timed on input the other did not get. It depends
// on Input(), which is built first if no one has asked for it yet.
const std::string& Encoded()
{
    static const std::string text = [] {
        std::string t;
        webmoor::Base64Encode(Input().data(), Input().size(), t);
        return t;
    }();
    return text;
}

void BM_Base64Encode(benchmark::State& state)
{
    state.SetLabel("peer=BM_EVP_EncodeBlock");
    // One output string for every pass, emptied but keeping its capacity, as
    // OpenSSL's case writes into one buffer: both then time the encoding alone.
    std::string out;
    for (auto _ : state) {
        out.clear();
        webmoor::Base64Encode(Input().data(), Input().size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Base64Encode);

void BM_EVP_EncodeBlock(benchmark::State& state)
{
    // One MiB is 349525 groups of three bytes and one byte over. EVP_EncodeBlock writes 349526 * 4
    // = 1398104 characters and a terminating zero, 1398105 in all; this buffer holds 1398100 + 8 =
    // 1398108.
    std::vector<unsigned char> out(kBytes / 3 * 4 + 8);
    for (auto _ : state) {
        EVP_EncodeBlock(out.data(), Input().data(), static_cast<int>(Input().size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_EVP_EncodeBlock);

void BM_Base64Decode(benchmark::State& state)
{
    state.SetLabel("peer=BM_EVP_DecodeBlock");
    std::vector<std::uint8_t> out(kBytes + 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(webmoor::Base64Decode(Encoded(), out.data(), out.size()));
    // The rate counts decoded bytes, not characters read, which puts decoding on the same scale as
    // encoding.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Base64Decode);

void BM_EVP_DecodeBlock(benchmark::State& state)
{
    // The spare bytes are needed: EVP_DecodeBlock writes three bytes for every four characters,
    // padding included, so 1398104 characters give 1048578 bytes, two more than kBytes.
    std::vector<unsigned char> out(kBytes + 8);
    const auto* text = reinterpret_cast<const unsigned char*>(Encoded().data());
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text, static_cast<int>(Encoded().size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_EVP_DecodeBlock);

void BM_Sha256HexUpper(benchmark::State& state)
{
    state.SetLabel("peer=BM_EVP_Sha256");
    // A SHA-256 digest is 32 bytes, two characters each. There is no room for a terminator, so the
    // text must not be read as a C string.
    char text[64];
    for (auto _ : state) {
        webmoor::Sha256HexUpper(Input().data(), Input().size(), text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Sha256HexUpper);

void BM_Md5HexUpper(benchmark::State& state)
{
    state.SetLabel("peer=BM_EVP_Md5");
    // An MD5 digest is 16 bytes, which makes 32 characters, again with no terminator.
    char text[32];
    for (auto _ : state) {
        webmoor::Md5HexUpper(Input().data(), Input().size(), text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Md5HexUpper);

// The peer writes the digest as upper-case hexadecimal too, as ours does, so
// both sides hand back the same text.
void Digest(benchmark::State& state, const EVP_MD* md)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Sized for the largest digest OpenSSL has, so one function serves both algorithms. EVP_Digest
    // sets length, 32 for SHA-256 and 16 for MD5, and only that many bytes are turned into text.
    unsigned char digest[EVP_MAX_MD_SIZE];
    char text[2 * EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(Input().data(), Input().size(), digest, &length, md, nullptr);
        for (unsigned int i = 0; i < length; ++i) {
            // The high half of the byte comes first: 0xA7 becomes 'A' and then '7'.
            text[2 * i] = kHex[digest[i] >> 4];
            text[2 * i + 1] = kHex[digest[i] & 0x0F];
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// The algorithm is fetched once, before the timed loop, and handed in.
void BM_EVP_Sha256(benchmark::State& state) { Digest(state, EVP_sha256()); }
BENCHMARK(BM_EVP_Sha256);
void BM_EVP_Md5(benchmark::State& state) { Digest(state, EVP_md5()); }
BENCHMARK(BM_EVP_Md5);

} // namespace
