// Writes irradiance files (versions 2 to 5, several volumes, two light sets, a
// single-sample volume, and one cut inside its last volume) as the starting
// corpus of the irradiance file fuzz target.

#include <string>
#include <vector>

#include "support/IrradianceFileWriter.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const float room[6] = {-100, 0, -100, 100, 40, 100};
    const float hall[6] = {150, 0, -50, 350, 60, 50};
    const float point[6] = {-300, 0, 200, -280, 10, 220};
    const std::vector<gametest::IrradianceVolumeRecord> volumes = {
        gametest::UniformVolume(1, room, 50.0f, {0.5f, 1.5f}, 5 * 2 * 5),
        gametest::UniformVolume(2, hall, 100.0f, {2.0f, 0.25f}, 3 * 2 * 2),
        gametest::UniformVolume(3, point, 0.0f, {1.0f, 1.0f}, 1),
    };
    const IrradianceSample fileDefault = gametest::FlatSample(0.3f);
    bool ok = true;
    for (std::int32_t version : {2, 3, 4, 5}) {
        const std::vector<std::uint8_t> bytes = gametest::IrradianceFileBytes(version, fileDefault, volumes);
        ok &= gametest::WriteSeedFile(folder, "v" + std::to_string(version), bytes);
    }
    const std::vector<std::uint8_t> whole = gametest::IrradianceFileBytes(5, fileDefault, volumes);
    ok &= gametest::WriteSeedFile(folder, "cut", std::vector<std::uint8_t>(whole.begin(), whole.end() - 40));
    return ok ? 0 : 1;
}
