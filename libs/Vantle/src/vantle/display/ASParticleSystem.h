#pragma once

#include "vantle/display/ASModel3D.h"

namespace vantle {

// A 3D model for particle-system scenes. Unloading does nothing: its lights,
// animators and child links stay until it dies, and a new load only builds a
// fresh scene around them.
class ASParticleSystem : public ASModel3D
{
public:
    explicit ASParticleSystem(Player* player);

    bool is(int classId) const override;
    void unloadModel() override;
    // The model's load of path without animation files.
    virtual void loadFile(const String& path);

    static ASObject* newOp(Player* player);
};

} // namespace vantle
