#pragma once

#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

enum E_ATTACHMENT_TYPE : std::uint8_t
{
    EAT_DEPTH = 0,
    EAT_STENCIL,
    EAT_COLOR,
    EAT_DEPTH_STENCIL,
    EAT_UNKNOWN = 255
};

// Display names of the attachment types ("Depth" ... "Depth+Stencil") and of
// the cube faces, each ended by null.
const char* const* getAttachmentTypeNames();
const char* const* getCubeFaceNames();

// One attachment: a texture (kind 0), a render buffer (kind 1) or nothing (255).
struct SAttachment
{
    std::uint8_t Kind = 255;
    std::uint8_t Face = 0;
    std::uint8_t MipLevel = 0;
    std::uint8_t Discardable = 0;
    boost::intrusive_ptr<ITexture> Texture;
    boost::intrusive_ptr<IRenderBuffer> RenderBuffer;

    bool hasObject() const { return Texture || RenderBuffer; }
    const void* object() const { return Texture ? static_cast<const void*>(Texture.get()) : RenderBuffer.get(); }
    std::uint32_t pixelFormat() const;
    void clear() { *this = SAttachment(); }
};

// An off-screen target with depth, stencil and up to four colour attachments
// of textures or render buffers, all of one size; colour attachments are packed
// at the front.
class IMultipleRenderTarget : public IRenderTarget
{
public:
    static constexpr std::uint8_t MaxColorAttachments = 4;
    static constexpr std::uint8_t Append = 255;

    IMultipleRenderTarget(IVideoDriver* driver, std::uint16_t antialiasing);
    ~IMultipleRenderTarget() override;

    bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture, std::uint8_t face = 0,
                   std::uint8_t mipLevel = 0, std::uint8_t colorIndex = Append);
    bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                   std::uint8_t colorIndex = Append, std::uint8_t discardable = 0);
    bool removeAttachment(E_ATTACHMENT_TYPE type, std::uint8_t colorIndex = 0);

    std::uint32_t getAttachmentCount(E_ATTACHMENT_TYPE type) const;
    const SAttachment* getAttachment(E_ATTACHMENT_TYPE type, std::uint8_t colorIndex = 0) const;
    std::uint8_t getAttachmentKind(E_ATTACHMENT_TYPE type, std::uint8_t colorIndex = 0) const;
    void getTexture(E_ATTACHMENT_TYPE type, std::uint8_t colorIndex, boost::intrusive_ptr<ITexture>& texture,
                    std::uint8_t& face, std::uint8_t& mipLevel) const;
    void getRenderBuffer(E_ATTACHMENT_TYPE type, std::uint8_t colorIndex, boost::intrusive_ptr<IRenderBuffer>& buffer,
                         std::uint8_t& discardable) const;
    std::uint8_t getColorAttachmentCount() const { return m_colorCount; }

protected:
    // The admission rules shared by both setTarget forms: the attachment to
    // fill, emptied, or null after a level-3 log line.
    SAttachment* addAttachment(E_ATTACHMENT_TYPE type, std::uint32_t pixelFormat, std::int32_t width,
                               std::int32_t height, std::uint8_t colorIndex);

    SAttachment m_depth;
    SAttachment m_stencil;
    SAttachment m_color[MaxColorAttachments];
    std::uint8_t m_colorCount = 0;

private:
    SAttachment* depthOrStencil(E_ATTACHMENT_TYPE type) { return type == EAT_DEPTH ? &m_depth : &m_stencil; }
};

} // namespace video
} // namespace zanith
