// Answers of the authentication and identity services through their readers.
// The first byte picks the media type the answer came with; the rest is the
// body, turned into JSON text as GetResponse does, parsed, and read as a token
// answer and as a credential, whole and member by member (so that arrays,
// nulls and scalars reach the readers too). No exception may escape, and a
// read that fails must leave the members after the failing one as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kolvane/AuthenticationRecords.h"
#include "kolvane/IdentityRecords.h"
#include "kolvane/api/Service.h"
#include "webmoor/Json.h"

namespace {

using kolvane::kSuccess;
using kolvane::Optional;
using kolvane::Result;

const char kMark[] = "\x01mark";

// The position of the first key whose member is not a text (absent, null or
// another type); required members fail there, optional ones only on another
// type. count when there is none.
std::size_t FirstFailing(const webmoor::Json::Value& object, const char* const* keys, std::size_t count,
                         bool optional)
{
    for (std::size_t i = 0; i < count; ++i) {
        const webmoor::Json::Value* member = object.find(keys[i], keys[i] + std::strlen(keys[i]));
        if (optional ? (member && !member->isNull() && !member->isString()) : (!member || !member->isString()))
            return i;
    }
    return count;
}

void ReadToken(const webmoor::Json::Value& value)
{
    kolvane::authentication::TokenResponse token{kMark, kMark, kMark};
    const Result result = kolvane::authentication::ReadTokenResponse(token, value);
    if (result == kSuccess)
        return;
    static const char* const kKeys[] = {"access_token", "token_type", "refresh_token"};
    const std::string* members[] = {&token.access_token, &token.token_type, &token.refresh_token};
    const std::size_t failing = value.isObject() ? FirstFailing(value, kKeys, 3, false) : 0;
    if (failing == 3)
        std::abort();
    for (std::size_t i = failing; i < 3; ++i)
        if (*members[i] != kMark)
            std::abort();
}

void ReadCredential(const webmoor::Json::Value& value)
{
    kolvane::identity::Credential credential;
    credential.credential.value = kMark;
    credential.modified.value = kMark;
    credential.created.value = kMark;
    credential.attributes.Add(kMark, webmoor::CustomArgument(kMark));
    const Result result = kolvane::identity::ReadCredential(credential, value);
    if (!value.isObject()) {
        if (result != kSuccess || credential.credential.isSet || credential.attributes.Size() != 1)
            std::abort();
        return;
    }
    if (result == kSuccess)
        return;
    // The texts come first: a failure among them leaves the later texts and
    // the attributes alone.
    static const char* const kKeys[] = {"credential", "modified", "created"};
    const Optional<std::string>* members[] = {&credential.credential, &credential.modified, &credential.created};
    const std::size_t failing = FirstFailing(value, kKeys, 3, true);
    for (std::size_t i = failing; i < 3; ++i)
        if (members[i]->isSet || members[i]->value != kMark || credential.attributes.Size() != 1)
            std::abort();
}

void ReadAll(const webmoor::Json::Value& value)
{
    ReadToken(value);
    ReadCredential(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kMediaTypes[] = {"application/json", "application/atom+xml", "text/plain",
                                              "application/octet-stream"};
    const std::string mediaType = kMediaTypes[data[0] % 4];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    kolvane::api::Service api;
    std::string text;
    if (api.ConvertResponse(mediaType, body, text) != kSuccess)
        return 0;
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess)
        return 0;
    ReadAll(parsed);
    if (parsed.isObject() || parsed.isArray())
        for (const webmoor::Json::Value& member : parsed)
            ReadAll(member);
    return 0;
}
