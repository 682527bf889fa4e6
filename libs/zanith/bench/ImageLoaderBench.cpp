// The image loaders on realistic files beside the work they cannot avoid: the
// PNG loader (texture road and image road) beside decoding the same bytes with
// libpng straight into memory (a ratio), and the PVR, DDS and KTX loaders
// beside one copy of their pixel data, which reads no header (a self-check:
// both times, no ratio). Arguments: kind (0 photo-like, 1 flat colour) and
// side.

#include "ImageFileBuilders.h"
#include "PngTestFiles.h"
#include "TestTextureDriver.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/CImageLoaderDDS.h"
#include "zanith/video/image/CImageLoaderKTX.h"
#include "zanith/video/image/CImageLoaderPVR.h"
#include "zanith/video/image/CImageLoaderPng.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// RGBA pixels: smooth gradients with fine noise (photo-like) or one colour.
std::vector<std::uint8_t> pixels(int kind, std::uint32_t side)
{
    // The cast to size_t comes before the multiplication, so the byte count is worked out in the
    // wider type instead of 32 bits. A side of 2048 needs 16,777,216 bytes.
    std::vector<std::uint8_t> p(std::size_t(side) * side * 4);
    // The fixed seed makes the pixels depend on kind and side alone, so the cases that share
    // arguments work on the same content in every run.
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
        {
            std::uint8_t* px = &p[(std::size_t(y) * side + x) * 4];
            if (kind == 1)
            {
                px[0] = 40, px[1] = 120, px[2] = 200, px[3] = 255;
                continue;
            }
            // A linear congruential step that relies on unsigned wraparound. The top four bits
            // give 0 to 15, so n runs from -8 to 7.
            noise = noise * 1103515245u + 12345u;
            const int n = int(noise >> 28) - 8;
            const double fx = double(x) / side, fy = double(y) / side;
            px[0] = std::uint8_t(std::min(255.0, std::max(0.0, 128 + 100 * std::sin(6 * fx + 2 * fy) + n)));
            px[1] = std::uint8_t(std::min(255.0, std::max(0.0, 128 + 90 * std::cos(5 * fy - fx) + n)));
            // Blue is the channel that needs the clamp. At x = 0 the product is 0 and n = -8 would
            // give -8, and in the far corner of a 256 image 253 + 7 passes 255. Casting such a
            // double to a byte is undefined.
            px[2] = std::uint8_t(std::min(255.0, std::max(0.0, 255 * fx * fy + n)));
            px[3] = 255;
        }
    return p;
}

// Encodes a file at the first request for a kind and side and returns the stored bytes afterwards.
// The reference stays valid when other sizes are added, because std::map does not move its
// elements.
const std::vector<std::uint8_t>& pngFile(int kind, std::uint32_t side)
{
    static std::map<std::pair<int, std::uint32_t>, std::vector<std::uint8_t>> cache;
    // Indexing inserts an empty vector for a new key, and emptiness is the mark for "not encoded
    // yet".
    std::vector<std::uint8_t>& bytes = cache[{kind, side}];
    if (bytes.empty())
    {
        imagetest::PngSpec spec;
        spec.Width = spec.Height = side;
        spec.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
        const std::vector<std::uint8_t> p = pixels(kind, side);
        // Row y takes bytes y * side * 4 up to (y + 1) * side * 4: with side 256, row 1 is bytes
        // 1024 to 2047.
        for (std::uint32_t y = 0; y < side; ++y)
            spec.Rows.emplace_back(p.begin() + std::ptrdiff_t(std::size_t(y) * side * 4),
                                   p.begin() + std::ptrdiff_t(std::size_t(y + 1) * side * 4));
        bytes = imagetest::encodePng(spec);
    }
    return bytes;
}

// One driver serves the textures of all loader cases. It is built at the first call and held by a
// raw pointer that is not deleted here, so it outlives the textures made with it.
videotest::TestDriver* driver()
{
    static videotest::TestDriver* d = [] {
        auto* t = new videotest::TestDriver;
        t->grab();
        t->enableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
        return t;
    }();
    return d;
}

// The label naming the same-argument case name as a peer (kind "peer") or as
// a self-check's reference (kind "check").
std::string labelFor(const char* kind, const char* name, benchmark::State& state)
{
    // Arguments 0 and 256 with the peer BM_LibpngDecode give "peer=BM_LibpngDecode/0/256", the
    // form in which the library itself names that case.
    return std::string(kind) + "=" + name + "/" + std::to_string(state.range(0)) + "/" +
           std::to_string(state.range(1));
}

