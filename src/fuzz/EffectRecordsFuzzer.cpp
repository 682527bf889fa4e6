// Scene databases from raw bytes, every record the game's scene-database
// factory edits or reads by name: each effect's renderer name in the plain
// and the level's loading mode, each particle emitter's requests and count
// cap (written into the loaded image), each image's name lower-cased in
// place, and each material's one-bit alpha test on its effect's passes.

#include <cstring>

#include "DatabaseFuzzEnvironment.h"
#include "render/CustomColladaFactory.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CMaterial.h"

namespace {

// The engine's database fuzz set-up (data folder, resource-file manager)
// with the game's factory.
struct Environment
{
    zanith::test::DatabaseFuzzEnvironment engine;
    CustomColladaFactory factory;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Environment environment;
    if (size > 0x100000)
        return 0;
    std::uint8_t* copy = new std::uint8_t[size + 1];
    std::memcpy(copy, data, size);
    zanith::io::IReadFilePtr file(
        new zanith::io::CMemoryReadFile(copy, static_cast<std::int32_t>(size), "fuzz.bsdb", true));
    {
        CustomColladaFactory& factory = environment.factory;
        const zanith::collada::CColladaDatabase database(file, &factory);
        if (database.getResFile()) {
            const zanith::res::SRecord root = database.getRoot();
            for (std::uint32_t i = 0; i < database.getEffectCount() && i < 64; ++i) {
                const char* id = database.getEffect(i).string(0);
                for (std::int32_t mode : {0, 1}) {
                    factory.PushLoadingMode(mode);
                    (void)factory.getMaterialRendererName(database, id, "fuzz.bsdb");
                    factory.PopLoadingMode();
                }
            }
            const zanith::res::SRecordTable emitters = root.table(152, 372);
            for (std::uint32_t i = 0; i < emitters.size() && i < 64; ++i)
                factory.ApplyEmitterRecord(emitters[i]);
            const zanith::res::SRecordTable images = root.table(104, 12);
            for (std::uint32_t i = 0; i < images.size() && i < 64; ++i)
                (void)factory.loadTexture(database, nullptr, images[i]);
            const zanith::res::SRecordTable materials = root.table(120, 36);
            for (std::uint32_t i = 0; i < materials.size() && i < 64; ++i)
                (void)CustomColladaFactory::ApplyOneBitAlphaTest(database, materials[i]);
            factory.createMaterial(database, nullptr, zanith::res::SRecord(), nullptr);
        }
    }
    environment.engine.manager->unloadAll();
    return 0;
}
