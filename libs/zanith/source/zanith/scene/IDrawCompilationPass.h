#pragma once

#include "zanith/scene/SDrawCompiler.h"

#include <cstdint>

namespace zanith::scene {

class CSceneManager;

// One step that turns a draw compiler's records into something drawable
// (batch meshes). The compiler runs every pass's compile first, then for each
// pass postCompile followed at once by onCompileEnd.
class IDrawCompilationPass
{
public:
    virtual ~IDrawCompilationPass() = default;
    virtual void compile(CSceneManager* sceneManager, SDrawCompiler::SCompileData* data, std::uint32_t userValue) = 0;
    virtual void postCompile(CSceneManager* sceneManager, SDrawCompiler::SCompileData* data,
                             std::uint32_t userValue)
    {
    }
    virtual void onCompileEnd() {}
};

} // namespace zanith::scene
