#pragma once

#include <cstddef>

#include "brum/ChallengeResponse.h"

namespace brum {

// HMAC-SHA-256 under one key for many messages: the key is set up once (its
// inner and outer pads hashed), and each message then costs only its own
// hashing (the two keyed hash states are copied, with no allocation and no
// look-up of the algorithm). A link tags every datagram with one of these;
// the result is the same digest ChallengeResponse::Compute gives for the same
// key and inputs (which makes one of these for each call).
// Copies hold the same key; a moved-from or default tag has no key.
class MessageTag
{
public:
    MessageTag() = default;
    ~MessageTag();
    MessageTag(const MessageTag& other);
    MessageTag& operator=(const MessageTag& other);
    MessageTag(MessageTag&& other) noexcept;
    MessageTag& operator=(MessageTag&& other) noexcept;

    // Sets the key; false (and no key) when it cannot be set up.
    bool SetKey(const void* key, std::size_t keySize);
    bool HasKey() const { return m_states != nullptr; }
    // Forgets the key (the keyed states are cleared before they are freed).
    void Clear();

    // The tag of the inputs one after the other; false (with the digest
    // zeroed) without a key.
    bool Compute(std::initializer_list<ChallengeResponse::Input> inputs, ChallengeResponse::Digest& digest);

private:
    // The hash states after the inner and the outer pad; null without a key.
    struct KeyedStates;
    KeyedStates* m_states = nullptr;
};

} // namespace brum
