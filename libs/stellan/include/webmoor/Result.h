#pragma once

#include <cstdint>

namespace webmoor {

// Result codes of the web library: 0 is success, every failure has the top bit set.
using Result = std::uint32_t;

constexpr Result kSuccess = 0;
constexpr Result kErrorTransferFailed = 0x80000000;
constexpr Result kErrorInvalidHandle = 0x80000001;
constexpr Result kErrorInvalidArgument = 0x80000002;
constexpr Result kErrorInvalidState = 0x80000003;
constexpr Result kErrorRequestInUse = 0x80000004;
constexpr Result kErrorCreationFailed = 0x80000005;
constexpr Result kErrorNotAvailable = 0x80000006;
constexpr Result kErrorPlatformSetup = 0x80000007;
constexpr Result kErrorTimedOut = 0x80000008;
constexpr Result kErrorPoolSettings = 0x80000009;
constexpr Result kErrorNoConnectionType = 0x80000010;
constexpr Result kErrorUnsupportedProtocol = 0x80000101;
constexpr Result kErrorMalformedUrl = 0x80000102;
constexpr Result kErrorTooManyRedirects = 0x80000103;
constexpr Result kErrorHostNotResolved = 0x80000104;
constexpr Result kErrorConnectFailed = 0x80000105;
constexpr Result kErrorTlsFailed = 0x80000106;

inline bool IsOperationSuccess(Result result) { return result == kSuccess; }

} // namespace webmoor
