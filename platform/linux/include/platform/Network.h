#pragma once

// Network status and web pages on Linux.
namespace brum::platform {

// True when an interface other than loopback is up and has an IPv4 or IPv6
// address; false when the interfaces cannot be listed.
bool IsNetworkAvailable();

// Hands an http or https address to the desktop's browser; false when the
// address is of another kind or the desktop refused it.
bool OpenUrl(const char* url);

} // namespace brum::platform
