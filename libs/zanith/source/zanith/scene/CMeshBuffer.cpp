#include "zanith/scene/CMeshBuffer.h"

namespace zanith {
namespace scene {

brum::SpinLock CMeshBuffer::ResFileSharedContentLock;

CMeshBuffer::~CMeshBuffer()
{
    if (Attachment && AttachmentOwned)
        delete Attachment;
    Attachment = nullptr;
    AttachmentOwned = true;
}

boost::intrusive_ptr<CMeshBuffer> CMeshBuffer::copyWithOwnStreams(const CMeshBuffer& source)
{
    boost::intrusive_ptr<CMeshBuffer> copy(new CMeshBuffer());
    if (source.VertexStreams)
        copy->VertexStreams = video::CVertexStreams::clone(*source.VertexStreams);
    copy->PrimitiveStream = source.PrimitiveStream;
    copy->Flag = source.Flag;
    return copy;
}

std::uint32_t CMeshBuffer::forwardToAttachment(std::uint32_t a, std::uint32_t b)
{
    return Attachment ? Attachment->onForward(a, b) : 0;
}

} // namespace scene
} // namespace zanith
