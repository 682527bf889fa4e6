/*
 * Fills, replaces and removes the depth, stencil and colour attachments of an off-screen target
 * and answers questions about them. Both setTarget forms check the driver's capabilities, then
 * call addAttachment, which checks size and format, picks the slot and empties it; setTarget fills
 * that slot afterwards. The first attachment fixes the size that later ones must match, and the
 * size is forgotten when the last one is removed. One packed depth-stencil object occupies the
 * depth and stencil slots together, so the counting and lookup code compares object pointers.
 * Changes raise m_dirty, which makes the driver bind the target again.
 */
#include "zanith/video/IMultipleRenderTarget.h"

#include "zanith/os/Printer.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"

namespace zanith {
namespace video {

namespace {

const char* const AttachmentTypeNames[] = {"Depth", "Stencil", "Color", "Depth+Stencil", nullptr};
const char* const CubeFaceNames[] = {"Position X", "Negative X", "Position Y", "Negative Y",
                                     "Position Z", "Negative Z", nullptr};

// The bound keeps values such as EAT_UNKNOWN (255) from indexing past the four names; the closing
// null of the table is for callers that walk it.
const char* typeName(std::uint32_t type) { return type < 4 ? AttachmentTypeNames[type] : "unknown"; }
const char* faceName(std::uint32_t face) { return face < 6 ? CubeFaceNames[face] : "unknown"; }

// Tests the format's flag bits, so a format that carries both depth and stencil data can pass both
// helpers.
bool hasDepth(std::uint32_t format) { return pixel_format::getFlags(format) & pixel_format::EPFF_DEPTH; }
bool hasStencil(std::uint32_t format) { return pixel_format::getFlags(format) & pixel_format::EPFF_STENCIL; }

} // namespace

const char* const* getAttachmentTypeNames() { return AttachmentTypeNames; }
const char* const* getCubeFaceNames() { return CubeFaceNames; }

// The texture takes precedence over the render buffer, in the same order as object(). An empty
// attachment gives EPF_UNKNOWN, which addAttachment tests for before it compares formats.
std::uint32_t SAttachment::pixelFormat() const
{
    if (Texture)
        return Texture->getPixelFormat();
    if (RenderBuffer)
        return RenderBuffer->getPixelFormat();
    return EPF_UNKNOWN;
}

// The size -1 x -1 means that nothing has set one yet; addAttachment looks for exactly this pair.
IMultipleRenderTarget::IMultipleRenderTarget(IVideoDriver* driver, std::uint16_t antialiasing)
    : IRenderTarget(driver, -1, -1, antialiasing)
{
}

IMultipleRenderTarget::~IMultipleRenderTarget()
{
    // Colour goes from the last slot to the first, then stencil, then depth, the reverse of the
    // declaration order.
    for (int i = MaxColorAttachments - 1; i >= 0; --i)
        m_color[i].clear();
    m_stencil.clear();
    m_depth.clear();
}

SAttachment* IMultipleRenderTarget::addAttachment(E_ATTACHMENT_TYPE type, std::uint32_t format, std::int32_t width,
                                                  std::int32_t height, std::uint8_t index)
{
    // The size has to be stored before setViewPort, because that call clamps to m_width and
    // m_height; with -1 still in place the new viewport would collapse. After this, a 256x256
    // target refuses a 128x128 attachment.
    if (m_width == -1 && m_height == -1) {
        m_width = width;
        m_height = height;
        setViewPort(core::recti(0, 0, width, height));
    } else if (m_width != width || m_height != height) {
        os::Printer::logf(3,
                          "Textures or render buffers attached to the same render target must have the same size "
                          "(current size is %dx%d, trying to add one with size %dx%d)",
                          m_width, m_height, width, height);
        return nullptr;
    }

    SAttachment* chosen = nullptr;
    switch (type) {
    case EAT_DEPTH:
    case EAT_STENCIL: {
        // The format must offer the part that the slot is for: depth data for EAT_DEPTH, stencil
        // data for EAT_STENCIL.
        const bool fits = type == EAT_DEPTH ? hasDepth(format) : hasStencil(format);
        if (!fits) {
            os::Printer::logf(3, "invalid pixel format (%s) for %s attachment", pixel_format::getName(E_PIXEL_FORMAT(format)),
                              type == EAT_DEPTH ? "EAT_DEPTH" : "EAT_STENCIL");
            return nullptr;
        }
        SAttachment* own = depthOrStencil(type);
        const SAttachment* other = type == EAT_DEPTH ? &m_stencil : &m_depth;
        // Append refuses a filled slot. A caller that wants to replace the depth or stencil
        // attachment passes another index; its value is not used further for these types.
        if (own->hasObject() && index == Append) {
            os::Printer::logf(3, "%s attachement already added", typeName(type));
            return nullptr;
        }
        // A packed object serves depth and stencil at once, so it is refused while the other slot
        // holds an object that this slot does not share. With a separate stencil buffer attached
        // and no depth, a packed depth texture is turned down.
        if (pixel_format::isPackedDepthStencil(format)) {
            if (other->hasObject() && other->object() != own->object()) {
                os::Printer::logf(3, "invalid packed depth stencil attachment (does not match added %s attachment)",
                                  typeName(type == EAT_DEPTH ? EAT_STENCIL : EAT_DEPTH));
                return nullptr;
            }
        } else if (own->hasObject() && own->pixelFormat() != EPF_UNKNOWN &&
                   pixel_format::isPackedDepthStencil(own->pixelFormat())) {
            // A plain format may not replace one half of a packed pair, even with an explicit
            // index; the packed attachment has to be removed first.
            os::Printer::logf(3, "invalid %s attachment (does not match added packed depth stencil attachment)",
                              typeName(type));
            return nullptr;
        }
        chosen = own;
        break;
    }
    case EAT_COLOR: {
        if (hasDepth(format) || hasStencil(format)) {
            os::Printer::logf(3, "invalid pixel format (%s) for EAT_COLOR attachment", pixel_format::getName(E_PIXEL_FORMAT(format)));
            return nullptr;
        }
        // Slot 0 sets the colour format for the whole target, so a new colour attachment is
        // compared with that slot alone. This holds for replacing slot 0 as well.
        if (m_color[0].hasObject() && m_color[0].pixelFormat() != EPF_UNKNOWN &&
            m_color[0].pixelFormat() != format) {
            os::Printer::logf(3,
                              "Textures or render buffers attached to the same render target must have the same "
                              "color format (current format is %s, trying to add one with format %s",
                              pixel_format::getName(E_PIXEL_FORMAT(m_color[0].pixelFormat())), pixel_format::getName(E_PIXEL_FORMAT(format)));
            return nullptr;
        }
        if (index == Append) {
            // Without a driver a single colour attachment is allowed. The driver's limit is cut to
            // MaxColorAttachments because m_color has no more room: a limit of 8 becomes 4.
            std::uint32_t limit = m_driver ? m_driver->getLimits().DrawBuffers : 1;
            if (limit > MaxColorAttachments)
                limit = MaxColorAttachments;
            if (m_colorCount >= limit) {
                os::Printer::logf(3, "Color attachment overflow");
                return nullptr;
            }
            // The count grows here, before the slot is filled. No check may fail between this
            // point and the return, or an empty slot would be counted.
            chosen = &m_color[m_colorCount++];
        } else if (index < m_colorCount) {
            // An explicit index can replace an existing slot but not open a new one, which keeps
            // the colour slots packed: with two attached, 0 and 1 are accepted and 2 is refused.
            chosen = &m_color[index];
        } else {
            os::Printer::logf(3, "color attachment index out of bounds");
            return nullptr;
        }
        break;
    }
    case EAT_DEPTH_STENCIL:
        if (index == Append && (m_depth.hasObject() || m_stencil.hasObject())) {
            os::Printer::log("depth or stencil attachment already added", 3);
            return nullptr;
        }
        // The opposite slot is emptied so that an earlier object does not stay paired with the new
        // one. For a packed format setTarget later copies m_depth into m_stencil.
        if (hasDepth(format)) {
            m_stencil.clear();
            chosen = &m_depth;
        } else if (hasStencil(format)) {
            m_depth.clear();
            chosen = &m_stencil;
        } else {
            os::Printer::logf(3, "wrong pixel format (%s) for attachment to EAT_DEPTH_STENCIL",
                              pixel_format::getName(E_PIXEL_FORMAT(format)));
            return nullptr;
        }
        break;
    default:
        return nullptr;
    }
    // Emptying the slot drops the former object. Without it, a render buffer replacing a texture
    // would leave both set, and object() would go on answering the texture.
    chosen->clear();
    // A target that is already bound is bound again by applyRenderTarget only when this value is
    // non-zero.
    m_dirty = 1;
    return chosen;
}

// Attaches one face and mip level of a texture. The checks run before addAttachment, so a texture
// refused by them leaves the slots as they were; null and 3D textures are refused without a log
// line.
bool IMultipleRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                                      std::uint8_t face, std::uint8_t mipLevel, std::uint8_t index)
{
    if (!texture || texture->getType() == ETT_3D)
        return false;
    if (!m_driver || !m_driver->hasCapability(40)) {
        if (type != EAT_COLOR) {
            os::Printer::logf(3,
                              "rendering to attachment type %s not supported because driver does not support "
                              "framebuffer objects%s",
                              typeName(type), "");
            return false;
        }
        // Without capability 40 there is room for one colour attachment. The first may use any
        // index that addAttachment takes, and later calls may only replace slot 0; Append is 255
        // and so counts as a second attachment.
        if (m_colorCount != 0 && index != 0) {
            os::Printer::logf(3,
                              "rendering to attachment type %s not supported because driver does not support "
                              "framebuffer objects%s",
                              "Color", " and only one color attachment is su");
            return false;
        }
    }
    if (mipLevel != 0 && !(m_driver && m_driver->hasCapability(43))) {
        os::Printer::logf(3,
                          "rendering to texture mipmap level %u not supported because driver does not support "
                          "rendering to texture mipmap levels",
                          mipLevel);
        return false;
    }
    if (face != 0 && texture->getType() != ETT_CUBE_MAP) {
        os::Printer::logf(3, "can not render to texture face %s on non cube map texture", faceName(face));
        return false;
    }
    SAttachment* attachment = addAttachment(type, texture->getPixelFormat(), static_cast<std::int32_t>(texture->getWidth()),
                                            static_cast<std::int32_t>(texture->getHeight()), index);
    if (!attachment)
        return false;
    attachment->Kind = 0;
    attachment->Face = face;
    attachment->MipLevel = mipLevel;
    attachment->Discardable = 0;
    attachment->Texture = texture;
    // Must follow the assignments above: the copy gives the stencil slot the same texture, face
    // and level, so that both slots report one object.
    if (type == EAT_DEPTH_STENCIL && pixel_format::isPackedDepthStencil(texture->getPixelFormat()))
        m_stencil = m_depth;
    return true;
}

bool IMultipleRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                                      std::uint8_t index, std::uint8_t discardable)
{
    if (!buffer)
        return false;
    if (!m_driver || !m_driver->hasCapability(40)) {
        os::Printer::log("can not set render buffer, video driver does not support frame buffer objects", 3);
        return false;
    }
    // The setting is translated to a sample count and cut to what the driver can do: a count of 8
    // with MaxSamples 4 is treated as 4. Below 2 samples the check that follows does not apply.
    std::uint32_t samples = getAntialiasingSettingSampleCount(m_antialiasing);
    if (samples > m_driver->getLimits().MaxSamples)
        samples = m_driver->getLimits().MaxSamples;
    if (samples >= 2 && type != EAT_COLOR && !discardable && !m_driver->hasCapability(42)) {
        os::Printer::logf(3,
                          "can not assign non-discardable render buffer for %s because video driver does not "
                          "support multisampling depth/stencil as output",
                          typeName(type));
        return false;
    }
    // Colour attachments must agree on being discardable, and a texture counts as not discardable.
    // With a texture in slot 0, appending a discardable buffer compares 0 with 1 and fails. The
    // slot about to be replaced is skipped; for Append that slot lies past the end, so all present
    // ones are compared.
    if (type == EAT_COLOR && m_colorCount > 0) {
        const std::uint32_t slot = index == Append ? m_colorCount : index;
        for (std::uint32_t i = 0; i < m_colorCount; ++i) {
            if (i == slot)
                continue;
            const std::uint8_t other = m_color[i].Kind == 1 ? m_color[i].Discardable : 0;
            if (other != (discardable ? 1 : 0)) {
                os::Printer::log("render target color attachments discard setting mismatch", 3);
                return false;
            }
        }
    }
    SAttachment* attachment =
        addAttachment(type, buffer->getPixelFormat(), buffer->getWidth(), buffer->getHeight(), index);
    if (!attachment)
        return false;
    attachment->Kind = 1;
    attachment->Discardable = discardable;
    attachment->RenderBuffer = buffer;
    if (type == EAT_DEPTH_STENCIL && pixel_format::isPackedDepthStencil(buffer->getPixelFormat()))
        m_stencil = m_depth;
    return true;
}

