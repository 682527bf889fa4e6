/*
 * Records what scene nodes register for drawing: each call is appended to calls in order and
 * answered with true, so a test can check the arguments and their sequence afterwards.
 */
#pragma once

#include "zanith/scene/INodeRegisterer.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace test {

// Takes every registration of a node for drawing, with all its arguments.
class RecordingRegisterer : public scene::INodeRegisterer
{
public:
    struct SCall
    {
        scene::ISceneNode* node;
        std::uint32_t context;
        video::CMaterial* material;
        std::uint32_t renderData;
        std::uint32_t pass;
        // The caller's pointer, not a copy of the vector: reading through it needs the pointed-to
        // position to be alive still.
        const core::vector3df* position;
        std::int32_t layer;
    };
    bool registerNodeForRendering(scene::ISceneNode* node, std::uint32_t context,
                                  video::CMaterial* material, std::uint32_t renderData, std::uint32_t pass,
                                  const core::vector3df* position, std::int32_t layer) override
    {
        calls.push_back({node, context, material, renderData, pass, position, layer});
        return true;
    }
    std::vector<SCall> calls;
};

} // namespace test
} // namespace zanith
