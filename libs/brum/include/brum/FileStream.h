#pragma once

#include "brum/FileStreamImpl.h"

namespace brum {

// The file stream that callers instantiate.
class FileStream : public FileStreamImpl
{
public:
    using FileStreamImpl::FileStreamImpl;
};

} // namespace brum
