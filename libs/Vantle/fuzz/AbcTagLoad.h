#pragma once

// Reads a code block as the body of a DoABC tag (flags, a block name, the
// block) through the tag loader, the tag's end bounding the reads, for the
// fuzz targets that run code blocks.
#include "support/AbcFixtures.h"

#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/script/define_abc_loader.h"

#include <cstdint>
#include <vector>

namespace vantle_test {

inline vantle::abc_def* loadAbcTag(AbcDefinition& definition, const std::vector<std::uint8_t>& block)
{
    std::vector<std::uint8_t> body = {1, 0, 0, 0, 'f', 0};
    body.insert(body.end(), block.begin(), block.end());
    std::size_t length = body.size();
    // A long-form tag header.
    std::vector<std::uint8_t> tag = {std::uint8_t((82 << 6) | 0x3F), std::uint8_t(82 >> 2), std::uint8_t(length),
        std::uint8_t(length >> 8), std::uint8_t(length >> 16), std::uint8_t(length >> 24)};
    tag.insert(tag.end(), body.begin(), body.end());
    vantle::File file(tag.data(), int(tag.size()));
    vantle::Stream in(&file, false);
    int type = in.openTag();
    vantle::define_abc_loader(&in, type, &definition);
    in.closeTag();
    return definition.block.get();
}

} // namespace vantle_test
