#include "brum/MessageTag.h"

// The SHA-256 block functions are the one part of libcrypto that hashes
// without a provider context: a keyed state is a plain structure that a copy
// starts again from, where the HMAC of the EVP interface duplicates its
// digest contexts (an allocation each) for every message.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace brum {

namespace {

constexpr std::size_t kBlockSize = 64;
constexpr unsigned char kInnerPad = 0x36;
constexpr unsigned char kOuterPad = 0x5c;

} // namespace

struct MessageTag::KeyedStates
{
    SHA256_CTX inner;
    SHA256_CTX outer;
};

MessageTag::~MessageTag() { Clear(); }

MessageTag::MessageTag(const MessageTag& other)
    : m_states(other.m_states ? new (std::nothrow) KeyedStates(*other.m_states) : nullptr)
{
}

MessageTag& MessageTag::operator=(const MessageTag& other)
{
    if (this != &other) {
        MessageTag copy(other);
        std::swap(m_states, copy.m_states);
    }
    return *this;
}

MessageTag::MessageTag(MessageTag&& other) noexcept : m_states(std::exchange(other.m_states, nullptr)) {}

MessageTag& MessageTag::operator=(MessageTag&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_states = std::exchange(other.m_states, nullptr);
    }
    return *this;
}

void MessageTag::Clear()
{
    if (m_states)
        OPENSSL_cleanse(m_states, sizeof(KeyedStates));
    delete m_states;
    m_states = nullptr;
}

bool MessageTag::SetKey(const void* key, std::size_t keySize)
{
    Clear();
    auto* states = new (std::nothrow) KeyedStates;
    if (!states)
        return false;
    // RFC 2104: a key longer than a block is hashed first; the block is the
    // key padded with zeros.
    unsigned char block[kBlockSize] = {};
    bool ok = true;
    if (keySize > kBlockSize)
        ok = SHA256(static_cast<const unsigned char*>(key), keySize, block) != nullptr;
    else if (keySize > 0)
        std::memcpy(block, key, keySize);
    unsigned char pad[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i)
        pad[i] = static_cast<unsigned char>(block[i] ^ kInnerPad);
    ok = ok && SHA256_Init(&states->inner) == 1 && SHA256_Update(&states->inner, pad, kBlockSize) == 1;
    for (std::size_t i = 0; i < kBlockSize; ++i)
        pad[i] = static_cast<unsigned char>(block[i] ^ kOuterPad);
    ok = ok && SHA256_Init(&states->outer) == 1 && SHA256_Update(&states->outer, pad, kBlockSize) == 1;
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    if (!ok) {
        OPENSSL_cleanse(states, sizeof(KeyedStates));
        delete states;
        return false;
    }
    m_states = states;
    return true;
}

bool MessageTag::Compute(std::initializer_list<ChallengeResponse::Input> inputs, ChallengeResponse::Digest& digest)
{
    digest.fill(0);
    if (!m_states)
        return false;
    // Each message starts again from the states the key left.
    SHA256_CTX context = m_states->inner;
    for (const ChallengeResponse::Input& input : inputs)
        if (input.size)
            SHA256_Update(&context, input.data, input.size);
    unsigned char inner[SHA256_DIGEST_LENGTH];
    SHA256_Final(inner, &context);
    context = m_states->outer;
    SHA256_Update(&context, inner, sizeof inner);
    SHA256_Final(digest.data(), &context);
    OPENSSL_cleanse(&context, sizeof context);
    OPENSSL_cleanse(inner, sizeof inner);
    return true;
}

} // namespace brum
