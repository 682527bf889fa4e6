#pragma once

// Reads bytes as the body of one tag of a type through the tag's loader into
// a movie, the tag's end bounding the reads, for the fuzz targets of tag
// bodies.
#include "moviebuilder/MovieBuilder.h"

#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/TagLoaders.h"

#include <cstddef>
#include <cstdint>

namespace vantle_test {

inline void loadTagBody(vantle::MovieDefImpl* movie, int tagType, const std::uint8_t* body, std::size_t size)
{
    BitWriter out;
    writeTag(out, tagType, Bytes(body, body + size), true);
    const Bytes& bytes = out.bytes();
    vantle::File file(bytes.data(), int(bytes.size()));
    vantle::Stream in(&file, false);
    if (in.openTag() != tagType)
        return;
    vantle::tag_loaders::find(tagType)(&in, tagType, movie);
    in.closeTag();
}

inline void loadTagBody(vantle::MovieDefImpl* movie, int tagType, const Bytes& body)
{
    loadTagBody(movie, tagType, body.data(), body.size());
}

} // namespace vantle_test
