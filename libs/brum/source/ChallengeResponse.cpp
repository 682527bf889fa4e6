#include "brum/ChallengeResponse.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace brum {

namespace {

// Fetched once: a fetch looks the algorithm up in the provider tables.
EVP_MAC* HmacAlgorithm()
{
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

} // namespace

bool ChallengeResponse::Compute(const void* key, std::size_t keySize, std::initializer_list<Input> inputs,
                                Digest& digest)
{
    digest.fill(0);
    EVP_MAC* mac = HmacAlgorithm();
    EVP_MAC_CTX* context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    if (!context)
        return false;
    char digestName[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                     OSSL_PARAM_construct_end()};
    // An empty key is still a key; libcrypto wants a non-null pointer for it.
    static const unsigned char kEmpty = 0;
    bool ok = EVP_MAC_init(context, keySize ? static_cast<const unsigned char*>(key) : &kEmpty, keySize,
                           parameters) == 1;
    for (const Input& input : inputs) {
        if (!ok)
            break;
        if (input.size)
            ok = EVP_MAC_update(context, static_cast<const unsigned char*>(input.data), input.size) == 1;
    }
    std::size_t length = 0;
    ok = ok && EVP_MAC_final(context, digest.data(), &length, digest.size()) == 1 && length == kDigestSize;
    EVP_MAC_CTX_free(context);
    if (!ok)
        digest.fill(0);
    return ok;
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
