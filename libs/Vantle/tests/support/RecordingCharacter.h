#pragma once

#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/display/Character.h"
#include "vantle/display/DragState.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vantle_test {

// A character that records, in order, the movie control it is asked for,
// and queues the action buffers handed to it. It answers the sprite class
// when sprite is set, the labels it is given, and the root movie it is
// given (weak); the drag state it keeps names its character weakly.
class RecordingCharacter : public vantle::Character
{
public:
    using vantle::Character::Character;

    bool is(int classId) const override
    {
        return (sprite && classId == vantle::CLASS_SPRITE_INSTANCE) || vantle::Character::is(classId);
    }
    void addActionBuffer(const vantle::ActionBuffer& buffer) override { queued.push_back(buffer); }

    bool gotoFrame(std::int32_t frame) override
    {
        calls.push_back("gotoFrame " + std::to_string(frame));
        currentFrame = frame;
        return true;
    }
    std::int32_t getCurrentFrame() override { return currentFrame; }
    bool gotoLabeledFrame(const char* label) override
    {
        calls.push_back(std::string("gotoLabeledFrame ") + label);
        return labels.count(label) != 0;
    }
    void setPlayState(std::int32_t state) override { calls.push_back("setPlayState " + std::to_string(state)); }
    void callFrameActions(const vantle::ASValue& frame) override
    {
        vantle::String buffer;
        calls.push_back(std::string("callFrameActions ") + frame.convertToString(buffer).c_str());
    }
    vantle::Character* getMovieRoot() override { return rootMovie.get(); }
    void setDragState(const vantle::DragState& state) override
    {
        calls.push_back("setDragState");
        // The dragged character is kept weakly: a strong reference here
        // would hide a cycle from the collector.
        drag = state;
        dragCharacter = state.character;
        drag.character = nullptr;
    }
    void stopDrag() override { calls.push_back("stopDrag"); }
    vantle::Character* cloneDisplayObject(const vantle::String& name, std::int32_t depth) override
    {
        calls.push_back(std::string("cloneDisplayObject ") + name.c_str() + " " + std::to_string(depth));
        return nullptr;
    }
    void removeDisplayObjectAt(vantle::Character* child) override
    {
        calls.push_back("removeDisplayObject");
        removed = child;
    }

    bool sprite = true;
    std::int32_t currentFrame = 0;
    std::set<std::string> labels;
    vantle::weak_ptr<vantle::Character> rootMovie;
    std::vector<std::string> calls;
    std::vector<vantle::ActionBuffer> queued;
    vantle::DragState drag;
    vantle::weak_ptr<vantle::Character> dragCharacter;
    vantle::Character* removed = nullptr;
};

// A movie definition that keeps the frame tags and init actions handed to it.
class RecordingMovieDefinition : public vantle::MovieDefinitionSub
{
public:
    using vantle::MovieDefinitionSub::MovieDefinitionSub;
    ~RecordingMovieDefinition() override
    {
        for (vantle::ExecuteTag* tag : tags)
            delete tag;
        for (const InitAction& init : initActions)
            delete init.tag;
    }
    void addExecuteTag(vantle::ExecuteTag* tag) override { tags.push_back(tag); }
    void addInitAction(int spriteId, vantle::ExecuteTag* tag) override { initActions.push_back({spriteId, tag}); }

    struct InitAction
    {
        int spriteId;
        vantle::ExecuteTag* tag;
    };
    std::vector<vantle::ExecuteTag*> tags;
    std::vector<InitAction> initActions;
};

} // namespace vantle_test
