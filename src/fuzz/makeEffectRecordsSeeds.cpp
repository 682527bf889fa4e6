// Writes scene databases with common-profile effects (light-mapped, blended,
// opaque, without passes), particle-emitter records of every request and
// count, images with mixed-case names, and materials with one-bit sampler
// images over an effect of both profiles, as the starting corpus of the
// effect-records fuzz target.

#include <string>
#include <vector>

#include "render/FactorySceneFiles.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    zanith::test::EffectDatabaseBuilder effects;
    effects.effects = {
        rendertest::PassEffect("ProfileCOMMON_lm", "#define LIGHTMAP\n", true, 0x0101),
        rendertest::PassEffect("ProfileCOMMON_add", "", true, 0x0111),
        rendertest::PassEffect("ProfileCOMMON_a", "", false, 0x0101),
        rendertest::PassEffect("Rock", "", true, 0x1101),
    };
    zanith::test::EffectDatabaseBuilder::Effect passless;
    passless.id = passless.name = "ProfileCOMMON_empty";
    effects.effects.push_back(passless);
    effects.effects.back().techniques.push_back({"main", {}});
    bool ok = true;
    {
        zanith::test::SceneDatabaseBuilder b;
        effects.write(b);
        const std::vector<std::uint8_t> bytes = b.build();
        ok &= gametest::WriteSeedFile(folder, "effects", bytes);
    }
    {
        zanith::test::SceneDatabaseBuilder b;
        rendertest::WriteEmitters(b, {{0, nullptr, 18}, {0, "", 19}, {0, "#mesh", 1000}, {1, nullptr, 5}});
        b.string(b.table(b.root(), 104, 2, 12), 8, "Tex/Rock.PNG");
        const std::vector<std::uint8_t> bytes = b.build();
        ok &= gametest::WriteSeedFile(folder, "emitters", bytes);
    }
    {
        const std::vector<rendertest::MaterialSpec> materials = {
            {"leaves", {{4, "a_1bit_tga"}, {13, "bark_tga"}, {13, "leaves_1bit_tga"}, {13, ""}}},
            {"bark", {{13, "bark_tga"}}},
        };
        ok &= gametest::WriteSeedFile(folder, "one_bit_materials",
                                      rendertest::MaterialSceneFile(materials, 2, 0x40086003u, 0x12345675u));
    }
    return ok ? 0 : 1;
}
