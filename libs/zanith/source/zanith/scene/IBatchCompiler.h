#pragma once

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

// What the scene manager needs of a draw compiler: the driver it compiles
// into, and the call that finishes a compilation.
class IBatchCompiler
{
public:
    virtual ~IBatchCompiler() = default;
    virtual void runPasses() = 0;
    virtual video::IVideoDriver* getDriver() = 0;
};

} // namespace scene
} // namespace zanith
