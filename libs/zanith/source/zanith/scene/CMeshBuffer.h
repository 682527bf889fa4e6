#pragma once

#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include "brum/SpinLock.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CDriverBinding;
class IVideoDriver;
}
namespace scene {

struct SGeometryBlock;

// What a mesh buffer may carry besides its geometry; mesh kinds define it.
class IMeshBufferAttachment
{
public:
    virtual ~IMeshBufferAttachment() = default;
    virtual std::uint32_t onForward(std::uint32_t a, std::uint32_t b) = 0;
};

// The engine's unit of drawable geometry: vertex streams and one primitive
// stream, with an optional attachment.
class CMeshBuffer : public IReferenceCounted
{
public:
    // How a buffer built for a mesh buffer is used, and whether to bind it (with
    // the bind value as the bind flags) once it exists.
    struct SBufferUsage
    {
        std::uint32_t Usage = video::EBU_STATIC;
        bool Bind = false;
        std::uint32_t BindValue = 0;
    };

    CMeshBuffer() = default;
    ~CMeshBuffer() override;

    // A mesh buffer for one primitive record of a scene-database geometry. The
    // geometry's vertex buffer and the record's index buffer are made by the first
    // mesh buffer built from them and shared by later ones (through the image's
    // side table); with the driver's tangent stripping on, the first one also
    // removes the tangents and binormals from the vertex data. Null, with a log
    // line, when anything the block or the record holds does not fit.
    static boost::intrusive_ptr<CMeshBuffer> createFromGeometry(video::IVideoDriver* driver,
                                                                const SGeometryBlock& geometry,
                                                                std::uint32_t primitiveIndex,
                                                                const SBufferUsage& vertexUsage,
                                                                const SBufferUsage& indexUsage,
                                                                std::uint32_t extraStreamFlags);

    // A new mesh buffer with a private copy of the source's vertex streams and
    // the source's primitive stream (the index buffer shared); no attachment.
    static boost::intrusive_ptr<CMeshBuffer> copyWithOwnStreams(const CMeshBuffer& source);

    // The attachment's answer, 0 without one.
    virtual std::uint32_t forwardToAttachment(std::uint32_t a, std::uint32_t b);

    // Caches the driver's compiled data for this buffer when it differs from
    // the cached one: an old binding the buffer owns is destroyed, and the
    // buffer owns the new one.
    void replaceDriverBinding(video::CDriverBinding* binding);

    // Guards the GPU buffers that mesh buffers built from one scene-database
    // geometry share, so that they may be built on loading threads.
    static brum::SpinLock ResFileSharedContentLock;

    boost::intrusive_ptr<video::CVertexStreams> VertexStreams;
    video::CPrimitiveStream PrimitiveStream;
    IMeshBufferAttachment* Attachment = nullptr;
    bool AttachmentOwned = true;
    std::uint8_t Flag = 0;
    // What the driver compiled for this buffer when it last drew it (main
    // thread only); destroyed with the buffer when owned.
    video::CDriverBinding* DriverBinding = nullptr;
    bool DriverBindingOwned = true;
};

} // namespace scene
} // namespace zanith
