#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace vantle {

class ASObject;

// One image file asked for by a script object (a loader): it is loaded once,
// waits in its root's queue and is handed to the object at the root's next
// advance. The request holds one reference on its texture, released when it
// is freed.
struct ImageRequest : HeapAllocated
{
    ImageRequest(const String& path, ASObject* receiver, bool skipLoad)
        : url(path)
        , target(receiver)
        , skip(skipLoad)
    {
    }
    ImageRequest(const ImageRequest&) = delete;
    ImageRequest& operator=(const ImageRequest&) = delete;

    String url;
    weak_ptr<ASObject> target;
    // An engine texture of the host, or null when none was found.
    boost::intrusive_ptr<zanith::video::ITexture> texture;
    // Set: running the request loads nothing (the delivery alone matters).
    bool skip;
};

} // namespace vantle
