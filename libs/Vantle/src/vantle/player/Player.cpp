#include "vantle/player/Player.h"

#include "vantle/script/ASObject.h"
#include "vantle/standin/Root.h"

#include <climits>

namespace vantle {

Player::Player(RenderFX* fx)
    : m_renderFX(fx)
{
}

Player::~Player()
{
    m_global = nullptr;
    clearHeap();
}

void Player::registerObject(ASObject* object)
{
    if (!object)
        return;
    object->setMark(m_generation);
    m_objects.push_back(object);
}

void Player::unregisterObject(ASObject* object)
{
    for (std::int32_t i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects[i].get() != object)
            continue;
        // Held across the shift: the list's reference may be the last one.
        SmartPtr<ASObject> keep(object);
        for (std::int32_t j = i; j + 1 < m_objects.size(); ++j)
            m_objects[j] = m_objects[j + 1].get();
        m_objects.resize(m_objects.size() - 1);
        return;
    }
}

void Player::clearHeap()
{
    // Every listed object lets go of every other one first, so that cycles
    // fall apart when the list drops its references.
    for (std::int32_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i])
            m_objects[i]->setMark(-1);
    }
    for (std::int32_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i])
            m_objects[i]->clearRefs(INT_MAX);
    }
    m_objects.clear();
}

const String* Player::getPermanentString(const String& text)
{
    return m_permanentStrings.get(text);
}

Root* Player::getRoot() const
{
    return m_root.get();
}

void Player::setRoot(Root* root)
{
    m_root = root;
}

void Player::setGlobal(ASObject* global)
{
    m_global = global;
}

} // namespace vantle