bool IMultipleRenderTarget::removeAttachment(E_ATTACHMENT_TYPE type, std::uint8_t index)
{
    switch (type) {
    case EAT_DEPTH:
        m_depth.clear();
        break;
    case EAT_STENCIL:
        m_stencil.clear();
        break;
    case EAT_COLOR:
        // Also catches Append (255), as the count does not exceed four.
        if (index >= m_colorCount)
            return false;
        // Later attachments move down to close the gap, so their indices change. Removing 0 of
        // three moves 1 to 0 and 2 to 1, empties slot 2 and leaves a count of 2.
        for (std::uint32_t i = index; i + 1 < m_colorCount; ++i)
            m_color[i] = m_color[i + 1];
        m_color[m_colorCount - 1].clear();
        --m_colorCount;
        break;
    case EAT_DEPTH_STENCIL:
        m_depth.clear();
        m_stencil.clear();
        break;
    default:
        return false;
    }
    // With nothing attached the size is open again, and the next attachment may bring a different
    // one.
    if (m_colorCount == 0 && !m_depth.hasObject() && !m_stencil.hasObject()) {
        m_width = -1;
        m_height = -1;
    }
    m_dirty = 1;
    return true;
}

std::uint32_t IMultipleRenderTarget::getAttachmentCount(E_ATTACHMENT_TYPE type) const
{
    switch (type) {
    case EAT_DEPTH:
        return m_depth.hasObject() ? 1 : 0;
    case EAT_STENCIL:
        return m_stencil.hasObject() ? 1 : 0;
    case EAT_COLOR:
        return m_colorCount;
    // Counts distinct objects: a packed one held by both slots gives 1, separate depth and stencil
    // objects give 2.
    case EAT_DEPTH_STENCIL:
        if (!m_depth.hasObject() && !m_stencil.hasObject())
            return 0;
        if (m_depth.hasObject() && m_stencil.hasObject() && m_depth.object() != m_stencil.object())
            return 2;
        return 1;
    default:
        return 0;
    }
}

