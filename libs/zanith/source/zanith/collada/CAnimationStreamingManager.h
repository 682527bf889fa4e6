#pragma once

namespace zanith {
namespace collada {

// The manager of streamed animation blocks, one per device. So far it only
// registers itself; streaming comes with the animation code.
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager();
    ~CAnimationStreamingManager();
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

    static CAnimationStreamingManager* Instance;
};

} // namespace collada
} // namespace zanith
