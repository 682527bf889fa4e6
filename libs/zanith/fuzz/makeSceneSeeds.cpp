// Writes small scene-database files into the folder given, as seeds of the scene
// fuzz target.

#include "SceneDatabaseBuilder.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

using namespace zanith::test;

namespace {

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
        return 2;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    bool ok = true;

    SceneDatabaseBuilder plain;
    const auto images = plain.table(plain.root(), 104, 2, 12);
    plain.string(images, 0, "image_a");
    plain.pointer(images, 4, images + 12);
    plain.relative(images, 8, images);
    plain.string(images + 12, 0, "image_b");
    plain.tail(Bytes(8, 1));
    ok &= write(folder + "/plain.bsdb", plain.build());

    SceneDatabaseBuilder shared(true);
    shared.add(16);
    ok &= write(folder + "/shared.bsdb", shared.build());

    SceneDatabaseBuilder dependent;
    dependent.sharedName("shared.bsdb");
    dependent.rawPointer(dependent.root(), 200, 0x80000000u + 44 + 4 * 2 + 16);
    ok &= write(folder + "/dependent.bsdb", dependent.build());

    // A document with a node tree, a node reference, a material with a sampler
    // value, a morph controller, a level-of-detail group and an animation.
    SceneDatabaseBuilder scene;
    const auto visual = scene.table(scene.root(), 176, 1, 16);
    const auto roots = scene.table(visual, 8, 2, 80);
    scene.string(roots, 0, "a");
    const auto child = scene.table(roots, 56, 1, 80);
    scene.string(child, 0, "b");
    const auto instances = scene.table(roots + 80, 64, 2, 8);
    scene.u32(instances, 0, 10);
    const auto reference = scene.add(8);
    scene.string(reference, 4, "#a");
    scene.relative(instances, 4, reference);
    scene.u32(instances + 8, 0, 15);
    const auto group = scene.add(108);
    scene.string(group, 0, "other.bsdb");
    scene.string(group, 4, "#sel");
    scene.relative(instances + 8, 4, group);
    const auto material = scene.table(scene.root(), 120, 1, 36);
    scene.string(material, 0, "a");
    scene.i32(material, 24, -1);
    scene.string(material, 8, "fx.bsdb");
    const auto parameter = scene.table(material, 16, 1, 24);
    const auto slot = scene.add(4);
    const auto index = scene.add(4);
    scene.relative(slot, 0, index);
    scene.relative(parameter, 20, slot);
    const auto controller = scene.table(scene.root(), 144, 1, 12);
    scene.u32(controller, 0, 1);
    const auto morph = scene.add(32);
    scene.relative(controller, 8, morph);
    scene.table(morph, 16, 1, 4);
    scene.table(morph, 24, 1, 4);
    const auto animation = scene.table(scene.root(), 36, 1, 32);
    const auto target = scene.add(12);
    scene.string(target, 0, "a");
    scene.u32(target, 4, 3);
    scene.relative(animation, 16, target);
    ok &= write(folder + "/scene.bsdb", scene.build());

    SceneDatabaseBuilder shortHeader(false, 36);
    ok &= write(folder + "/short_header.bsdb", shortHeader.build());
    return ok ? 0 : 1;
}
