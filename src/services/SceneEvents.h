#pragma once

#include <cstdint>

// What the engine side's scenes tell the play above them: the events their
// animations raise. The shell installs its answers when its objects are made;
// tests may install their own. Without one installed, the events are dropped,
// as without a game.
class SceneEvents
{
public:
    virtual ~SceneEvents() = default;

    // A clip's "cameraCut" event: the played world's camera-cut value rises
    // to at least `value`; nothing without a world.
    virtual void RaiseCameraCut(std::int32_t value) = 0;

    // The installed answers, or null.
    static SceneEvents* Get() { return s_installed; }
    static void Install(SceneEvents* events) { s_installed = events; }

private:
    static inline SceneEvents* s_installed = nullptr;
};
