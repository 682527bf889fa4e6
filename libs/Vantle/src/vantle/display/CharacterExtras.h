#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"

namespace vantle {

class Character;
class SceneNode;
struct RenderState;

// A host hook run after a character is drawn; it may draw with the engine.
using RenderCallback = void (*)(const RenderState& state, void* userData);

// What a character keeps only once scripts or the host touch it: its own
// copies of the transforms and of a name that is no permanent string, the 3D
// placement of containers, the host's render hook, the scene node showing it
// and the mask set by script.
struct CharacterExtras : HeapAllocated
{
    CxForm cxForm;
    Matrix matrix;
    Effect effect;
    String name;
    bool has3D = false;
    bool flags3D[2] = {false, false};
    // The 3D placement, by the indices below.
    enum Value3D { Z, Z_SCALE, X_ROTATION, MAP_SCALE_X, Y_ROTATION, REFLECTION_DISTANCE, REFLECTION_ALPHA, MAP_SCALE_Y };
    float values3D[8] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The depth of the centre of a movie clip's box as seen by a parent that
    // sorts its children by depth; kept from the last sort.
    float depthKey = 0.0f;
    RenderCallback renderCallback = nullptr;
    void* renderUserData = nullptr;
    SceneNode* sceneNode = nullptr;
    SmartPtr<Character> mask;
};

} // namespace vantle
