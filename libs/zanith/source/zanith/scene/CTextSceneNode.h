#pragma once

#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/IText.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace zanith {
namespace gui {
class IGUIFont;
}
namespace scene {

class ISceneCollisionManager;

constexpr std::uint32_t ESNT_TEXT = makeTypeCode('t', 'e', 'x', 't');

// A line of text drawn centred on the screen position of the node, on top of
// the 3D picture, with a GUI font. The node holds the collision manager that
// projects its position, so it stays usable when held past its scene. Its box
// is empty and it cannot be cloned.
class CTextSceneNode : public IText, public ISceneNode
{
public:
    CTextSceneNode(std::int32_t id, const boost::intrusive_ptr<gui::IGUIFont>& font,
                   const boost::intrusive_ptr<ISceneCollisionManager>& collisionManager,
                   const core::vector3df& position, const wchar_t* text, video::SColor color);
    ~CTextSceneNode() override;

    void setText(const wchar_t* text) override;
    void setText(const char* text) override;
    void setTextColor(video::SColor color) override { m_color = color; }

    bool onRegisterSceneNode(std::uint32_t part) override;
    void render(std::uint32_t part) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    void registerNode(ICullingDataConsumer& consumer) override;
    std::uint32_t getType() const override { return ESNT_TEXT; }
    Ptr clone() override { return nullptr; }

    const std::wstring& getText() const { return m_text; }
    video::SColor getTextColor() const { return m_color; }

private:
    std::wstring m_text;
    video::SColor m_color;
    boost::intrusive_ptr<gui::IGUIFont> m_font;
    boost::intrusive_ptr<ISceneCollisionManager> m_collisionManager;
    core::aabbox3df m_box;
};

} // namespace scene
} // namespace zanith
