// Answers of the messaging service through its readers: the input is parsed
// as an inbox body and read whole and element by element (as the game reads
// its inbox) with the message reader into one reused record, and with the
// activity reader. No exception may escape, and the extra fields never hold
// a member the message reads by name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/MessagingRecords.h"
#include "webmoor/Json.h"

namespace {

const char* const kNamed[] = {"id",    "from",          "body",     "reply_to",      "attachment",
                              "sound", "launch_button", "template", "template_args", "badge"};

void ReadOne(const webmoor::Json::Value& value, kolvane::messaging::Message& reused)
{
    kolvane::messaging::ReadMessage(value, reused);
    for (const char* name : kNamed)
        if (reused.extraFields.Contains(name))
            std::abort();
    kolvane::Activity activity;
    kolvane::ReadActivity(value, activity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess)
        return 0;
    kolvane::messaging::Message reused;
    ReadOne(parsed, reused);
    if (parsed.isArray())
        for (const webmoor::Json::Value& element : parsed)
            ReadOne(element, reused);
    return 0;
}
