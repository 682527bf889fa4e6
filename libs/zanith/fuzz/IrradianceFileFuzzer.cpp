#include "zanith/io/CMemoryReadFile.h"
#include "zanith/irradiance/CIrradianceManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The input is loaded as an irradiance file twice: as it is, and behind a
// valid magic and version so that the volume records are reached. The volumes
// are then queried in every mode at a few points taken from the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    irradiance::CIrradianceManager manager(nullptr);
    boost::intrusive_ptr<io::IReadFile> raw(
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.irr", false));
    manager.load(raw.get());

    std::vector<std::uint8_t> framed(8 + size);
    const std::uint32_t header[2] = {irradiance::CIrradianceManager::Magic, irradiance::CIrradianceManager::Version};
    std::memcpy(framed.data(), header, 8);
    if (size)
        std::memcpy(framed.data() + 8, data, size);
    boost::intrusive_ptr<io::IReadFile> file(
        new io::CMemoryReadFile(framed.data(), static_cast<std::int32_t>(framed.size()), "fuzz.irr", false));
    manager.load(file.get(), core::vector3df(0.5f, -0.5f, 0.f));

    float point[3] = {0.25f, 0.5f, 0.75f};
    if (size >= 12)
        std::memcpy(point, data + size - 12, 12);
    float block[33];
    for (std::uint8_t flags = 0; flags < 16; ++flags) {
        manager.flags = flags;
        manager.layer = size ? data[0] % 4 - 1 : 0;
        manager.getIrradianceConstants(core::vector3df(point[0], point[1], point[2]), block, block + 4, block + 8,
                                       block + 12, block + 16, block + 20, block + 24, block + 27, block + 30);
    }
    return 0;
}
