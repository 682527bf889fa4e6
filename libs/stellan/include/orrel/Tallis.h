#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orrel/BaseServiceManager.h"

namespace orrel {

// The storage service's manager: a user's data entries under keys (written
// with a visibility, read, deleted; conditional forms carry entity tags), the
// user's profile and its visibility, several users' profiles at once, and
// matchers that select profiles. It remembers the last entity tag the service
// gave for each key it wrote or read with a tag. Every operation blocks its
// caller until "Orrel Thread" has completed the request, and sends the access
// token it is given; the answers are handed back unread. Nothing here is
// logged: the base logs failed requests without their tokens or bodies.
class Tallis : public BaseServiceManager
{
public:
    static constexpr const char* k_visibility_private = "private";
    static constexpr const char* k_visibility_public_read = "public";
    static constexpr const char* k_visibility_public_write = "public_write";
    // A visibility index outside 0 to 2: nothing is sent.
    static constexpr int kBadVisibility = -20;
    // A condition tag holding a control byte (a line break would add header
    // lines): nothing is sent.
    static constexpr int kBadEtag = -20;
    // GetEtag for a key without a remembered tag.
    static constexpr int kNoEtag = 413;

    Tallis(const std::string& serviceUrl, const std::string& clientId);
    ~Tallis() override;

    // The name of a data visibility index (0 "private", 1 "public", 2
    // "public_write"), or null outside them.
    static const char* VisibilityName(int index);

    // The owner is "me" or a credential ("facebook:bob"), sent as one encoded
    // path part. Out data is a malloc'd copy of the answer that the caller
    // frees (none for an empty answer); out size is always written.
    int SetData(const std::string& accessToken, const std::string& key, const std::string& data,
                const std::string& owner, int visibility);
    // Sends "If-Match" when the tag is not empty; remembers the answer's
    // "Etag" (empty when it has none) only when the write succeeded.
    int SetDataWithEtag(const std::string& accessToken, const std::string& key, const std::string& etag,
                        const std::string& data, const std::string& owner, int visibility);
    int GetData(const std::string& accessToken, const std::string& key, void** data, int* size,
                const std::string& owner);
    // Sends "If-None-Match" when the tag is not empty; remembers the answer's
    // "Etag" on 0 and on 304, which is returned as it is.
    int GetDataWithEtag(const std::string& accessToken, const std::string& key, const std::string& etag, void** data,
                        int* size, const std::string& owner);
    // Always the caller's own entry ("/data/me").
    int DeleteData(const std::string& accessToken, const std::string& key);

    // An empty credential leaves "/profiles/" out: the path starts "/myprofile".
    int SetProfile(const std::string& accessToken, const std::string& object, const std::string& credential,
                   const std::string& selector, const std::string& operation);
    int GetProfile(const std::string& accessToken, const std::string& credential, void** data, int* size,
                   const std::string& selector, const std::string& includeFields);
    int DeleteProfile(const std::string& accessToken);
    int CreateMatcher(const std::string& accessToken, const std::string& matcherName, const std::string& condition);
    // A limit of 0 is not sent; the extra parameters (may be null) follow in
    // key order, an empty key without its "&" part, an empty value without "=".
    int GetMatches(const std::string& accessToken, const std::string& matcherName, void** data, int* size,
                   std::uint32_t limit, const std::string& includeFields,
                   const std::map<std::string, std::string>* extraParameters);
    int DeleteMatcher(const std::string& accessToken, const std::string& matcherName);
    int SetProfileVisibility(const std::string& accessToken, const std::string& visibility);
    int GetProfileVisibility(const std::string& accessToken, void** data, int* size);
    int GetProfiles(const std::string& accessToken, void** data, int* size, const std::string& credentials,
                    const std::string& includeFields);

    // The remembered tag of the key and 0, or the empty text and kNoEtag. No request.
    int GetEtag(const std::string& key, std::string& etag);

protected:
    // What a qualifying answer does to the cache: the key's tag becomes this text.
    void RememberEtag(const std::string& key, const std::string& etag);

private:
    // "/data/" owner "/" key, each part encoded.
    static std::string DataPath(const std::string& owner, const std::string& key);
    // "/profiles/" credential "/myprofile" ["/" selector], the parts encoded.
    static std::string ProfilePath(const std::string& credential, const std::string& selector);
    // The data entry's write ("&visibility=" the name) and read requests.
    ServiceRequest* NewWrite(const std::string& accessToken, const std::string& key, const std::string& data,
                             const std::string& owner, const char* visibility);
    ServiceRequest* NewRead(const std::string& accessToken, const std::string& key, const std::string& owner);
    // The conditional forms: the request with the condition header and the
    // answer's "Etag" captured; the result, the captured tag in `answerTag`.
    int SendConditional(ServiceRequest* request, const char* condition, const std::string& etag, void** data,
                        int* size, std::string& answerTag);

    std::map<std::string, std::string> m_etags;
};

} // namespace orrel
