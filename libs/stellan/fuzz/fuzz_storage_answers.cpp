// Storage answers: the input's first line is an answer's "Etag" value, the
// rest an answer body read as a profile, a profile visibility and a list of
// matches or profiles. A whole-answer reader adds exactly one entry or fails
// with nothing added; a list reader adds entries only from JSON, one per
// element of an array; the tag is kept byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orrel/Orrel_Tallis.h"
#include "orrel/Tallis.h"
#include "webmoor/Json.h"

namespace {

// Reaches the cache as a completed conditional request does.
class CacheOnly : public orrel::Tallis
{
public:
    CacheOnly() : Tallis("127.0.0.1:1", "fuzz") {}
    using Tallis::RememberEtag;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using orrel::Orrel_Tallis;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string tag = input.substr(0, end);
    const std::string body = end == std::string::npos ? std::string() : input.substr(end + 1);
    const int bodySize = static_cast<int>(body.size());

    Json::Value parsed;
    const bool json = webmoor::ParseJson(body, parsed) == webmoor::kSuccess;
    for (int kind : {19, 20}) {
        Orrel_Tallis::ResultList list;
        const int result = Orrel_Tallis::ReadWholeAnswer(body.data(), bodySize, list, kind);
        if ((result == 0) != json || list.size() != (json ? 1u : 0u))
            std::abort();
        if (result != 0 && result != Orrel_Tallis::kNotJson)
            std::abort();
        if (json && list[0].GetMessageType() != kind)
            std::abort();
    }
    Orrel_Tallis::ResultList list;
    Orrel_Tallis::ReadListAnswer(body.data(), bodySize, list, 19);
    if (!json && !list.empty())
        std::abort();
    if (json && parsed.isArray() && list.size() != parsed.size())
        std::abort();
    for (const auto& entry : list)
        if (entry.GetMessageType() != 19)
            std::abort();

    static CacheOnly* cache = new CacheOnly();
    cache->RememberEtag("save", tag);
    std::string kept = "unchanged";
    if (cache->GetEtag("save", kept) != 0 || kept != tag)
        std::abort();
    return 0;
}
