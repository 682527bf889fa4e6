#pragma once

// The messages a remote controller's listening peer sends to prove it knows the
// access token: its challenge, then its answer to the connecting side's one.
#include "brum/remote/Controller.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

namespace fuzz {

inline std::string RemoteMessage(char kind, const std::string& payload)
{
    return std::string{'R', 'M', kind, static_cast<char>(4 + payload.size())} + payload;
}

inline std::string ListenerProof(const std::string& token, const brum::remote::Controller::Nonce& connectorNonce)
{
    const std::string listenerNonce(brum::remote::Controller::kNonceSize, '\x5A');
    std::string input(1, static_cast<char>(brum::remote::Controller::kListenerRole));
    input += listenerNonce;
    input.append(connectorNonce.begin(), connectorNonce.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()), reinterpret_cast<const unsigned char*>(input.data()),
         input.size(), digest, &length);
    return RemoteMessage('C', listenerNonce) +
           RemoteMessage('A', std::string(reinterpret_cast<const char*>(digest), length));
}

} // namespace fuzz
