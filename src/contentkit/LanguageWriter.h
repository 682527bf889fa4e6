#pragma once

#include "contentkit/RecordWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace contentkit {

// A language file: the pack list (entry count, 16-bit name length, name),
// then each pack's body (names-block size, text-block size, 16-bit name
// offsets, the names block, then per entry a 16-bit length, the text and its
// NUL). Names are stored in entry order.
struct LanguagePack
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // (name, text)
};

Bytes BuildLanguageFile(const std::vector<LanguagePack>& packs);

} // namespace contentkit