// Header, texture and data, as texture loading does it.
void loadTexture(IImageLoader& loader, const std::vector<std::uint8_t>& bytes)
{
    boost::intrusive_ptr<io::CMemoryReadFile> file(
        new io::CMemoryReadFile(bytes.data(), std::int32_t(bytes.size()), "bench", false));
    STextureDesc desc;
    // The header must come first: it fills desc, which shapes the texture and is then passed on to
    // loadData.
    if (!loader.loadHeader(file.get(), desc))
        return;
    boost::intrusive_ptr<ITexture> texture(new ITexture("bench", driver(), desc));
    benchmark::DoNotOptimize(loader.loadData(file.get(), desc, texture));
    benchmark::DoNotOptimize(texture->getData());
}

// A read cursor over bytes it does not own. Position is the next byte to hand out and stays at or
// below Size.
struct SMemory
{
    const std::uint8_t* Data;
    std::size_t Size, Position;
};

// The read callback must deliver exactly length bytes or not return. png_error does not return: it
// jumps back to the setjmp in decodeDirect. With Size 100 and Position 96, a request for 8 bytes
// fails and leaves the cursor where it was.
void readMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* m = static_cast<SMemory*>(png_get_io_ptr(png));
    if (m->Position + length > m->Size)
        png_error(png, "short");
    std::memcpy(out, m->Data + m->Position, length);
    m->Position += length;
}

