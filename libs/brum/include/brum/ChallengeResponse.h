#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace brum {

// The one place where links that authenticate their peers with a shared
// secret get their cryptography (OpenSSL's libcrypto): random challenges,
// HMAC-SHA-256 answers and message tags, and constant-time comparison. The
// remote controller and the multiplayer link both use it; MessageTag beside
// it keys one HMAC for the many datagrams of a link. A secret never
// goes into an answer in the clear: only HMACs under it leave a side.
class ChallengeResponse
{
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    // One run of the bytes an HMAC is computed over.
    struct Input
    {
        const void* data;
        std::size_t size;
    };

    // HMAC-SHA-256 under key of the inputs one after the other; false (with
    // the digest zeroed) when libcrypto fails.
    static bool Compute(const void* key, std::size_t keySize, std::initializer_list<Input> inputs, Digest& digest);
    // Whether two runs of bytes are equal, in a time that does not depend on
    // where they differ.
    static bool Matches(const void* expected, const void* actual, std::size_t size);
    // size random bytes from the system's generator; false when it has none.
    static bool MakeNonce(void* out, std::size_t size);
};

} // namespace brum
