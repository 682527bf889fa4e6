#pragma once

// A language pack for string-table tests: count entries named after the
// pack, all empty but the texts given by entry index.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/LanguageWriter.h"

namespace gametest {

inline contentkit::LanguagePack SparseLanguagePack(const char* name, std::int32_t count,
                                                   const std::vector<std::pair<std::int32_t, std::string>>& texts)
{
    contentkit::LanguagePack pack{name, {}};
    for (std::int32_t i = 0; i < count; ++i)
        pack.entries.push_back({std::string(name) + std::to_string(i), ""});
    for (const auto& [entry, text] : texts)
        pack.entries[static_cast<std::size_t>(entry)].second = text;
    return pack;
}

} // namespace gametest
