// Reads arbitrary bytes as a log filter file and as a SubRip file, and each
// of their lines as a timing line. Nothing may read outside the input, hang,
// or give a cue longer than a cue holds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/AKLogger.h"
#include "shell/FlashSubtitlesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    AKLogger::ApplyFilters(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    for (int category : {AKLP_GENERAL, AKLP_AI, AKLP_WEAPON, AKLP_MENU, AKLP_MULTIPLAYER})
        if (!AKLogger::IsCategoryEnabled(category))
            std::abort();

    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    if (!file)
        return 0;
    for (const FlashSubtitlesManager::Cue& cue : FlashSubtitlesManager::ReadCues(file))
        if (cue.text.size() > FlashSubtitlesManager::kMaxLine)
            std::abort();
    std::fclose(file);

    const std::string text(data, data + size);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::int32_t start = 0;
        std::int32_t stop = 0;
        FlashSubtitlesManager::ParseTimes(text.substr(begin, end - begin).c_str(), start, stop);
        begin = end + 1;
    }
    return 0;
}
