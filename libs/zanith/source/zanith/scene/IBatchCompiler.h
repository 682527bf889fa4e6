#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;
}
namespace scene {

class CMeshBuffer;
class CSceneManager;
class ISceneNode;

// What batch-mesh building tells about one segment it made: the source node,
// the 1-based position of the source mesh buffer in that node (its render
// id) and the new segment's id, with the draw's geometry and the scene
// manager. The callback answers through result, and may change the flags
// (0x40 set keeps the segment in its batch) and name extra data to copy
// into the segment.
struct SSegmentCompileInfo
{
    ISceneNode* node = nullptr;
    std::uint32_t bufferIndex = 0;
    std::uint32_t segmentId = 0;
    std::uint32_t result = 0;
    video::CVertexStreams* streams = nullptr;
    const video::CPrimitiveStream* primitives = nullptr;
    CMeshBuffer* sourceMeshBuffer = nullptr;
    CSceneManager* sceneManager = nullptr;
    std::uint16_t flags = 0x61;
    const void* extraData = nullptr;
};

// Told once per segment that batch-mesh building compiles.
class ISegmentCompileCallback
{
public:
    virtual ~ISegmentCompileCallback() = default;
    virtual void onSegmentCompiled(SSegmentCompileInfo& info) = 0;
};

// Told at the end of every compiled batch, with its new mesh buffer and the
// material the batch was baked from.
class IEndOfBatchCallback
{
public:
    virtual ~IEndOfBatchCallback() = default;
    virtual void onEndOfBatch(CMeshBuffer* buffer, video::CMaterial* material) = 0;
};

// Told at the start of every compiled batch, before its material is copied;
// it may change the material or put another in its place.
class IStartOfBatchCallback
{
public:
    virtual ~IStartOfBatchCallback() = default;
    virtual void onStartOfBatch(boost::intrusive_ptr<video::CMaterial>& material) = 0;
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
