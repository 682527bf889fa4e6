#pragma once

#include <cstdint>

namespace zanith {
namespace collada {

// The manager of streamed animation blocks, one per device. So far it only
// registers itself and takes the removal call of closing databases; streaming
// comes with the animation code.
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager();
    virtual ~CAnimationStreamingManager();
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

    static CAnimationStreamingManager* Instance;

    // Forgets every block streamed from the resource file of that identity.
    virtual void removeFileFromCache(std::uint32_t fileIdentity) {}
};

} // namespace collada
} // namespace zanith
