#pragma once

#include <string>

#include "orrel/AsyncRequest.h"
#include "orrel/BaseServiceManager.h"

namespace orrel {

// What the facade's front ends share: the account-type check and the queued
// record, built by the asynchronous forms and read back by the worker.

inline bool IsAccountType(int type)
{
    return !BaseServiceManager::GetCredentialTypeName(&type).empty();
}

// A queued record's parameters, read in place: a copy of a password would be
// freed unwiped.
inline int IntParam(const Json::Value& params, const char* key)
{
    if (!params.isObject() || !params.isMember(key))
        return 0;
    const Json::Value& value = params[key];
    return value.isInt() ? value.asInt() : 0;
}

inline std::string StringParam(const Json::Value& params, const char* key)
{
    if (!params.isObject() || !params.isMember(key))
        return std::string();
    const Json::Value& value = params[key];
    return value.isString() ? value.asString() : std::string();
}

// A record for the thread manager; the caller adds the parameters.
inline AsyncRequest* NewAsyncRequest(OpCodes code, RequestCallback callback, void* userData)
{
    auto* request = new AsyncRequest();
    request->userData = userData;
    request->callback = callback;
    request->opCode = code;
    return request;
}

} // namespace orrel
