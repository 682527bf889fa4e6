/*
 * Loads irradiance volumes from a binary file and answers what light arrives at a point. Both load
 * overloads end in the stream version, which appends each fully read volume to m_volumes; queries
 * then walk that list in load order. getIrradiance picks one volume, blends two or averages
 * several, as flags decide, and getIrradianceConstants turns its result into shader constants.
 * Nothing here locks, so loading must not overlap with queries on another thread.
 */
#include "zanith/irradiance/CIrradianceManager.h"

#include "zanith/IDevice.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"

#include <cmath>
#include <cstring>

namespace zanith::irradiance {

namespace {

// Eight floats (two box corners, cell size, falloff) and the 32-bit layer count: 8 * 4 + 4 = 36
// bytes.
constexpr std::uint32_t VolumeHeaderSize = 36;

bool readExact(io::IReadFile* file, void* out, std::uint32_t size)
{
    return file->read(out, size) == static_cast<std::int32_t>(size);
}

// Goes through a byte buffer and memcpy, so T has to be trivially copyable; out stays untouched
// when the read falls short.
template <class T>
bool readValue(io::IReadFile* file, T& out)
{
    std::uint8_t bytes[sizeof(T)];
    if (!readExact(file, bytes, sizeof(T)))
        return false;
    // The file is little-endian, as is every host we build for.
    std::memcpy(&out, bytes, sizeof(T));
    return true;
}

// Subtracts in 64 bits and gives 0 when the position is at or past the end, so callers can compare
// the result as unsigned.
std::uint64_t bytesLeft(io::IReadFile* file)
{
    const std::int64_t left = std::int64_t(file->getSize()) - file->getPos();
    return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}

// One volume taking part in a query. The pointer is borrowed from m_volumes, which keeps
// ownership; distance is 0 for a volume that contains the point.
struct SGathered
{
    const SIrradianceVolume* volume;
    float distance;
    bool inside;
};

} // namespace

CIrradianceManager::CIrradianceManager(IDevice* device) : IIrradianceManager(device) {}

CIrradianceManager::~CIrradianceManager() = default;

bool CIrradianceManager::load(const char* fileName, const core::vector3df& offset)
{
    // A missing device, file system or name ends as a null file, so these cases share the error
    // path below.
    io::IFileSystem* fileSystem = device ? device->getFileSystem() : nullptr;
    io::IReadFilePtr file = fileSystem && fileName ? fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file) {
        os::Printer::logf(3, "ERROR: Irradiance Manager: Unable to open %s", fileName ? fileName : "(null)");
        return false;
    }
    return load(file.get(), offset);
}

