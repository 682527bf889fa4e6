#pragma once

#include "moviebuilder/MovieBuilder.h"

#include "vantle/io/File.h"
#include "vantle/io/Stream.h"

namespace vantle_test {

// A bit stream over bytes of the test's, read from memory.
struct BytesStream
{
    explicit BytesStream(Bytes content, bool compressed = false)
        : bytes(std::move(content))
        , file(bytes.data(), int(bytes.size()))
        , stream(&file, compressed)
    {
    }
    Bytes bytes;
    vantle::File file;
    vantle::Stream stream;
};

} // namespace vantle_test
