#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"

namespace vantle {

class ASObject;
class HostInterface;

// One image file asked for by a script object (a loader): it is loaded once,
// waits in its root's queue and is handed to the object at the root's next
// advance. The request holds one reference on its texture, which it gives
// back to the host that made it when it is freed.
struct ImageRequest : HeapAllocated
{
    ImageRequest(const String& path, ASObject* receiver, bool skipLoad)
        : url(path)
        , target(receiver)
        , skip(skipLoad)
    {
    }
    ~ImageRequest() { setTexture(nullptr, nullptr); }
    ImageRequest(const ImageRequest&) = delete;
    ImageRequest& operator=(const ImageRequest&) = delete;

    // Takes over a texture reference of source (null for none), giving back
    // the one held before.
    void setTexture(void* newTexture, HostInterface* source);

    String url;
    weak_ptr<ASObject> target;
    // An engine texture of the host, or null when none was found.
    void* texture = nullptr;
    HostInterface* textureSource = nullptr;
    // Set: running the request loads nothing (the delivery alone matters).
    bool skip;
};

} // namespace vantle
