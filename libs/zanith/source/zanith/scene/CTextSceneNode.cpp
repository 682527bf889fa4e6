/*
 * Places a string on screen at the spot where the node's 3D position projects. Registration puts
 * the node in the transparent render list; render later asks the collision manager for the screen
 * point seen by the active camera and lets the font draw there between begin2D and end2D. The
 * setters only replace stored values, which the next render reads.
 */
#include "zanith/scene/CTextSceneNode.h"

#include "zanith/core/toWideString.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/ISceneCollisionManager.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/IVideoDriver.h"

#include <limits>

namespace zanith {
namespace scene {

CTextSceneNode::CTextSceneNode(std::int32_t id, const boost::intrusive_ptr<gui::IGUIFont>& font,
                               const boost::intrusive_ptr<ISceneCollisionManager>& collisionManager,
                               const core::vector3df& position, const wchar_t* text, video::SColor color)
    : ISceneNode(id, position, core::quaternion(), core::vector3df(1.0f, 1.0f, 1.0f)), m_text(text ? text : L""),
      m_color(color), m_font(font), m_collisionManager(collisionManager)
{
}

CTextSceneNode::~CTextSceneNode() = default;

void CTextSceneNode::setText(const wchar_t* text)
{
    // Assigning a null pointer to a std::wstring is undefined, so null becomes an empty string.
    m_text = text ? text : L"";
}

void CTextSceneNode::setText(const char* text)
{
    m_text = core::toWideString(text);
}

bool CTextSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    if (CSceneManager* sceneManager = getSceneManager())
        sceneManager->getNodeRegisterer()->registerNodeForRendering(this, part, nullptr, 0, ERP_TRANSPARENT, nullptr,
                                                                    INodeRegisterer::NodeRenderingLayer);
    return true;
}

void CTextSceneNode::render(std::uint32_t)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getCurrentVideoDriver() : nullptr;
    // Returning before begin2D keeps the begin2D and end2D calls paired. A non-null driver also
    // implies a non-null scene manager, which the projection below dereferences.
    if (!m_font || !m_collisionManager || !driver)
        return;
    const core::vector2di s = m_collisionManager->worldPointToScreen(getAbsolutePosition(),
                                                                     sceneManager->getActiveCamera());
    // A point projected to the edge of the range keeps a rectangle of one pixel.
    const std::int32_t x = s.X < std::numeric_limits<std::int32_t>::max() ? s.X : s.X - 1;
    const std::int32_t y = s.Y < std::numeric_limits<std::int32_t>::max() ? s.Y : s.Y - 1;
    // Without the step back by one, x + 1 or y + 1 could overflow: 2147483647 becomes 2147483646,
    // and the rectangle then ends at 2147483647.
    const core::recti rectangle(x, y, x + 1, y + 1);
    driver->begin2D();
    m_font->draw(m_text, rectangle, m_color, true, true, nullptr);
    driver->end2D();
}

void CTextSceneNode::registerNode(ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}

} // namespace scene
} // namespace zanith
