#pragma once

#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle_test {

// The movie-clip methods' stage: a version-8 movie played by a root of a
// player whose folder is "data/". The top clip has three frames (the second
// labelled "intro") and the movie exports the two-frame sprite "Panel"; an
// environment targets the top clip, as a frame script's does.
class ClipFixture : public ::testing::Test
{
protected:
    static Bytes movie()
    {
        BitWriter sprite;
        writeShowFrame(sprite);
        writeShowFrame(sprite);
        writeTag(sprite, 0, {});
        BitWriter out;
        writeMovieHeader(out, 400 * 20, 300 * 20, 0x1800, 3);
        writeDefineSprite(out, 1, 2, sprite.bytes());
        writeExportAssets(out, {{1, "Panel"}});
        writeShowFrame(out);
        writeFrameLabel(out, "intro");
        writeShowFrame(out);
        writeTag(out, 0, {});
        return movieFile(out.bytes(), false, 8);
    }

    ClipFixture()
    {
        session.player->setWorkdir("data/");
        root = session.loadRoot(movie(), "data/movie.swf");
        top = static_cast<vantle::SpriteInstance*>(root->getRootMovie());
        env.setTarget(top);
    }
    ~ClipFixture() override
    {
        env.setTarget(nullptr);
        if (top)
            top->clearDisplayList();
    }

    // The native called as a script calls it: this is self (may be null).
    vantle::ASValue call(vantle::NativeFunction native, vantle::ASObject* self, std::vector<vantle::ASValue> args = {})
    {
        return callNative(env, native, self, args);
    }
    // An empty clip made under parent at that script depth.
    vantle::SpriteInstance* clip(vantle::SpriteInstance* parent, const char* name, std::int32_t scriptDepth)
    {
        return parent->createEmptyMovieClip(vantle::String(name), scriptDepth + 16384);
    }
    // The stored depths of a clip's children, in list order.
    static std::vector<int> depths(vantle::SpriteInstance* parent)
    {
        std::vector<int> out;
        for (std::int32_t i = 0; i < parent->getDisplayList().size(); ++i)
            out.push_back(parent->getDisplayList().getCharacter(i)->getDepth());
        return out;
    }
    // The error lines logged so far, then forgotten.
    std::vector<std::string> takeErrors()
    {
        std::vector<std::string> out = session.host.errors();
        session.host.lines.clear();
        return out;
    }

    MovieSession session;
    vantle::SmartPtr<vantle::Root> root;
    vantle::SpriteInstance* top = nullptr;
    vantle::ASEnvironment env{session.player.get()};
};

} // namespace vantle_test
