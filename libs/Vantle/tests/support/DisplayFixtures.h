#pragma once

#include "support/RecordingRenderHandler.h"

#include "vantle/core/String.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/display/DragState.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vantle_test {

// A definition with settable bounds that logs "draw <label>" for each
// instance it draws and is hit inside its bounds.
class TestDefinition : public vantle::CharacterDef
{
public:
    TestDefinition(vantle::Player* player, CallLog* log = nullptr)
        : vantle::CharacterDef(player)
        , m_log(log)
    {
    }
    void setBounds(float xMin, float yMin, float xMax, float yMax)
    {
        bounds.xMin = xMin;
        bounds.yMin = yMin;
        bounds.xMax = xMax;
        bounds.yMax = yMax;
        hasBounds = true;
    }
    void display(vantle::Character* instance) override
    {
        if (m_log)
            m_log->push_back("draw " + std::string(instance->getName().c_str()));
    }
    bool pointTestLocal(float x, float y, bool) override
    {
        return hasBounds && x >= bounds.xMin && x <= bounds.xMax && y >= bounds.yMin && y <= bounds.yMax;
    }
    void getBound(vantle::Rect* out) override
    {
        ++boundQueries;
        if (hasBounds)
            *out = bounds;
    }

    vantle::Rect bounds;
    bool hasBounds = false;
    int boundQueries = 0;

private:
    CallLog* m_log;
};

// A plain character that logs its movie events ("<label> killfocus",
// "<label> unload") and its draws.
class LoggingCharacter : public vantle::Character
{
public:
    LoggingCharacter(vantle::Player* player, vantle::Character* parent, CallLog* log, const char* label, int id = 0)
        : vantle::Character(player, parent, id)
        , m_log(log)
        , m_label(label)
    {
    }
    bool onEvent(const vantle::EventId& id) override
    {
        if (id.id == vantle::EventId::KILLFOCUS)
            m_log->push_back(m_label + " killfocus");
        else if (id.id == vantle::EventId::UNLOAD)
            m_log->push_back(m_label + " unload");
        return false;
    }
    void display() override { m_log->push_back("draw " + m_label); }
    void advance(float) override
    {
        m_log->push_back("advance " + m_label);
        setNeedsAdvance(keepAdvancing);
    }

    bool keepAdvancing = false;

private:
    CallLog* m_log;
    std::string m_label;
};

// A container standing in for a movie's top clip: it answers the pointer
// state and the drag state that the root would keep, and may answer as a
// sprite.
class TestClip : public vantle::ASDisplayObjectContainer
{
public:
    TestClip(vantle::Player* player, vantle::Character* parent = nullptr, CallLog* log = nullptr,
        const char* label = "clip")
        : vantle::ASDisplayObjectContainer(player, parent, 0)
        , m_log(log)
        , m_label(label)
    {
    }
    bool is(int classId) const override
    {
        return (isSprite && classId == vantle::CLASS_SPRITE_INSTANCE) || vantle::ASDisplayObjectContainer::is(classId);
    }
    bool onEvent(const vantle::EventId& id) override
    {
        if (m_log && id.id == vantle::EventId::KILLFOCUS)
            m_log->push_back(m_label + " killfocus");
        else if (m_log && id.id == vantle::EventId::UNLOAD)
            m_log->push_back(m_label + " unload");
        return false;
    }
    void getMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons) override
    {
        *x = mouseX;
        *y = mouseY;
        *buttons = 1;
    }
    // A clip inside another keeps its drag state with the top one, as a
    // sprite does with its root.
    void getDragState(vantle::DragState* state) override
    {
        if (vantle::Character* parent = getParent())
            parent->getDragState(state);
        else
            *state = drag;
    }
    void setDragState(const vantle::DragState& state) override
    {
        if (vantle::Character* parent = getParent())
            parent->setDragState(state);
        else
            drag = state;
    }
    vantle::Character* getMovieRoot() override
    {
        vantle::Character* parent = getParent();
        return parent ? parent->getMovieRoot() : this;
    }

    bool isSprite = false;
    int mouseX = 0;
    int mouseY = 0;
    vantle::DragState drag;

private:
    CallLog* m_log;
    std::string m_label;
};

// A matrix that moves by (x, y).
inline vantle::Matrix translation(float x, float y)
{
    vantle::Matrix m;
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

} // namespace vantle_test