// Reads strictly in file order: magic, version, volume count, then each volume's header followed
// by its layers. No byte size is stored per volume, so the start of the next one is known only
// from this one's grid and layer count.
bool CIrradianceManager::load(io::IReadFile* file, const core::vector3df& offset)
{
    if (!file)
        return false;
    const char* name = file->getFileName() ? file->getFileName() : "";
    std::uint32_t magic = 0;
    if (!readValue(file, magic) || magic != Magic) {
        os::Printer::logf(3,
                          "ERROR: Irradiance Manager: The file %s is not a valid file for irradiance.\n"
                          "*** IRRADIANCE WILL NOT BE ENABLE. ***",
                          name);
        return false;
    }
    std::uint32_t version = 0;
    if (!readValue(file, version) || version != Version) {
        os::Printer::logf(2,
                          "WARNING: Irradiance Manager: The file %s is of a different version, please rebuild "
                          "irradiance.\n*** IRRADIANCE WILL NOT BE ENABLE. ***",
                          name);
        return false;
    }
    std::int32_t count = 0;
    if (!readValue(file, count)) {
        os::Printer::logf(3, "ERROR: Irradiance Manager: The file %s ends before its volume count", name);
        return false;
    }
    // A count of zero or less skips the loop, and the load succeeds with nothing added.
    for (std::int32_t v = 0; v < count; ++v) {
        float header[8];
        std::int32_t layerCount = 0;
        if (bytesLeft(file) < VolumeHeaderSize || !readExact(file, header, sizeof(header)) ||
            !readValue(file, layerCount)) {
            os::Printer::logf(3, "ERROR: Irradiance Manager: The file %s ends before volume %d of %d", name, v, count);
            return false;
        }
        // Both corners move by the same offset, so the box is shifted and not resized.
        const core::aabbox3df box(header[0] + offset.X, header[1] + offset.Y, header[2] + offset.Z,
                                  header[3] + offset.X, header[4] + offset.Y, header[5] + offset.Z);
        const float cellSize = header[6];
        const float falloff = header[7];
        std::uint32_t n[3];
        std::uint64_t cellCount = 0;
        if (!SIrradianceVolume::computeGridSize(box, cellSize, n, &cellCount)) {
            // The size of its grids, and so where the next volume starts, is unknown.
            os::Printer::logf(3,
                              "ERROR: Irradiance Manager: Volume %d of the file %s has an unusable box or cell size; "
                              "it and the volumes after it are not loaded",
                              v, name);
            return false;
        }
        // Without layers no samples follow the header, so the next volume's header comes right
        // after it and the loop can go on.
        if (layerCount <= 0) {
            os::Printer::logf(2, "WARNING: Irradiance Manager: Volume %d of the file %s has no layer; skipped", v,
                              name);
            continue;
        }
        const std::uint64_t layerBytes = cellCount * sizeof(SIrradianceSample);
        // Checked before the volume is allocated, so a header claiming more samples than the file
        // holds is refused early. With 1000 cells and 2 layers, 1000 * 132 * 2 = 264000 bytes must
        // remain.
        if (layerBytes * std::uint64_t(layerCount) > bytesLeft(file)) {
            os::Printer::logf(3, "ERROR: Irradiance Manager: The file %s ends before the samples of volume %d", name,
                              v);
            return false;
        }
        std::unique_ptr<SIrradianceVolume> volume(new SIrradianceVolume(box, cellSize, falloff, layerCount));
        for (std::int32_t l = 0; l < layerCount; ++l) {
            if (!readExact(file, volume->layers[static_cast<std::size_t>(l)].get(),
                           static_cast<std::uint32_t>(layerBytes))) {
                os::Printer::logf(3, "ERROR: Irradiance Manager: The file %s ends before the samples of volume %d",
                                  name, v);
                return false;
            }
        }
        // Added only once its layers are all read; on a short read the unique_ptr frees the
        // partial volume instead.
        m_volumes.push_back(std::move(volume));
    }
    return true;
}

