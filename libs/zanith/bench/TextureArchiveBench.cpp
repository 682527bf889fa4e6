// A set of PNG and JPEG textures loaded from a zip archive through the texture
// manager, beside libpng and libjpeg decoding the same files straight into memory.

#include "ArchiveBuilders.h"
#include "LibjpegDirect.h"
#include "PngTestFiles.h"
#include "ImageTestFiles.h"

#include "zanith/io2/CZipReader.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/image/SJPEGDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace zanith;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t Side = 512;
constexpr int FilesPerKind = 4;

// The noise keeps the top five bits of a 32-bit hash, so it adds 0 to 31 to a smooth gradient. The
// channel scales y, so channel 0 has a gradient along x alone. The cast wraps modulo 256: x = y =
// 511, channel 2 and seed 3 give 1626 / 3 = 542, stored as 30 when the noise is 0.
std::uint8_t photo(std::uint32_t x, std::uint32_t y, std::uint32_t channel, int seed)
{
    const std::uint32_t noise = (x * 2654435761u ^ y * 40503u ^ std::uint32_t(seed) * 977u) >> 27;
    return std::uint8_t((x + y * channel + std::uint32_t(seed) * 31) / 3 + noise);
}

// Carries the picture number to jpegRow, whose user pointer is null here. It has to be set before
// each encodeJPEG call, or the JPEG would repeat the previous picture.
int jpegSeed = 0;
bool jpegRow(void*, std::uint32_t y, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < Side; ++x)
        for (std::uint32_t c = 0; c < 3; ++c)
            out[3 * x + c] = photo(x, y, c, jpegSeed);
    return true;
}

struct SArchive
{
    SArchive()
    {
        // Members go in as a PNG and JPEG pair per picture, both made from the same photo()
        // values, so the two formats hold the same content apart from JPEG's loss.
        std::vector<test::SZipMember> members;
        for (int i = 0; i < FilesPerKind; ++i) {
            imagetest::PngSpec spec;
            spec.Width = spec.Height = Side;
            spec.ColorType = PNG_COLOR_TYPE_RGB;
            for (std::uint32_t y = 0; y < Side; ++y) {
                std::vector<std::uint8_t> row(Side * 3);
                for (std::uint32_t x = 0; x < Side; ++x)
                    for (std::uint32_t c = 0; c < 3; ++c)
                        row[3 * x + c] = photo(x, y, c, i);
                spec.Rows.push_back(row);
            }
            png.push_back(imagetest::encodePng(spec));
            boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
            jpegSeed = i;
            video::encodeJPEG(file.get(), Side, Side, 90, jpegRow, nullptr);
            jpeg.push_back(file->bytes);
            // Image files are compressed already: archives store them.
            const std::string name = "tex" + std::to_string(i);
            members.push_back({name + ".png", std::string(png.back().begin(), png.back().end())});
            members.push_back({name + ".jpg", std::string(jpeg.back().begin(), jpeg.back().end())});
        }
        zip = test::buildZip(members);
    }
    std::vector<Bytes> png, jpeg;
    Bytes zip;
};

SArchive& archive()
{
    // Built on the first call. Both benchmarks make that call before their timed loops, so
    // generating and encoding the files is not measured.
    static SArchive instance;
    return instance;
}

void BM_TextureManagerFromZip(benchmark::State& state)
{
    const Bytes& zip = archive().zip;
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    video::CTextureManager* manager = driver->getTextureManager();
    for (auto _ : state) {
        // A new reader per iteration puts reading the archive's directory inside the measured
        // time.
        boost::intrusive_ptr<io2::CZipReader> reader(
            new io2::CZipReader(test::memoryFile(zip, "textures.zip"), true, true, 0));
        // Holds the textures until the iteration ends and then releases them together, so the next
        // iteration has to load each one again.
        std::vector<boost::intrusive_ptr<video::ITexture>> textures;
        for (std::int32_t i = 0; i < reader->getFileCount(); ++i) {
            io::IReadFilePtr member = reader->openFileByIndex(std::uint32_t(i));
            textures.push_back(manager->getTexture(member, member->getFileName()));
            if (!textures.back())
                state.SkipWithError("texture not loaded");
        }
        benchmark::DoNotOptimize(textures.data());
        // Dropping the last outside reference takes each texture out of the registry.
    }
    state.SetLabel("peer=BM_LibpngLibjpegDirect");
}
BENCHMARK(BM_TextureManagerFromZip)->Unit(benchmark::kMillisecond);

void BM_LibpngLibjpegDirect(benchmark::State& state)
{
    const SArchive& files = archive();
    // One buffer serves both decoders, so no allocation of pixels is timed here. RGB output needs
    // 512 * 512 * 3 = 786,432 of its 1,048,576 bytes.
    Bytes pixels(std::size_t(Side) * Side * 4);
    for (auto _ : state) {
        for (const Bytes& png : files.png) {
            png_image image{};
            // libpng's simplified API checks this field, so it must be set before the read begins.
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, png.data(), png.size());
            // The begin call fills in the file's own format; setting it here, before the finish
            // call, selects three bytes per pixel. The row stride of 0 below means tightly packed
            // rows.
            image.format = PNG_FORMAT_RGB;
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            png_image_free(&image);
        }
        for (const Bytes& jpeg : files.jpeg) {
            bench::decodeWithLibjpeg(jpeg, pixels.data(), std::size_t(Side) * 3);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibpngLibjpegDirect)->Unit(benchmark::kMillisecond);

} // namespace
