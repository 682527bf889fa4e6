/*
 * Draws a textured quad at the place on screen where the node's position projects. The constructor
 * reads size and spin from the record and wraps the member vertex array in a driver buffer, so
 * what render writes into that array is what the draw reads. render takes the projection and view
 * transforms the driver holds, finds the node's screen point, unprojects it to world space at
 * depth 0, and rewrites positions and normals there before drawing. The camera's transforms must
 * therefore be on the driver before render runs. The material comes from the root through
 * bindMaterial.
 */
#include "zanith/collada/CCoronasSceneNode.h"

#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/IVideoDriver.h"

#include <cfloat>
#include <cmath>

namespace zanith {
namespace collada {

namespace {

using RS = video::detail::renderpass::SRenderState;

constexpr std::uint32_t CompareAlways = 7;
constexpr std::uint32_t CoronasRenderList = 3;
// The position, one texture coordinate, the normal and the first colour.
constexpr std::uint32_t ExtraAttributes = 0x30000;
// A node this close to the camera plane, or behind it, has no screen position.
constexpr float MinScreenDepth = 1e-6f;

// Indexed like the vertices: 0 and 1 are the right edge (bottom, top), 2 and 3 the left edge. The
// second coordinate grows downwards, so the bottom corners have 1. A change of order here needs
// the same change where render places the corners.
const float TexCoords[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};

core::vector3df normalizedUnlessZero(core::vector3df v) { return v.normalize(); }

// A matrix that can't be inverted gives a fresh identity, so render can go on without a check of
// its own.
core::CMatrix4 inverseOrIdentity(const core::CMatrix4& m)
{
    core::CMatrix4 inverse;
    if (!m.getInverse(inverse))
        inverse = core::CMatrix4();
    return inverse;
}

// v turned by the rotation matrix of the quaternion (q, w).
core::vector3df rotate(const core::vector3df& v, const core::vector3df& q, float w)
{
    // These terms are the rotation matrix of a unit quaternion; another length would also scale or
    // skew v. render meets this with a unit axis times the sine and the cosine of the same half
    // angle. Example: q = (0, 0, 0.7071), w = 0.7071 gives zz = wz = 0.5, and (1, 0, 0) becomes
    // (0, 1, 0).
    const float xx = q.X * q.X, yy = q.Y * q.Y, zz = q.Z * q.Z;
    const float xy = q.X * q.Y, xz = q.X * q.Z, yz = q.Y * q.Z;
    const float wx = w * q.X, wy = w * q.Y, wz = w * q.Z;
    return core::vector3df((1.0f - 2.0f * (yy + zz)) * v.X + 2.0f * (xy - wz) * v.Y + 2.0f * (xz + wy) * v.Z,
                           2.0f * (xy + wz) * v.X + (1.0f - 2.0f * (xx + zz)) * v.Y + 2.0f * (yz - wx) * v.Z,
                           2.0f * (xz - wy) * v.X + 2.0f * (yz + wx) * v.Y + (1.0f - 2.0f * (xx + yy)) * v.Z);
}

void place(CCoronasSceneNode::SVertex& vertex, const core::vector3df& p)
{
    vertex.Position[0] = p.X;
    vertex.Position[1] = p.Y;
    vertex.Position[2] = p.Z;
}

} // namespace

// The box starts inverted, with its minimum above its maximum, which marks it as empty; nothing in
// this class gives it an extent later.
CCoronasSceneNode::CCoronasSceneNode(const CColladaDatabase&, video::IVideoDriver* driver,
                                     const res::SRecord& coronas, CRootSceneNode* root)
    : ISceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      m_rotationSpeed(coronas.f32(16)), m_rotationOffset(coronas.f32(20)), m_width(coronas.f32(8)),
      m_height(coronas.f32(12)),
      m_box(core::vector3df(FLT_MAX, FLT_MAX, FLT_MAX), core::vector3df(-FLT_MAX, -FLT_MAX, -FLT_MAX)), m_root(root)
{
    const char* name = coronas.string(4);
    setName(name ? name : "");

    // Texture coordinates and the opaque white colour are set once here. render rewrites just
    // positions and normals, so a colour read by deserializeAttributes survives from frame to
    // frame.
    for (std::uint32_t i = 0; i < VertexCount; ++i) {
        SVertex& v = m_vertices[i];
        v.Position[0] = v.Position[1] = v.Position[2] = 0.0f;
        v.Normal[0] = v.Normal[1] = v.Normal[2] = 0.0f;
        v.TexCoord[0] = TexCoords[i][0];
        v.TexCoord[1] = TexCoords[i][1];
        v.Color = 0xFFFFFFFFu;
    }

    // Without a driver m_streams stays null; render tests for that before it draws, so the node
    // remains usable but invisible.
    if (!driver) {
        os::Printer::logf(3, "Coronas \"%s\": no video driver for the vertex buffer", getName());
        return;
    }
    m_streams = video::CVertexStreams::allocate(1, ExtraAttributes);
    video::IBuffer::SCreationParameters parameters;
    parameters.Type = video::EBT_VERTEX;
    parameters.Usage = video::EBU_NONE;
    parameters.Size = sizeof(m_vertices);
    parameters.ClientData = m_vertices; // read in place, never copied
    parameters.InitialState = 0;
    parameters.HostBufferCount = 1;
    const boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(parameters);
    if (!buffer) {
        os::Printer::logf(3, "Coronas \"%s\": the driver made no vertex buffer", getName());
        // Dropping the half-made streams brings the node to the same state as having no driver,
        // which the one null test in render covers.
        m_streams.reset();
        return;
    }
    m_streams->setStreams(buffer, 0xFFFFFFFFu, false, false);
    m_streams->vertexCount = VertexCount;
}

// The driver buffer points into m_vertices: it goes before the array does.
CCoronasSceneNode::~CCoronasSceneNode()
{
    m_streams.reset();
    m_material.reset();
}

void CCoronasSceneNode::setSize(float width, float height)
{
    // Just an exact 0 is replaced; negative and very small sizes are kept as given.
    m_width = width == 0.0f ? 1.0f : width;
    m_height = height == 0.0f ? 1.0f : height;
}

void CCoronasSceneNode::bindMaterial(const res::SRecord& material, video::IVideoDriver* driver)
{
    if (!m_root)
        return;
    if (boost::intrusive_ptr<video::CMaterial> found = m_root->getOrCreateMaterial(material, driver))
        m_material = found;
}

boost::intrusive_ptr<video::CMaterial> CCoronasSceneNode::getMaterial(std::uint32_t index) const
{
    // Index 0 is the single slot, in line with getMaterialCount, and it is null until bindMaterial
    // has found a material.
    return index == 0 ? m_material : nullptr;
}

bool CCoronasSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    // The value 1 comes back to render as renderData; any non-zero value would do, because 0 means
    // that the vertices are updated without a draw.
    if (scene::CSceneManager* sceneManager = getSceneManager())
        if (scene::INodeRegisterer* registerer = sceneManager->getNodeRegisterer())
            registerer->registerNodeForRendering(this, part, m_material.get(), 1, CoronasRenderList, nullptr,
                                                 scene::INodeRegisterer::NodeRenderingLayer);
    return true;
}

void CCoronasSceneNode::registerNode(scene::ICullingDataConsumer& consumer) { consumer.process(this, 0); }

void CCoronasSceneNode::render(std::uint32_t renderData)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!camera || !driver)
        return;

    const core::CMatrix4& projection = driver->getTransform(video::ETS_PROJECTION);
    const core::CMatrix4& view = driver->getTransform(video::ETS_VIEW);
    const core::CMatrix4 inverseProjection = inverseOrIdentity(projection);
    const core::CMatrix4 inverseView = inverseOrIdentity(view);
    // Undoes the projection first and the view second, the reverse of the order used for the
    // node's clip position below.
    const auto unproject = [&](float x, float y) {
        return inverseView.transformVect(inverseProjection.transformVect(core::vector3df(x, y, 0.0f)));
    };

    const core::vector3df cameraPosition = camera->getAbsolutePosition();
    // d points from the camera's target back to the camera, so it serves both as the normal that
    // faces the viewer and as the axis of the spin.
    const core::vector3df d = normalizedUnlessZero(cameraPosition - camera->getTarget());

    // The node's screen point, from its clip position divided by its depth.
    const core::vector3df node = getAbsolutePosition();
    const core::vector3df c = projection.transformVect(view.transformVect(node));
    // Written as a negated comparison so that a NaN depth is rejected too. The vertices then keep
    // the values of the last successful call.
    if (!(c.Z > MinScreenDepth))
        return; // in the camera plane or behind it: nothing on screen
    // Dividing by depth moves the point towards the middle as the node recedes: a clip position of
    // (1, 0.5, 4) gives sx = 0.5 and sy = 0.25.
    const float sx = 2.0f * c.X / c.Z;
    const float sy = 2.0f * c.Y / c.Z;

    const core::vector3df a = unproject(0.0f, 0.0f);
    // The difference of two unprojected points is the world direction of a screen axis;
    // normalizing it removes the scale of the projection, so the sizes below are in world units.
    const core::vector3df right = normalizedUnlessZero(unproject(1.0f, 0.0f) - a);
    const core::vector3df up = normalizedUnlessZero(unproject(0.0f, 1.0f) - a);
    // Subtracting d moves the quad one unit away from the viewer, along the viewing direction. The
    // node's distance changes where the quad stands but not its size.
    const core::vector3df centre = unproject(sx, sy) - d;
    // The factor 2 applies to the half extent, so a width of 1 puts the corners 2 units to either
    // side and the quad is 4 units wide.
    const core::vector3df halfWidth = right * (2.0f * m_width);
    const core::vector3df halfHeight = up * (2.0f * m_height);

    // The factor is 2 pi / 100. With speed 0.5, offset 0 and a distance of 50 the angle is about
    // 1.571 radians, a quarter turn.
    const float theta = m_rotationOffset + 0.06283186f * m_rotationSpeed * (node - cameraPosition).getLength();
    // For a negative angle both the axis and the sine change sign and cancel out, so angles of
    // -0.5 and 0.5 give the same quaternion.
    const core::vector3df axis = theta < 0.0f ? -d : d;
    const float h = theta * 0.5f;
    const float s = std::sin(h);
    const core::vector3df q = axis * s;
    const float w = std::cos(h);
    const core::vector3df r = rotate(halfWidth, q, w);
    const core::vector3df u = rotate(halfHeight, q, w);

    // The order right-bottom, right-top, left-bottom, left-top makes a strip of two triangles,
    // 0-1-2 and 1-2-3, that share the diagonal.
    place(m_vertices[0], centre + r - u);
    place(m_vertices[1], centre + r + u);
    place(m_vertices[2], centre - r - u);
    place(m_vertices[3], centre - r + u);
    for (SVertex& v : m_vertices) {
        v.Normal[0] = d.X;
        v.Normal[1] = d.Y;
        v.Normal[2] = d.Z;
    }

    if (renderData == 0 || !m_streams)
        return;

    // The corners are already in world space, so the world transform must be the identity; the
    // node's own transform would move them a second time.
    driver->setTransform(video::ETS_WORLD, core::CMatrix4());
    driver->setMaterial(m_material, nullptr);
    // Coronas show through everything: depth "Always" for this draw only.
    RS& states = driver->getMaterialRenderStates();
    // The old depth function is kept because the render states belong to the driver and later
    // draws would inherit the change. They are marked dirty just when the value really differs,
    // both on the way in and on the way back.
    const std::uint32_t previous = states.get(RS::DepthFunc);
    if (previous != CompareAlways) {
        states.set(RS::DepthFunc, CompareAlways);
        driver->setMaterialRenderStateDirty();
    }
    video::CPrimitiveStream strip;
    strip.IndexType = video::EIT_NONE;
    strip.PrimitiveType = video::EPT_TRIANGLE_STRIP;
    strip.IndexCount = VertexCount;
    strip.VertexStart = 0;
    strip.VertexEnd = VertexCount;
    driver->drawPrimitives(*m_streams, strip);
    RS& after = driver->getMaterialRenderStates();
    after.set(RS::DepthFunc, previous);
    if (previous != CompareAlways)
        driver->setMaterialRenderStateDirty();
}

void CCoronasSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addFloat("Width", m_width, false);
    out->addFloat("Height", m_height, false);
    out->addColor("VColor", video::SColor(m_vertices[0].Color), false);
}

void CCoronasSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    const float width = in->getFloat("Width");
    const float height = in->getFloat("Height");
    // Changes vertex 0 alone; the other three keep their colour.
    m_vertices[0].Color = in->getColor("VColor").color;
    // An absent width or height arrives as 0 and so ends up as 1, not as the size the node had
    // before.
    setSize(width, height);
}

} // namespace collada
} // namespace zanith