// libpng alone: the same bytes decoded into one buffer.
bool decodeDirect(SMemory* m, std::uint8_t* out, png_bytepp rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // This has to stand before the calls that can fail, since they jump back here with a nonzero
    // result. Both pointers are set before it and left unchanged until the clean-up, so they are
    // still valid after a jump.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, m, readMemory);
    png_read_info(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // The caller must supply height * pitch bytes in out and one entry per row in rows. Four bytes
    // a pixel and side 256 give a pitch of 1024 and 262,144 bytes in all.
    const png_size_t pitch = png_get_rowbytes(png, info);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out + y * pitch;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The output buffer and row table are allocated once, outside the timing, while creating and
// destroying the libpng structures is timed with each decode.
void BM_LibpngDecode(benchmark::State& state)
{
    const std::uint32_t side = std::uint32_t(state.range(1));
    const std::vector<std::uint8_t>& bytes = pngFile(int(state.range(0)), side);
    std::vector<std::uint8_t> out(std::size_t(side) * side * 4);
    std::vector<png_bytep> rows(side);
    for (auto _ : state)
    {
        // A new cursor for each decode: a reused one would go on from where the last decode
        // stopped and miss the PNG signature.
        SMemory m{bytes.data(), bytes.size(), 0};
        benchmark::DoNotOptimize(decodeDirect(&m, out.data(), rows.data()));
    }
}

// The loader object is reused, but the file object and the texture are made anew in loadTexture,
// so their cost is part of the time.
void BM_PngLoaderTexture(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = pngFile(int(state.range(0)), std::uint32_t(state.range(1)));
    boost::intrusive_ptr<IImageLoader> loader(createImageLoaderPNG());
    for (auto _ : state)
        loadTexture(*loader, bytes);
    state.SetLabel(labelFor("peer", "BM_LibpngDecode", state));
}

// This road hands the file to loadImage in one call, with no texture and no driver involved.
void BM_PngLoaderImage(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = pngFile(int(state.range(0)), std::uint32_t(state.range(1)));
    boost::intrusive_ptr<IImageLoader> loader(createImageLoaderPNG());
    for (auto _ : state)
    {
        boost::intrusive_ptr<io::CMemoryReadFile> file(
            new io::CMemoryReadFile(bytes.data(), std::int32_t(bytes.size()), "bench", false));
        benchmark::DoNotOptimize(loader->loadImage(file.get()));
    }
    state.SetLabel(labelFor("peer", "BM_LibpngDecode", state));
}

// Container files holding the same RGBA pixels with their full mip chain.
std::vector<std::uint8_t> container(int format, int kind, std::uint32_t side)
{
    const std::vector<std::uint8_t> p = pixels(kind, side);
    std::size_t chain = 0;
    std::uint32_t levels = 0;
    // Counts the level before testing for the end, so the 1 x 1 level is included. Side 256 gives
    // 9 levels and 349,524 bytes. The side must be at least 1, as halving 0 would not reach 1.
    for (std::uint32_t s = side; ; s /= 2)
    {
        chain += std::size_t(s) * s * 4;
        ++levels;
        if (s == 1)
            break;
    }
    std::vector<std::uint8_t> data(chain);
    // Lower levels are not scaled images: the pixels simply start again. With side 256, byte
    // 262,144, the first of level 1, is p[0].
    for (std::size_t i = 0; i < chain; ++i)
        data[i] = p[i % p.size()];
    std::vector<std::uint8_t> file;
    // PVR counts the levels below the base, the other two formats count the base as well: side 256
    // is written as 8 here and as 9 for DDS and KTX.
    if (format == 0)
        file = imagetest::pvrFile({side, side, levels - 1, 18 | 0x100, 1, std::uint32_t(chain), 0});
    else if (format == 1)
    {
        imagetest::DDSSpec spec;
        spec.Width = spec.Height = side;
        spec.MipMapCount = levels;
        file = imagetest::ddsFile(spec);
    }
    else
    {
        imagetest::KTXSpec spec;
        spec.Width = spec.Height = side;
        spec.Levels = levels;
        spec.BytesPerPixel = 0;
        file = imagetest::ktxFile(spec);
        // Levels: an image size, then the level's bytes.
        std::size_t offset = 0;
        // The level sizes add up to chain, so the last insert ends exactly at the end of data.
        for (std::uint32_t l = 0, s = side; l < levels; ++l, s = s > 1 ? s / 2 : 1)
        {
            const std::uint32_t size = s * s * 4;
            imagetest::put32(file, file.size(), size);
            file.insert(file.end(), data.begin() + std::ptrdiff_t(offset), data.begin() + std::ptrdiff_t(offset + size));
            offset += size;
        }
        // The levels are already in the file between their sizes; going on to the shared insert
        // below would append them a second time.
        return file;
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The kind has no effect on a copy, but the case is still registered with it so that the loaders'
// labels name an existing case.
void BM_CopyPixels(benchmark::State& state)
{
    const std::uint32_t side = std::uint32_t(state.range(1));
    std::size_t chain = 0;
    for (std::uint32_t s = side; ; s /= 2)
    {
        chain += std::size_t(s) * s * 4;
        if (s == 1)
            break;
    }
    // Both vectors are written when constructed, so the first touch of their memory falls outside
    // the timing.
    std::vector<std::uint8_t> from(chain, 1), to(chain);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), chain);
        benchmark::DoNotOptimize(to.data());
    }
}

// Format chooses both the file layout and the loader, so the numbering here and in container must
// agree: 0 PVR, 1 DDS, otherwise KTX.
template <int Format>
void BM_ContainerLoader(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = container(Format, int(state.range(0)), std::uint32_t(state.range(1)));
    boost::intrusive_ptr<IImageLoader> loader(Format == 0 ? createImageLoaderPVR()
                                              : Format == 1 ? createImageLoaderDDS()
                                                            : createImageLoaderKTX());
    for (auto _ : state)
        loadTexture(*loader, bytes);
    state.SetLabel(labelFor("check", "BM_CopyPixels", state));
}

// Two kinds by three sides make six cases. The order matters: the cases read the kind from
// range(0) and the side from range(1).
void sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1})
        for (int side : {256, 1024, 2048})
            b->Args({kind, side});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LibpngDecode)->Apply(sizes);
BENCHMARK(BM_PngLoaderTexture)->Apply(sizes);
BENCHMARK(BM_PngLoaderImage)->Apply(sizes);
BENCHMARK(BM_CopyPixels)->Apply(sizes);
// Name replaces the template spelling in the report, giving for example "BM_PVRLoader/0/256".
BENCHMARK_TEMPLATE(BM_ContainerLoader, 0)->Name("BM_PVRLoader")->Apply(sizes);
BENCHMARK_TEMPLATE(BM_ContainerLoader, 1)->Name("BM_DDSLoader")->Apply(sizes);
BENCHMARK_TEMPLATE(BM_ContainerLoader, 2)->Name("BM_KTXLoader")->Apply(sizes);

} // namespace
