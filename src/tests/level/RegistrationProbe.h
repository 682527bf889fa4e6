#pragma once

// A scene node for the visibility tests: of a given engine type and box, it
// writes "<name>" into a shared order each time it registers for rendering
// ("<name> shadow" while the scene manager registers for the shadow pass) and
// "animate <name>" each time it is animated.

#include <cstdint>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

class RegistrationProbe : public zanith::scene::CEmptySceneNode
{
public:
    RegistrationProbe(std::vector<std::string>* order, const CustomSceneManager* scene, const char* name,
                      std::uint32_t type, const zanith::core::aabbox3df& box)
        : CEmptySceneNode(-1), m_order(order), m_scene(scene), m_type(type)
    {
        setName(name);
        setBoundingBox(box);
    }
    std::uint32_t getType() const override { return m_type; }
    bool onRegisterSceneNode(std::uint32_t) override
    {
        m_order->push_back(std::string(getName()) + (m_scene->m_shadowRegistration ? " shadow" : ""));
        return true;
    }
    void onAnimate(std::uint32_t) override { m_order->push_back(std::string("animate ") + getName()); }

private:
    std::vector<std::string>* m_order;
    const CustomSceneManager* m_scene;
    std::uint32_t m_type;
};

} // namespace gametest
