#pragma once

#include <cstdint>

#include "resources/FileStream.h"

// The file stream over a numbered resource of the resource index, or over a
// data path, opened for reading with the path as its display name.
class ResStream : public FileStream
{
public:
    explicit ResStream(const char* path);
    // The resource's resolved path; marks the resource used. An id the index
    // does not hold gives a stream that is not open.
    explicit ResStream(std::int32_t resourceId);
    ~ResStream() override;
};
