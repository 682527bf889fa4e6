#pragma once

// A folder with two animation libraries and a package file written by the
// test, opened through the engine's file system and resource-file manager with
// the animator factory of the package builders.

#include "AnimationPackageBuilders.h"
#include "ParametricBuilders.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {

struct AnimationPackageFixture : ::testing::Test
{
    AnimationPackageFixture()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        // walk.bsdb clips 0 idle (1000 ms), 1 walk (500 ms), 2 run (600 ms);
        // jump.bsdb clips 0 up (300 ms), 1 down (500 ms).
        folder.write("walk.bsdb", writeAnimationLibrary({{"idle", 0, 1000}, {"walk", 0, 500}, {"run", 100, 700}}));
        folder.write("jump.bsdb", writeAnimationLibrary({{"up", 0, 300}, {"down", 300, 800}}));
    }
    ~AnimationPackageFixture() override
    {
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // The package's libraries and its first dictionary, global clip k:
    // 0 walk/idle, 1 walk/walk, 2 walk/run, 3 jump/up, 4 jump/down, 5 walk/run.
    static SPackageDesc heroPackage()
    {
        SPackageDesc p;
        p.name = "hero";
        p.files = {{"walk", "walk.bsdb"}, {"jump", "jump.bsdb"}};
        p.dictionaries = {{"main",
                           "",
                           {{{"c0", "walk", "idle"}},
                            {{"c1", "walk", "walk"}},
                            {{"c2", "walk", "run"}},
                            {{"c3", "jump", "up"}},
                            {{"c4", "jump", "down"}},
                            {{"c5", "walk", "run"}}}}};
        return p;
    }

    // Writes the package file and opens it with the test factory.
    collada::CColladaDatabase open(const std::vector<SPackageDesc>& packages,
                                   const std::function<void(SceneDatabaseBuilder&)>& more = nullptr)
    {
        SceneDatabaseBuilder b;
        writePackages(b, packages);
        if (more)
            more(b);
        folder.write("pkg.bsdb", b.buildText());
        return collada::CColladaDatabase("pkg.bsdb", &factory);
    }

    boost::intrusive_ptr<collada::CAnimationPackage> load(const std::vector<SPackageDesc>& packages,
                                                          const std::function<void(SceneDatabaseBuilder&)>& more = nullptr)
    {
        const collada::CColladaDatabase db = open(packages, more);
        return db.createAnimationPackage(packages.front().name.c_str());
    }

    bool logged(const std::string& text, std::int32_t level) const
    {
        for (const auto& line : log.lines)
            if (line.second == level && line.first.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    RecordingLogger log;
    TestGraphFactory factory;
};

// A clip reference (animation, clip) as the dictionaries answer it.
inline collada::SAnimationClipRef Ref(std::int32_t animation, std::int32_t clip)
{
    return collada::SAnimationClipRef{animation, clip};
}

} // namespace test
} // namespace zanith
