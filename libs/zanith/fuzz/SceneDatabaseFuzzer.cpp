// Scene databases from raw bytes through the resource-file manager: loading,
// one-time preparation, the database's lookups over every table, then the
// scene built through the default factory.

#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CAnimationSet.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"

#include <cstring>

using namespace zanith;
using namespace zanith::collada;

namespace {

// An empty data folder: names the document gives find nothing on disk.
struct SEnvironment
{
    SEnvironment() { frameworkFs.SetDataPath(folder.path("").c_str()); }
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
};

void lookups(const CColladaDatabase& db)
{
    volatile std::uintptr_t sink = 0;
    const res::SRecord root = db.getRoot();
    for (std::uint32_t i = 0; i < 4; ++i) {
        const res::SRecord animation = db.getAnimation(i);
        const void* value = nullptr;
        db.resolveAnimationTarget(animation, value);
        sink = sink + reinterpret_cast<std::uintptr_t>(value) + !!db.getTrackApplier(animation);
        sink = sink + !!db.findAnimationForAnimation(animation);
        const res::SRecord material = db.getMaterial(i);
        sink = sink + !!db.getMaterialEffect(material);
        const res::SRecordTable parameters = material.table(16, 24);
        for (std::uint32_t p = 0; p < parameters.size() && p < 8; ++p)
            sink = sink + !!db.getSamplerImage(parameters[p].relative(20));
        sink = sink + !!db.getMorphTarget(db.getController(i).relative(8, 32), i);
        if (const char* url = db.getParticleSystemNodeUrl(db.getParticleSystem(i)))
            sink = sink + static_cast<std::uintptr_t>(std::strlen(url));
        sink = sink + !!db.getSubRecord(db.getIKSolver(i), 0, static_cast<std::int32_t>(i));
    }
    std::uint32_t mask = 0xFF;
    sink = sink + !!db.findAny("a", mask) + !!db.findNode("a") + !!db.findNodeReference("a");
    sink = sink + !!db.getAnimationBlock(10) + !!root;

    // The document's animations merged into a set, once as they are and once
    // restricted by a template of the document's own nodes.
    for (int pass = 0; pass < 2; ++pass) {
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
        set->addAnimationLibrary(db);
        if (pass) {
            set->setTransformationTemplate(db);
            set->setKeepIncompleteTracks(0);
        }
        set->compile();
        sink = sink + set->TrackCount + static_cast<std::uint32_t>(set->Sources.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SEnvironment environment;
    if (size > 0x1000000)
        return 0;
    std::uint8_t* copy = new std::uint8_t[size + 1];
    std::memcpy(copy, data, size);
    io::IReadFilePtr file(new io::CMemoryReadFile(copy, static_cast<std::int32_t>(size), "fuzz.bsdb", true));
    {
        CColladaDatabase db(file);
        if (db.getResFile()) {
            lookups(db);
            db.constructScene(nullptr, 3);
        }
    }
    environment.manager->unloadAll();
    return 0;
}
