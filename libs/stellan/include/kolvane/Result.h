#pragma once

#include <cstdint>

// Result codes of the online-services client: 0 is success, every failure has
// the top bit set. The numeric values are fixed; families take a number added
// to their base (an environment step, an HTTP status).
namespace kolvane {

using Result = std::uint32_t;

constexpr Result kSuccess = 0;
constexpr Result kErrorFailed = 0x80000000;
constexpr Result kErrorInvalidHandle = 0x80000001;
constexpr Result kErrorInvalidArgument = 0x80000002;
constexpr Result kErrorInvalidState = 0x80000003;
constexpr Result kErrorPending = 0x80000004;
constexpr Result kErrorOutOfMemory = 0x80000005;
constexpr Result kErrorNotAvailable = 0x80000006;
constexpr Result kErrorAlreadyExists = 0x80000007;
constexpr Result kErrorNotFound = 0x80000008;
constexpr Result kErrorMissingValue = 0x80000009;
constexpr Result kErrorOperationFailed = 0x80000010;
constexpr Result kErrorEnvironmentBase = 0x80002000;
constexpr Result kErrorEnvironmentConnection = 0x80002001;
constexpr Result kErrorPortalRequest = 0x80002002;
constexpr Result kErrorPortalAnswer = 0x80002003;
constexpr Result kErrorLocatorStatusBase = 0x80003000;
constexpr Result kErrorDiscoveryConnection = 0x80003001;
constexpr Result kErrorLocateRequest = 0x80003002;
constexpr Result kErrorLocatorAnswer = 0x80003003;
constexpr Result kErrorConnectionCreation = 0x80004001;
constexpr Result kErrorInvalidRequest = 0x80004002;
constexpr Result kErrorAuthenticationStatusBase = 0x80005000;
constexpr Result kErrorAuthenticationConnection = 0x80005001;
constexpr Result kErrorAuthorizeRequest = 0x80005002;
constexpr Result kErrorAuthenticationHost = 0x80005003;
constexpr Result kErrorAccessTokenAnswer = 0x80005004;

inline bool IsOperationSuccess(Result result) { return result == kSuccess; }

} // namespace kolvane
