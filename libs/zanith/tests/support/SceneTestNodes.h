/*
 * Turns the calls that scene code makes on nodes, cullers, animators and timeline controllers into
 * short text lines, so a test can compare a whole sequence of calls with an expected list. Nodes,
 * animators and controllers write through a pointer to a log owned elsewhere, which lets several
 * of them share one ordering, while the culler keeps its own log. Since destructors write too, a
 * shared log has to outlive every object that points to it.
 */
#pragma once

// Doubles for scene-node tests: a drawable node kind, a culler, an animator and
// a timeline controller that record what they are told, and a scene manager
// holding the recording culler.

#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullerBase.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/scene/ITimelineController.h"
#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace zanith {
namespace test {

// A shared log of events in the order they happen, across several doubles.
using EventLog = std::vector<std::string>;

// Behaviour is steered through the public fields, which tests set directly. A null log keeps the
// node silent.
class TestNode : public scene::ISceneNode
{
public:
    explicit TestNode(const char* name = "", std::int32_t id = -1,
                      const core::vector3df& position = core::vector3df(0, 0, 0),
                      const core::quaternion& rotation = core::quaternion(0, 0, 0, 1),
                      const core::vector3df& scale = core::vector3df(1, 1, 1))
        : ISceneNode(id, position, rotation, scale)
    {
        setName(name);
    }
    ~TestNode() override
    {
        // The name is still readable here because the base part of the node is destroyed after
        // this body has run.
        if (log)
            log->push_back(std::string("destroy ") + getName());
    }

    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return box; }
    // Offers the node to the consumer once, as part 0, without descending to children.
    void registerNode(scene::ICullingDataConsumer& consumer) override { consumer.process(this, 0); }
    std::uint32_t getType() const override { return type; }
    const char* getUID() const override { return uid.c_str(); }
    const char* getScopeID() const override { return scope.c_str(); }
    void onTrulyVisibleChanged(bool visible) override
    {
        if (log)
            log->push_back(std::string(visible ? "shown " : "hidden ") + getName());
    }
    void onSceneManagerChanged() override
    {
        if (log)
            log->push_back(std::string("scene manager ") + getName());
    }

    // Copies the name, id, box and type, and leaves the rest of the base state to cloneMembers.
    // The uid, scope, cloneable flag and log are not carried over, so a copy starts with empty
    // ids, can be cloned itself and logs nothing until given a log.
    Ptr clone() override
    {
        if (!cloneable)
            return nullptr;
        boost::intrusive_ptr<TestNode> copy(new TestNode(getName(), getID()));
        copy->cloneMembers(this);
        copy->box = box;
        copy->type = type;
        return copy;
    }

    // Returned by reference, so a new value shows at the next getBoundingBox call, but assigning
    // it notifies no one.
    core::aabbox3df box{-1, -1, -1, 1, 1, 1};
    std::uint32_t type = scene::ESNT_UNKNOWN;
    std::string uid;
    std::string scope;
    bool cloneable = true;
    EventLog* log = nullptr;
};

// The log is attached after construction, so nothing that happens in the constructor is recorded.
inline boost::intrusive_ptr<TestNode> makeNode(const char* name, EventLog* log = nullptr)
{
    boost::intrusive_ptr<TestNode> node(new TestNode(name));
    node->log = log;
    return node;
}

class RecordingCuller : public scene::ICullerBase
{
public:
    void cull(scene::CSceneManager*, boost::intrusive_ptr<scene::ISceneNode>&) override {}
    void cull(scene::CSceneManager*, std::vector<boost::intrusive_ptr<scene::ISceneNode>>&) override {}

    void onNodeChanged(scene::ISceneNode* parent, scene::ISceneNode* node) override
    {
        log.push_back("changed " + name(parent) + " " + name(node));
    }
    void onNodeVisibilityChanged(scene::ISceneNode* node) override { log.push_back("visibility " + name(node)); }
    void onNodeSceneManagerChanged(scene::CSceneManager*, scene::ISceneNode* node) override
    {
        log.push_back("scene manager " + name(node));
    }

