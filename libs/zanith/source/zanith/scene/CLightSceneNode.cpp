/*
 * Lets a light take part in culling, registration and drawing like other scene nodes. Construction
 * allocates the light, ties its transformation slot to this node's matrix and settles the box; the
 * culler then asks for that box, registration puts the node in the light list, and render passes
 * the light to the driver. The box, the culling mode and the cached type are derived together from
 * the light by recomputeBox.
 */
#include "zanith/scene/CLightSceneNode.h"

#include "zanith/io/IAttributes.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cfloat>

namespace zanith {
namespace scene {

namespace {

const core::vector3df Origin(0.0f, 0.0f, 0.0f);
const core::quaternion NoRotation(0.0f, 0.0f, 0.0f, 1.0f);
const core::vector3df UnitScale(1.0f, 1.0f, 1.0f);

} // namespace

CLightSceneNode::CLightSceneNode() : ISceneNode(-1, Origin, NoRotation, UnitScale)
{
    // This call also fills m_lightSource, which attachLight dereferences, so it has to come first.
    m_light = video::CLight::allocate(&m_lightSource);
    m_cachedType = m_light->Type;
    attachLight();
    recomputeBox();
}

CLightSceneNode::CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::SColorf& color,
                                 float radius)
    : ISceneNode(id, position, NoRotation, UnitScale)
{
    m_light = video::CLight::allocate(&m_lightSource);
    m_cachedType = m_light->Type;
    // Set before recomputeBox, which derives the box from it.
    m_light->Radius = radius;
    m_light->DiffuseColor = color;
    // 255 × 0.0011764706 is 0.3: the colour blended 70 % with opaque white.
    const float white = 255.0f * 0.0011764706f;
    // A channel of 0 becomes 0.3, 0.5 becomes 0.65 and 1 stays 1; alpha is treated the same way.
    m_light->SpecularColor =
        video::SColorf(0.7f * color.r + white, 0.7f * color.g + white, 0.7f * color.b + white, 0.7f * color.a + white);
    attachLight();
    recomputeBox();
}

CLightSceneNode::CLightSceneNode(CLightSceneNode& source)
    : IReferenceCounted(), ISceneNode(-1, Origin, NoRotation, UnitScale)
{
    // The clone gets a light of its own made from the source's, tied to its own matrix by
    // attachLight.
    m_light = video::CLight::allocate(*source.m_light, &m_lightSource);
    m_cachedType = m_light->Type;
    m_box = source.m_box;
    m_cullingMode = source.m_cullingMode;
    attachLight();
    cloneMembers(&source);
}

// A slot that has since been attached to another matrix is left as it is.
CLightSceneNode::~CLightSceneNode()
{
    // Someone else keeps the light: it must not point at this node's matrix
    // once the node is gone.
    if (m_light && m_light->getReferenceCount() > 1 && m_lightSource && m_lightSource->Attached &&
        m_lightSource->Matrix == &ISceneNode::getAbsoluteTransformation())
        m_light->detachTransformation();
}

void CLightSceneNode::attachLight()
{
    video::CLight::attachTransformation(*m_lightSource, &ISceneNode::getAbsoluteTransformation());
}

// Const because getBoundingBox calls it: the box and cached type are mutable, and the culling mode
// is reached through a cast.
void CLightSceneNode::recomputeBox() const
{
    const std::uint16_t type = m_light->Type;
    if (type == video::ELT_POINT || type == video::ELT_SPOT) {
        const float radius = m_light->Radius;
        // A radius of FLT_MAX means no limit: culling is switched off and the box keeps its former
        // value.
        if (radius == FLT_MAX) {
            const_cast<CLightSceneNode*>(this)->setAutomaticCulling(0, 0);
        } else {
            // At least the radius itself, so that a light whose range reaches
            // into view is never culled; a square beyond the float range is
            // held at the largest float.
            const float h = std::min(std::max(radius, radius * radius * 0.5f), FLT_MAX);
            // A radius of 10 gives a half size of 50, but a radius of 1 gives 1, since half its
            // square is smaller; the two terms meet at radius 2.
            m_box = core::aabbox3df(-h, -h, -h, h, h, h);
            const_cast<CLightSceneNode*>(this)->setAutomaticCulling(0, 1);
        }
    } else if (type == video::ELT_DIRECTIONAL) {
        m_box = core::aabbox3df(0, 0, 0, 0, 0, 0);
        const_cast<CLightSceneNode*>(this)->setAutomaticCulling(0, 0);
    }
    // Stored for types without a branch above as well, or getBoundingBox would recompute on each
    // call.
    m_cachedType = type;
}

const core::aabbox3df& CLightSceneNode::getBoundingBox(std::uint32_t) const
{
    // Only the type is compared; after a direct change of the radius the caller has to run
    // updateLight.
    if (m_light->Type != m_cachedType)
        recomputeBox();
    return m_box;
}

void CLightSceneNode::setAutomaticCulling(std::uint32_t, std::uint32_t mode) { m_cullingMode = mode; }

void CLightSceneNode::render(std::uint32_t)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getCurrentVideoDriver() : nullptr;
    if (driver)
        driver->addDynamicLight(m_light);
}

bool CLightSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager && sceneManager->getNodeRegisterer())
        sceneManager->getNodeRegisterer()->registerNodeForRendering(this, part, nullptr, 0, ERP_LIGHT, nullptr,
                                                                    INodeRegisterer::NodeRenderingLayer);
    // True even when there was no registerer to take the node.
    return true;
}

void CLightSceneNode::registerNode(ICullingDataConsumer& consumer) { consumer.process(this, 0); }

void CLightSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out)
        return;
    // The group name and its place after the base attributes must match deserializeAttributes.
    out->enterGroup("Light");
    m_light->serializeAttributes(out);
    out->leaveGroup();
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in)
        return;
    in->enterGroup("Light");
    m_light->deserializeAttributes(in);
    in->leaveGroup();
}

ISceneNode::Ptr CLightSceneNode::clone() { return new CLightSceneNode(*this); }

} // namespace scene
} // namespace zanith
