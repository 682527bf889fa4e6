#pragma once

#include "level/ScenePortal.h"

// A portal without geometry: it makes its far room (a room or a multi-room
// object) visible from the room that holds it whatever the view.
class ScenePortalBypass : public ScenePortal
{
public:
    ScenePortalBypass(SceneRoom* farRoom, CustomSceneManager* owner) : ScenePortal(farRoom, owner) {}

    bool IsBypass() const override { return true; }
    // The frustum unchanged.
    const zanith::scene::SViewFrustum* ClipFrustum(const zanith::scene::SViewFrustum* frustum,
                                                   std::int32_t /*stamp*/) override
    {
        return frustum;
    }
    const SPortalViewFrustum* ClipFrustum(const SPortalViewFrustum* frustum) override { return frustum; }
};