// For depth or stencil the slot is returned even when empty, so callers need hasObject as well as
// a null check. EAT_DEPTH_STENCIL has an answer only if a single object stands for it; two
// different objects give null, and so does none.
const SAttachment* IMultipleRenderTarget::getAttachment(E_ATTACHMENT_TYPE type, std::uint8_t index) const
{
    switch (type) {
    case EAT_DEPTH:
        return &m_depth;
    case EAT_STENCIL:
        return &m_stencil;
    case EAT_COLOR:
        return index < m_colorCount ? &m_color[index] : nullptr;
    case EAT_DEPTH_STENCIL:
        if (m_depth.hasObject() && (!m_stencil.hasObject() || m_depth.object() == m_stencil.object()))
            return &m_depth;
        if (!m_depth.hasObject() && m_stencil.hasObject())
            return &m_stencil;
        return nullptr;
    default:
        return nullptr;
    }
}

std::uint8_t IMultipleRenderTarget::getAttachmentKind(E_ATTACHMENT_TYPE type, std::uint8_t index) const
{
    const SAttachment* attachment = getAttachment(type, index);
    // An empty slot and a missing one both give 255, the Kind of an empty attachment.
    return attachment && attachment->hasObject() ? attachment->Kind : 255;
}

void IMultipleRenderTarget::getTexture(E_ATTACHMENT_TYPE type, std::uint8_t index,
                                       boost::intrusive_ptr<ITexture>& texture, std::uint8_t& face,
                                       std::uint8_t& mipLevel) const
{
    const SAttachment* attachment = getAttachment(type, index);
    // The output arguments stay untouched when the slot holds no texture, so the caller has to set
    // them beforehand to tell the cases apart.
    if (!attachment || !attachment->Texture)
        return;
    texture = attachment->Texture;
    face = attachment->Face;
    mipLevel = attachment->MipLevel;
}

void IMultipleRenderTarget::getRenderBuffer(E_ATTACHMENT_TYPE type, std::uint8_t index,
                                            boost::intrusive_ptr<IRenderBuffer>& buffer,
                                            std::uint8_t& discardable) const
{
    const SAttachment* attachment = getAttachment(type, index);
    // As in getTexture, a slot without a render buffer leaves the outputs unchanged.
    if (!attachment || !attachment->RenderBuffer)
        return;
    buffer = attachment->RenderBuffer;
    discardable = attachment->Discardable;
}

} // namespace video
} // namespace zanith
