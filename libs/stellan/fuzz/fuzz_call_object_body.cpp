// A backend answer's text through the call object's conversions (base, asset
// and feeds forms) with an input-chosen media type; the base and asset results
// must parse as JSON and carry the text back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/api/Asset.h"
#include "kolvane/api/Feeds.h"
#include "webmoor/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kolvane;
    if (size == 0)
        return 0;
    // The first byte picks the form; the rest is the body text.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // JSON carries Unicode: bytes that are not valid UTF-8 come back replaced, so
    // the text is compared only when it is plain ASCII.
    bool ascii = true;
    for (unsigned char c : text)
        ascii = ascii && c < 0x80;
    std::string out;
    switch (data[0] % 3) {
    case 0: {
        api::Service base;
        base.ConvertBody(text, out);
        webmoor::Json::Value parsed;
        if (webmoor::ParseJson(out, parsed) != webmoor::kSuccess || !parsed.isArray() || parsed.size() != 1 ||
            (ascii && webmoor::JsonText(parsed[0u]) != text))
            std::abort();
        break;
    }
    case 1: {
        api::Asset asset;
        asset.ConvertBody(text, out);
        webmoor::Json::Value parsed;
        if (webmoor::ParseJson(out, parsed) != webmoor::kSuccess || !parsed.isArray())
            std::abort();
        std::string joined;
        for (Json::ArrayIndex i = 0; i < parsed.size(); ++i)
            joined += (i ? "," : "") + webmoor::JsonText(parsed[i]);
        if (ascii && joined != text)
            std::abort();
        break;
    }
    default: {
        api::Feeds feeds;
        feeds.ConvertBody(text, out);
        if (out != text)
            std::abort();
        break;
    }
    }
    return 0;
}