SIrradianceSample CIrradianceManager::getIrradiance(const core::vector3df& point)
{
    SIrradianceSample result;
    // One-volume mode: the first loaded volume containing the point wins, even when a nearby one
    // was noted earlier, because the scan runs on past such candidates.
    if (!(flags & EIF_MULTIPLE)) {
        const SIrradianceVolume* nearest = nullptr;
        float nearestDistance = 0.f;
        for (const auto& volume : m_volumes) {
            if (volume->contains(point)) {
                volume->sample(point, layer, result);
                return result;
            }
            if (flags & EIF_NEARBY) {
                const float d = volume->distanceTo(point);
                // The strict comparison keeps the earlier volume on a tie.
                if (d <= maxDistance && (!nearest || d < nearestDistance)) {
                    nearest = volume.get();
                    nearestDistance = d;
                }
            }
        }
        if (nearest) {
            SIrradianceSample sample;
            nearest->sample(point, layer, sample);
            // Fades towards an all-zero sample with distance: 2 units away with a falloff of 8
            // gives t = 0.25, so three quarters of the light remain. maxDistance may exceed the
            // falloff; lerp clamps t to 1 there, which leaves zeros and not magenta.
            SIrradianceSample::lerp(result, sample, SIrradianceSample(), nearestDistance / nearest->falloff);
            return result;
        }
        // Nothing around the point: magenta, so that the gap shows.
        result.setColour(0, core::vector3df(1.f, 0.f, 1.f));
        return result;
    }
    // EIF_MULTIPLE alone names no way to combine volumes, so the answer is the zeroed sample.
    if (!(flags & (EIF_AVERAGE | EIF_BLEND_TWO)))
        return result;

    std::vector<SGathered> gathered;
    for (const auto& volume : m_volumes)
        if (volume->contains(point))
            gathered.push_back({volume.get(), 0.f, true});

    // Averaging wins when both modes are set. When blending, outside volumes are considered only
    // if none contains the point, and each is limited by its own falloff, not by maxDistance.
    if (!(flags & EIF_AVERAGE)) {
        if (gathered.empty() && (flags & EIF_NEARBY)) {
            for (const auto& volume : m_volumes) {
                const float d = volume->distanceTo(point);
                if (d <= volume->falloff)
                    gathered.push_back({volume.get(), d, false});
            }
        }
        if (gathered.empty())
            return result;
        // At distance 0 the first volume is used alone. Taking this case out here also keeps d0
        // nonzero for the division below.
        if (gathered[0].distance == 0.f) {
            gathered[0].volume->sample(point, layer, result);
            return result;
        }
        SIrradianceSample first;
        gathered[0].volume->sample(point, layer, first);
        if (gathered.size() == 1) {
            SIrradianceSample::lerp(result, first, SIrradianceSample(),
                                    gathered[0].distance / gathered[0].volume->falloff);
            return result;
        }
        if (gathered.size() == 2) {
            SIrradianceSample second;
            gathered[1].volume->sample(point, layer, second);
            const float d0 = gathered[0].distance;
            const float d1 = gathered[1].distance;
            // Each volume weighs by the other's distance, so the nearer one dominates: d0 = 1 and
            // d1 = 3 give t = 0.25, three quarters of the first and one quarter of the second.
            SIrradianceSample::lerp(result, first, second, d0 / (d0 + d1));
            return result;
        }
        os::Printer::log("Warning : can't modulate more than 2 volumes...", 1);
        return result;
    }

    if (flags & EIF_NEARBY) {
        for (const auto& volume : m_volumes) {
            // Already gathered above with full weight; adding it again would count it twice.
            if (volume->contains(point))
                continue;
            const float d = volume->distanceTo(point);
            if (d <= volume->falloff)
                gathered.push_back({volume.get(), d, false});
        }
    }
    if (gathered.empty())
        return result;
    float totalWeight = 0.f;
    SIrradianceSample sample;
    for (const SGathered& g : gathered) {
        g.volume->sample(point, layer, sample);
        // Outside, the weight falls linearly to 0 at the falloff: 3 units away with a falloff of 4
        // weighs 0.25.
        const float w = g.inside ? 1.f : 1.f - g.distance / g.volume->falloff;
        if (!g.inside)
            SIrradianceSample::scaleAssign(sample, w);
        // Sums the 27 coefficients only, so an averaged result keeps a zero direction and second
        // vector.
        SIrradianceSample::addAssign(result, sample);
        totalWeight += w;
    }
    // A lone volume is not divided by its weight, so a lone outside one still fades with distance.
    // With several, weights of 1 and 0.25 are normalised by dividing the sum by 1.25.
    if (gathered.size() > 1) {
        // Volumes that all sit exactly at their falloff weigh nothing: black.
        if (!(totalWeight > 0.f)) {
            result.clear();
            return result;
        }
        SIrradianceSample::scaleAssign(result, 1.f / totalWeight);
    }
    return result;
}

// Goes through the virtual getIrradiance, so a subclass that changes the choice of volumes changes
// the constants too.
void CIrradianceManager::getIrradianceConstants(const core::vector3df& point, float* ar, float* ag, float* ab,
                                                float* br, float* bg, float* bb, float* c, float* direction,
                                                float* vector)
{
    const SIrradianceSample sample = getIrradiance(point);
    SIrradianceSample::toShaderConstants(sample, ar, ag, ab, br, bg, bb, c, direction, vector);
}

} // namespace zanith::irradiance
