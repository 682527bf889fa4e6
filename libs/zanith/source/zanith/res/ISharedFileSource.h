#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace res {

class File;

// Where a container gets the shared file its header names: the resource-file
// manager in the engine, a double in tests.
class ISharedFileSource
{
public:
    virtual ~ISharedFileSource() = default;

    // The loaded shared file of that name (loading it when needed) and the counted
    // object that keeps it alive; a null owner when it cannot be had.
    virtual boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char* name, const File*& file) = 0;
};

} // namespace res
} // namespace zanith
