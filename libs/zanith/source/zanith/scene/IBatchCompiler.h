#pragma once

#include <cstdint>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

class ISceneNode;

// What batch-mesh building tells about one segment it made: the source node,
// the 1-based position of the source mesh buffer in that node and the new
// segment's id. The callback answers through result.
struct SSegmentCompileInfo
{
    ISceneNode* node = nullptr;
    std::uint32_t bufferIndex = 0;
    std::uint32_t segmentId = 0;
    std::uint32_t result = 0;
};

// Told once per segment that batch-mesh building compiles.
class ISegmentCompileCallback
{
public:
    virtual ~ISegmentCompileCallback() = default;
    virtual void onSegmentCompiled(SSegmentCompileInfo& info) = 0;
};

// Told at the end of every compiled batch.
class IEndOfBatchCallback
{
public:
    virtual ~IEndOfBatchCallback() = default;
    virtual void onEndOfBatch() = 0;
};

// Told at the start of every compiled batch.
class IStartOfBatchCallback
{
public:
    virtual ~IStartOfBatchCallback() = default;
    virtual void onStartOfBatch() = 0;
};

// A draw compiler as the scene manager sees it: the driver that the nodes are
// drawn into while compiling, and the call that finishes a compilation.
class IBatchCompiler : public ISegmentCompileCallback, public IEndOfBatchCallback, public IStartOfBatchCallback
{
public:
    virtual void runPasses() = 0;
    virtual video::IVideoDriver* getDriver() = 0;
};

} // namespace scene
} // namespace zanith