    // Accepts null so that a change without a parent can be logged: a node "a" then gives "changed
    // null a".
    static std::string name(scene::ISceneNode* node) { return node ? node->getName() : "null"; }

    EventLog log;
};

// A scene manager with one recording culler.
struct TestScene
{
    // The culler is declared first and so is created before the scene manager that receives it.
    TestScene() : culler(new RecordingCuller), sceneManager(new scene::CSceneManager(nullptr, nullptr, culler)) {}
    boost::intrusive_ptr<RecordingCuller> culler;
    boost::intrusive_ptr<scene::CSceneManager> sceneManager;
};

// Unlike the node, it writes to the log without a null check, so a log is required.
class RecordingAnimator : public scene::ISceneNodeAnimator
{
public:
    RecordingAnimator(const char* name, EventLog* log, bool cloneable = true)
        : m_name(name), m_log(log), m_cloneable(cloneable)
    {
    }
    ~RecordingAnimator() override { m_log->push_back("release " + m_name); }

    void animateNode(scene::ISceneNode* node, std::uint32_t timeMs) override
    {
        m_log->push_back("animate " + m_name + " " + std::to_string(timeMs));
    }
    void advance(std::uint32_t timeMs) override { m_log->push_back("advance " + m_name + " " + std::to_string(timeMs)); }
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override
    {
        if (!m_cloneable)
            return nullptr;
        // The suffix tells copies apart: "walk" gives "walk copy", and cloning that gives "walk
        // copy copy". The copy shares the log.
        return new RecordingAnimator((m_name + " copy").c_str(), m_log);
    }
    void onAttach(scene::ISceneNode* node) override { m_log->push_back("attach " + m_name + " " + node->getName()); }
    void onDetach(scene::ISceneNode* node) override { m_log->push_back("detach " + m_name + " " + node->getName()); }

private:
    std::string m_name;
    EventLog* m_log;
    bool m_cloneable;
};

// Needs a non-null log for its whole life, as the destructor writes to it.
class FakeTimelineController : public scene::ITimelineController
{
public:
    explicit FakeTimelineController(EventLog* log) : m_log(log) {}
    ~FakeTimelineController() override { m_log->push_back("controller released"); }

    void setCurrentClip(std::int32_t index) override { m_log->push_back("clip " + std::to_string(index)); }
    std::int32_t setCurrentClipByName(const char* name) override
    {
        m_log->push_back(std::string("clip ") + name);
        return findClip(name);
    }
    // Only "run" is found, at index 3. setCurrentClipByName logs the name before looking it up, so
    // unknown names appear in the log as well.
    std::int32_t findClip(const char* name) override { return std::string(name) == "run" ? 3 : -1; }
    // The remaining clip operations answer a clip table of one empty clip;
    // the optional operations keep the interface's defaults.
    std::int32_t getClipCount() const override { return 1; }
    float getClipStart(std::int32_t) const override { return 0.0f; }
    float getClipEnd(std::int32_t) const override { return 0.0f; }
    float getClipLength(std::int32_t) const override { return 0.0f; }
    float getCurrentClipStart() const override { return 0.0f; }
    float getCurrentClipEnd() const override { return 0.0f; }
    float getCurrentClipLength() const override { return 0.0f; }
    std::int32_t getCurrentClip() const override { return 0; }
    const char* getClipName(std::int32_t) const override { return ""; }
    void setLoop(bool loop) override { m_log->push_back(loop ? "loop on" : "loop off"); }
    // Stores the bounds in the inherited fields, ignores the flag and logs nothing.
    void setRange(float start, float end, bool) override
    {
        m_start = start;
        m_end = end;
    }
    // True when either the callback or its user data is set, so false means both are empty.
    bool hasEndCallback() const { return m_endCallback || m_endCallbackUserData; }

private:
    EventLog* m_log;
};

} // namespace test
} // namespace zanith
