#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace gametest {

// What a table row changes in a menu's scene: clips put on a current frame,
// clips hidden, clips taken away.
struct SceneTweaks
{
    std::vector<std::pair<std::string, std::int32_t>> frames;
    std::vector<std::string> hidden;
    std::vector<std::string> removed;
};

// The menu's clips, all visible on frame 1, then the row's changes.
inline void BuildScene(RecordingMenuMovie& movie, std::initializer_list<const char*> paths, const SceneTweaks& tweaks)
{
    for (const char* path : paths)
        movie.Add(path);
    for (const auto& frame : tweaks.frames)
        movie.Add(frame.first).frame = frame.second;
    for (const auto& path : tweaks.hidden)
        movie.Hide(path);
    for (const auto& path : tweaks.removed)
        movie.Remove(path);
}

// A handler's table row: from this focus and scene, this key makes exactly
// these operations and leaves this focus.
struct FocusKeyRow
{
    const char* name;
    std::int32_t focus;
    std::int32_t key;
    SceneTweaks scene;
    std::vector<std::string> log;
    std::int32_t endFocus;
};

// A row of a handler without a focus of its own: a key and its operations.
struct KeyRow
{
    std::int32_t key;
    std::vector<std::string> log;
};

// Each row on a fresh scene (build), state and host: the focus field set,
// the handler (run) given the key, then its log and the field checked.
template <typename Rows, typename Build, typename Run>
void CheckFocusKeyRows(const Rows& rows, std::int32_t KeyNavigationState::*focus, Build build, Run run)
{
    for (const FocusKeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        build(movie, row.scene);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.*focus = row.focus;
        run(state, host, row.key);
        EXPECT_EQ(row.log, movie.Take());
        EXPECT_EQ(row.endFocus, state.*focus);
    }
}

template <typename Rows, typename Build, typename Run>
void CheckKeyRows(const Rows& rows, Build build, Run run)
{
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.key);
        RecordingMenuMovie movie;
        build(movie, SceneTweaks{});
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        run(state, host, row.key);
        EXPECT_EQ(row.log, movie.Take());
    }
}

// Frame ticks that set back at most one button each: after every tick the
// clips sent restLabel are put on restFrame, as the movie would show them,
// and the focused clip must show "29". Answers the clips in the order they
// were set back.
template <typename Tick>
std::vector<std::string> SetBackOrder(RecordingMenuMovie& movie, int ticks, const std::string& restLabel,
                                      std::int32_t restFrame, const std::string& focused, Tick tick)
{
    std::vector<std::string> order;
    for (int n = 0; n < ticks; ++n) {
        tick();
        for (auto& clip : movie.clips)
            if (clip.second.label == restLabel && clip.second.frame != restFrame) {
                order.push_back(clip.first);
                clip.second.frame = restFrame;
            }
        const RecordingMenuMovie::Clip* focus = movie.Find(focused);
        EXPECT_TRUE(focus != nullptr && focus->label == "29") << "tick " << n;
    }
    return order;
}

} // namespace gametest
