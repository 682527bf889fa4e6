#include "vantle/player/Player.h"

#include "vantle/core/clock.h"
#include "vantle/script/ASObject.h"
#include "vantle/standin/Root.h"

#include <climits>
#include <cstdint>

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

void Player::startCollect()
{
    if (m_phase != 0)
        collectAll();
    m_retry = false;
    m_phase = 1;
    ++m_generation;
    m_position = m_objects.size() - 1;
}

void Player::collectStep(std::int64_t deadline)
{
    std::int32_t visits = 0;
    auto pastDeadline = [&visits, deadline]() {
        return ++visits % 1024 == 0 && getTicksMs() > deadline;
    };
    while (m_phase != 0) {
        // Entries taken out during the sweep may leave the position past the
        // end: continue from the last entry.
        if (m_position >= m_objects.size())
            m_position = m_objects.size() - 1;
        if (m_position < 0) {
            m_phase = (m_phase == 1 && m_retry) ? 2 : 0;
            m_position = m_objects.size() - 1;
            continue;
        }
        ASObject* object = m_objects[m_position].get();
        if (m_phase == 1 && object && object->getMark() < m_generation) {
            // Held until the entry has left the list: clearRefs and the
            // release may free further objects and change the list.
            SmartPtr<ASObject> swept(object);
            object->clearRefs(m_generation);
            std::int32_t index = m_position < m_objects.size() && m_objects[m_position].get() == object
                ? m_position : -1;
            if (index >= 0) {
                m_objects[index] = m_objects[m_objects.size() - 1].get();
                m_objects.resize(m_objects.size() - 1);
            }
            if (swept->getRefCount() > 1)
                m_retry = true;
        } else if (m_phase == 2 && object) {
            object->clearRefs(m_generation);
        }
        --m_position;
        if (pastDeadline())
            return;
    }
}

void Player::collectAll()
{
    collectStep(INT64_MAX);
}

void Player::clearHeap()
{
    startCollect();
    for (std::int32_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i])
            m_objects[i]->setMark(-1);
    }
    collectAll();
    m_phase = 2;
    m_position = m_objects.size() - 1;
    collectAll();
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
