#pragma once

// What a remote controller's peer sends, written out here apart from the
// controller so that tests and fuzz targets check its wire form: framed
// messages, challenges, answers under the access token, and the sealed messages
// of a linked session.
#include "brum/remote/Controller.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <string>

namespace remotepeer {

using Nonce = brum::remote::Controller::Nonce;

inline std::string Hmac(const std::string& key, const std::string& input)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(input.data()),
         input.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

inline std::string Bytes(const Nonce& nonce)
{
    return std::string(nonce.begin(), nonce.end());
}

// 'R', 'M', the kind, the length of the whole message, the payload.
inline std::string Message(char kind, const std::string& payload)
{
    return std::string{'R', 'M', kind, static_cast<char>(4 + payload.size())} + payload;
}

inline std::string Challenge(const Nonce& nonce)
{
    return Message('C', Bytes(nonce));
}

// The answer of a peer in role ('L' listener, 'C' connector): HMAC-SHA-256
// under the token of the role byte and both challenges, the listener's first.
inline std::string Answer(const std::string& token, char role, const Nonce& listenerNonce, const Nonce& connectorNonce)
{
    return Message('A', Hmac(token, std::string(1, role) + Bytes(listenerNonce) + Bytes(connectorNonce)));
}

// The key of a linked session: HMAC-SHA-256 under the token of 'S' and both
// challenges, the listener's first.
inline std::string SessionKey(const std::string& token, const Nonce& listenerNonce, const Nonce& connectorNonce)
{
    return Hmac(token, std::string(1, 'S') + Bytes(listenerNonce) + Bytes(connectorNonce));
}

// A message after the handshake: the payload is followed by the sender's
// sequence number (4 bytes, big-endian, from 0 in each direction) and the first
// 16 bytes of HMAC-SHA-256 under the session key of the sender's role byte and
// every byte before the tag; the length byte covers all of it.
inline std::string Sealed(const std::string& key, char senderRole, std::uint32_t sequence, char kind,
                          const std::string& payload)
{
    std::string message = Message(kind, payload + std::string(4 + 16, '\0'));
    message.resize(message.size() - 16);
    for (int i = 0; i < 4; ++i)
        message[4 + payload.size() + static_cast<std::size_t>(i)] = static_cast<char>(sequence >> (24 - 8 * i));
    return message + Hmac(key, std::string(1, senderRole) + message).substr(0, 16);
}

// One direction of a linked session as its sender sees it.
struct Session
{
    std::string key;
    char role = 'L';
    std::uint32_t sequence = 0;

    std::string Seal(char kind, const std::string& payload) { return Sealed(key, role, sequence++, kind, payload); }
};

// What a listener with the challenge 0x5A... that knows token sends a
// connecting controller, and the session it then speaks in.
inline std::string ListenerProof(const std::string& token, const Nonce& connectorNonce, Session* session = nullptr)
{
    Nonce listenerNonce;
    listenerNonce.fill(0x5A);
    if (session != nullptr)
        *session = Session{SessionKey(token, listenerNonce, connectorNonce), 'L', 0};
    return Challenge(listenerNonce) + Answer(token, 'L', listenerNonce, connectorNonce);
}

} // namespace remotepeer
