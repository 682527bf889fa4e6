#pragma once

#include <cstdint>
#include <string>

#include "webmoor/Json.h"

namespace orrel {

// Operation codes of the layer. A code's block of 500 is its group (see
// ThreadManager::GetGroup): at most one operation of a group runs at a time.
enum OpCodes : int
{
    ORREL_NO_OPERATION = 0,
    ORREL_INIT = 501,
    ORREL_LOGIN = 502,
    VARDIS_GET_SERVER_TIME = 503,
    TALLIS_SET_DATA = 1001,
    TALLIS_GET_DATA = 1002,
    TALLIS_DELETE_DATA = 1003,
    TALLIS_SET_DATA_WITH_ETAG = 1004,
    TALLIS_GET_DATA_WITH_ETAG = 1005,
    TALLIS_SET_PROFILE = 1006,
    TALLIS_GET_PROFILE = 1007,
    TALLIS_DELETE_PROFILE = 1008,
    TALLIS_CREATE_MATCHER = 1009,
    TALLIS_GET_MATCHES = 1010,
    TALLIS_DELETE_MATCHER = 1011,
    TALLIS_SET_PROFILE_VISIBILITY = 1012,
    TALLIS_GET_PROFILE_VISIBILITY = 1013,
    TALLIS_GET_PROFILES = 1014,
    OSTREL_AUTHORIZE = 2501,
    OSTREL_GET_CREDENTIALS = 2502,
    OSTREL_GET_USERS = 2503,
    OSTREL_CHECK_USERNAME = 2504,
    OSTREL_AUTHENTICATE = 2505,
    // Stamped by the manager on its own request, never queued.
    OSTREL_SET_DEVICE_INFO = 2506,
    OSTREL_CREATE_ACCOUNT = 2507,
    OSTREL_CHANGE_PASSWORD = 2508,
    OSTREL_CHANGE_CONTACT_ADDRESS = 2509,
    OSTREL_RESET_PASSWORD = 2510,
    OSTREL_ADD_CREDENTIAL = 2511,
    OSTREL_GRANT_PERMISSIONS = 2512,
    OSTREL_ENCRYPT_TOKEN = 2513,
    OSTREL_VERIFY_TOKEN = 2514,
    OSTREL_REFRESH_TOKEN = 2515,
    // The locator's own requests: an answer from its configuration, the
    // configuration itself, then one code per service located.
    VARDIS_LOCATE_CACHED = 3001,
    VARDIS_LOCATE_CONFIG = 3002,
    VARDIS_LOCATE_AUTH = 3003,
    VARDIS_LOCATE_STORAGE = 3004,
    VARDIS_LOCATE_MESSAGE = 3005,
    VARDIS_LOCATE_FEEDS = 3006,
    VARDIS_LOCATE_LEADERBOARD = 3007,
    VARDIS_LOCATE_SOCIAL = 3008,
    VARDIS_LOCATE_ASSET = 3009,
    VARDIS_LOCATE_MATCHMAKER = 3010,
    VARDIS_LOCATE_LOTTERY = 3011,
    VARDIS_LOCATE_VOICE = 3012,
    QUELM_GET_ASSET = 4501,
    QUELM_UPLOAD_ASSET = 4502,
    QUELM_GET_ASSET_HASH = 4503,
    QUELM_GET_ASSET_SIZE = 4504,
    QUELM_CREATE_COUPONS = 4505,
    QUELM_REDEEM_COUPON = 4506,
    QUELM_GET_ASSET_URL = 4507,
};

// Called when an operation completes: (operation, answer text, result, user data).
using RequestCallback = void (*)(OpCodes opCode, const std::string& response, int result, void* userData);

// One queued asynchronous operation: its caller's callback, the operation and
// its named parameters, and where its results go.
struct AsyncRequest
{
    AsyncRequest() = default;
    // A record of the operation for the caller's callback; the caller adds the parameters.
    AsyncRequest(OpCodes code, RequestCallback onCompleted, void* user)
        : userData(user), callback(onCompleted), opCode(code)
    {
    }
    // Parameters may carry passwords: every string among them is wiped.
    ~AsyncRequest();

    void* userData = nullptr;
    RequestCallback callback = nullptr;
    OpCodes opCode = ORREL_NO_OPERATION;
    Json::Value params;
    void* output = nullptr;
    // Extra query parameters (string to string), or null.
    void* queryParams = nullptr;
    Json::Value extra;
    void* buffer = nullptr;
    std::uint32_t bufferSize = 0;
    // Where an operation that hands back a buffer writes its size (an address
    // does not fit the 32-bit size field).
    int* outSize = nullptr;
};

} // namespace orrel
