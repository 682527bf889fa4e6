// Writes small scene databases of effects and materials into the folder given,
// as seeds of the effect fuzz target.

#include "EffectDatabaseBuilder.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

using namespace zanith::test;
using FX = EffectDatabaseBuilder;

namespace {

// Builds one scene database in memory and writes it out as a single seed. An effect and a material
// that overrides it are filled in as plain structures, fx.write turns them into records of the
// builder, and an instance-material record is then linked in by hand before build() yields the
// bytes. The file helper also counts a failed close as an error, because buffered bytes may reach
// the disk only then.
bool write(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);

    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    effect.parameters.push_back({"u_color", 7, 8, 1, 1, {FX::f(1), FX::f(0.5f), FX::f(0), FX::f(1)}, {}, {}});
    effect.parameters.push_back({"u_tex", 13, 13, 1, 1, {2, 2, 1, 1}, {}, {"t.png"}});
    effect.parameters.push_back({"u_lights", 19, 19, 1, 2, {}, {"#sun", "#"}, {}});
    std::vector<std::uint32_t> matrix;
    // k % 5 == 0 holds for 0, 5, 10 and 15, the diagonal of a 4x4 matrix; the other elements are
    // 0.25, so none is zero.
    for (unsigned k = 0; k < 16; ++k)
        matrix.push_back(FX::f(k % 5 == 0 ? 1.0f : 0.25f));
    effect.parameters.push_back({"u_matrix", 10, 11, 1, 1, matrix, {}, {}});
    FX::Pass pass;
    pass.states[0] = 1;
    // The last number of the first four binds follows the order of effect.parameters, from u_color
    // 0 to u_matrix 3. u_time has no parameter and carries the name "Time" instead.
    pass.binds = {{"u_color", 0, 1, "", 0}, {"u_tex", 0, 1, "", 1},       {"u_lights", 0, 1, "", 2},
                  {"u_matrix", 0, 1, "", 3}, {"u_time", 1, 1, "Time", 0}};
    effect.techniques.push_back({"base", {pass, pass}});
    effect.techniques.push_back({"glow", {pass}});
    effect.selection.rows = {"LowEnd"};
    effect.selection.columns = {"Base", "Glow"};
    // One row by two columns gives two bytes, one for each of the two techniques.
    effect.selection.bytes = {0, 1};
    fx.effects.push_back(effect);
    FX::Material material{"mat", "#fx", 0, {}};
    material.overrides.push_back({"u_color", 17, 1, {0xFF00FF00u}, ""});
    // Five floats here, where the effect's own u_matrix holds sixteen.
    material.overrides.push_back({"u_matrix", 11, 1, {FX::f(0.5f), FX::f(0.5f), FX::f(45), FX::f(1), FX::f(1)}, ""});
    material.overrides.push_back({"pick", 22, 1, {}, "glow"});
    fx.materials.push_back(material);

    SceneDatabaseBuilder b;
    fx.write(b);
    // An instance-material record with bindings for the GLES driver.
    const SceneDatabaseBuilder::Record instance = b.add(68);
    const SceneDatabaseBuilder::Record technique = b.table(instance, 0x24, 1, 12);
    b.string(technique, 0, "Base");
    b.u32(technique, 4, 1);
    const SceneDatabaseBuilder::Record passBinding = b.add(12);
    // The target record has to be added before the field that points to it can be linked.
    b.relative(technique, 8, passBinding);
    b.u32(passBinding, 4, 1);
    const SceneDatabaseBuilder::Record pairs = b.add(4);
    b.u8(pairs, 0, 1);
    b.relative(passBinding, 8, pairs);
    return write(folder + "/effects.bsdb", b.build()) ? 0 : 1;
}
