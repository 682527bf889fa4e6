#include "brum/MessageTag.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <utility>

namespace brum {

namespace {

// Fetched once: a fetch looks the algorithm up in the provider tables.
EVP_MAC* HmacAlgorithm()
{
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

} // namespace

MessageTag::~MessageTag() { Clear(); }

MessageTag::MessageTag(const MessageTag& other) : m_context(other.m_context ? EVP_MAC_CTX_dup(other.m_context) : nullptr)
{
}

MessageTag& MessageTag::operator=(const MessageTag& other)
{
    if (this != &other) {
        MessageTag copy(other);
        std::swap(m_context, copy.m_context);
    }
    return *this;
}

MessageTag::MessageTag(MessageTag&& other) noexcept : m_context(std::exchange(other.m_context, nullptr)) {}

MessageTag& MessageTag::operator=(MessageTag&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_context = std::exchange(other.m_context, nullptr);
    }
    return *this;
}

void MessageTag::Clear()
{
    // Freeing the context cleanses the key material libcrypto holds.
    EVP_MAC_CTX_free(m_context);
    m_context = nullptr;
}

bool MessageTag::SetKey(const void* key, std::size_t keySize)
{
    Clear();
    EVP_MAC* mac = HmacAlgorithm();
    EVP_MAC_CTX* context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    if (!context)
        return false;
    char digestName[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                     OSSL_PARAM_construct_end()};
    // An empty key is still a key; libcrypto wants a non-null pointer for it.
    static const unsigned char kEmpty = 0;
    if (EVP_MAC_init(context, keySize ? static_cast<const unsigned char*>(key) : &kEmpty, keySize, parameters) != 1) {
        EVP_MAC_CTX_free(context);
        return false;
    }
    m_context = context;
    return true;
}

bool MessageTag::Compute(std::initializer_list<ChallengeResponse::Input> inputs, ChallengeResponse::Digest& digest)
{
    digest.fill(0);
    if (!m_context)
        return false;
    // Initialised without a key, the context starts again from the key it
    // was given: the pads are not hashed again.
    bool ok = EVP_MAC_init(m_context, nullptr, 0, nullptr) == 1;
    for (const ChallengeResponse::Input& input : inputs) {
        if (!ok)
            break;
        if (input.size)
            ok = EVP_MAC_update(m_context, static_cast<const unsigned char*>(input.data), input.size) == 1;
    }
    std::size_t length = 0;
    ok = ok && EVP_MAC_final(m_context, digest.data(), &length, digest.size()) == 1 &&
         length == ChallengeResponse::kDigestSize;
    if (!ok)
        digest.fill(0);
    return ok;
}

} // namespace brum
