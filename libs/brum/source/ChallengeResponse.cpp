#include "brum/ChallengeResponse.h"

#include "brum/MessageTag.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace brum {

bool ChallengeResponse::Compute(const void* key, std::size_t keySize, std::initializer_list<Input> inputs,
                                Digest& digest)
{
    digest.fill(0);
    MessageTag tag;
    return tag.SetKey(key, keySize) && tag.Compute(inputs, digest);
}

bool ChallengeResponse::Matches(const void* expected, const void* actual, std::size_t size)
{
    return CRYPTO_memcmp(expected, actual, size) == 0;
}

bool ChallengeResponse::MakeNonce(void* out, std::size_t size)
{
    return RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) == 1;
}

} // namespace brum
