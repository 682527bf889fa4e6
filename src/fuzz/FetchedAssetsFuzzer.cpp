// The two files the online features download: the first byte chooses the
// reader (even: "update_messages_AKW.json", odd: "links_AKW"), the rest is
// the file. The update messages are read for both update types and every
// language, and stay within their bound; every link of the links asset is
// an http or https address the browser opener takes (kind 5 none), and the
// profile template is filled textually: only its first two "%s" change, no
// other '%' is read as a conversion, and the result stays bounded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/SocialLinks.h"
#include "online/UrlOpener.h"
#include "online/VersionUpdater.h"
#include "resources/AKLogger.h"
#include "support/LogFilterScope.h"

namespace {

// The template with its first two "%s" replaced, the values as they are
// (they hold only unreserved characters), cut to the template's bound.
std::string FilledByHand(const std::string& link, const std::string& first, const std::string& second)
{
    std::string filled = link;
    std::size_t at = filled.find("%s");
    if (at != std::string::npos) {
        filled.replace(at, 2, first);
        at = filled.find("%s", at + first.size());
        if (at != std::string::npos)
            filled.replace(at, 2, second);
    }
    const std::size_t limit = link.size() + SocialLinks::kFillRoom;
    if (filled.size() > limit)
        filled.resize(limit);
    return filled;
}

void ReadMessages(const std::uint8_t* data, std::size_t size)
{
    for (std::uint32_t type = 0; type <= 4; ++type)
        for (std::int32_t language = 0; language <= 10; ++language) {
            const std::string message = VersionUpdater::ReadUpdateMessage(data, size, type, language);
            if (message.size() > VersionUpdater::kMaxMessageBytes)
                std::abort();
            if ((type != VersionUpdater::kOptionalUpdate && type != VersionUpdater::kRequiredUpdate) &&
                !message.empty())
                std::abort();
        }
}

void ReadLinks(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t count = static_cast<std::int32_t>(size);
    for (std::int32_t kind = 0; kind <= SocialLinks::kKindCount; ++kind) {
        const std::string link = SocialLinks::ReadLink(data, count, kind);
        if (kind == SocialLinks::kKindCount ? !link.empty() : !UrlOpener::IsOpenable(link))
            std::abort();
    }
    const std::string profile = SocialLinks::ReadLink(data, count, SocialLinks::kProfile);
    const std::string filled = SocialLinks::FillProfileLink(profile, "NAME", "TOKEN");
    if (filled.size() > profile.size() + SocialLinks::kFillRoom || filled != FilledByHand(profile, "NAME", "TOKEN"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    // Nothing logged: the readers log every refusal.
    static const gametest::LogFilterScope quiet(false);
    if (data[0] % 2 == 0)
        ReadMessages(data + 1, size - 1);
    else
        ReadLinks(data + 1, size - 1);
    return 0;
}
