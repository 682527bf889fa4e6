#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace gametest {

// The key tables of the option pages' handlers. A page is its clips (all
// shown), the focus field and page flag its handler runs on, and the
// handler; a row is the start (focus, flag, clips hidden or missing), the
// key, and what follows: the movie's operations in order, the focus and the
// flag.
struct OptionPage
{
    std::vector<std::string> clips;
    std::int32_t KeyNavigationState::*focus;
    bool& (*flag)(KeyNavigationState& state);
    void (*run)(KeyNavigationState& state, KeyNavHost& host, std::int32_t key);
};

struct OptionPageCase
{
    const char* name;
    std::int32_t focus;
    bool entered;
    std::vector<std::string> hidden;
    std::vector<std::string> missing;
    std::int32_t key;
    std::vector<std::string> log;
    std::int32_t endFocus;
    bool endEntered;
};

inline void PrintTo(const OptionPageCase& c, std::ostream* out) { *out << c.name; }
inline std::string OptionPageCaseName(const testing::TestParamInfo<OptionPageCase>& info) { return info.param.name; }

inline void ExpectOptionPageRow(const OptionPage& page, const OptionPageCase& c)
{
    RecordingMenuMovie movie;
    for (const std::string& clip : page.clips)
        movie.Add(clip);
    for (const std::string& clip : c.hidden)
        movie.Hide(clip);
    for (const std::string& clip : c.missing)
        movie.Remove(clip);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    state.*page.focus = c.focus;
    page.flag(state) = c.entered;

    page.run(state, host, c.key);

    EXPECT_EQ(c.log, movie.Take());
    EXPECT_EQ(c.endFocus, state.*page.focus);
    EXPECT_EQ(c.endEntered, page.flag(state));
}

// A movie that notes, with each operation, whether the page flag was still
// set when the handler made it ("set" or "clear"): what shows the order of
// a back key's paints and its clear of the flag.
class FlagWatchingMovie : public RecordingMenuMovie
{
public:
    explicit FlagWatchingMovie(const bool& flag) : m_flag(flag) {}

    void SetMember(const char* path, const char* name, const vantle::ASValue& value) override
    {
        seen.push_back(m_flag ? "set" : "clear");
        RecordingMenuMovie::SetMember(path, name, value);
    }
    vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                 std::int32_t count) override
    {
        seen.push_back(m_flag ? "set" : "clear");
        return RecordingMenuMovie::InvokeMethod(path, method, arguments, count);
    }

    std::vector<std::string> seen;

private:
    const bool& m_flag;
};

// What a back key on an entered page showed the movie: the flag as each
// operation saw it, and the flag afterwards.
inline std::vector<std::string> FlagSeenByBack(const OptionPage& page, std::int32_t backKey)
{
    KeyNavigationState state;
    state.Init();
    page.flag(state) = true;
    FlagWatchingMovie movie(page.flag(state));
    for (const std::string& clip : page.clips)
        movie.Add(clip);
    FakeKeyNavHost host(&movie);
    page.run(state, host, backKey);
    EXPECT_FALSE(page.flag(state));
    return movie.seen;
}

} // namespace gametest
