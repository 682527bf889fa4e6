/*
 * Writes one shared file and four level files that point into it, then has four threads open and
 * drop the levels 50 times each while checking a value reached through the pointer. The databases
 * are given only a file name, so the manager has to exist before the first thread starts and last
 * until they are joined.
 */
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

// Databases opened and closed on several threads at once through one manager:
// every dependant resolves into the shared file, and nothing stays cached.
TEST(ColladaDatabaseConcurrency, ParallelOpensShareTheCacheAndUnload)
{
    TempFolder folder;
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    brum::CrcChecker::Clear();
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem(new io::CBrumFileSystem(&frameworkFs));
    boost::intrusive_ptr<CResFileManager> manager(new CResFileManager(fileSystem.get()));

    SceneDatabaseBuilder shared(true);
    const auto value = shared.add(8);
    shared.u32(value, 4, 0xC0FFEE);
    folder.write("shared.bsdb", shared.buildText());
    constexpr int Files = 4;
    for (int i = 0; i < Files; ++i) {
        SceneDatabaseBuilder d;
        d.sharedName("shared.bsdb");
        // Offset 200 of the level's root points at the shared record, so 0xC0FFEE is found at
        // offset 4 there only when the pointer was resolved across the two files.
        d.rawPointer(d.root(), 200, shared.position(value));
        folder.write("level" + std::to_string(i) + ".bsdb", d.buildText());
    }

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // Threads start on different levels and rotate: thread 3 opens level3 in round 0
                // and, as (3 + 1) % 4 is 0, level0 in round 1.
                const std::string name = "level" + std::to_string((t + round) % Files) + ".bsdb";
                CColladaDatabase db(name.c_str());
                if (!db.getResFile() || db.getRoot().pointer(200, 8).u32(4) != 0xC0FFEEu)
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    manager->unloadAll();
    manager->unloadAll();  // the shared file goes once its dependants have
    int cached = 0;
    manager->forEachFile([&](const CResFileManager::ResFilePtr&) { return ++cached, true; });
    EXPECT_EQ(cached, 0);
    manager.reset();
    brum::CrcChecker::Clear();
}
