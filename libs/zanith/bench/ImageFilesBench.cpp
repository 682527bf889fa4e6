// Image files read through their loaders: the JPEG loader beside libjpeg
// decoding the same bytes straight into memory (a ratio), and the TGA and BMP
// loaders beside a copy of their pixel bytes, which reads no header (a
// self-check: both times, no ratio).

#include "ImageTestFiles.h"
#include "LibjpegDirect.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/CImageLoaderBMP.h"
#include "zanith/video/image/CImageLoaderJPG.h"
#include "zanith/video/image/CImageLoaderTGA.h"
#include "zanith/video/image/SJPEGDecoder.h"
#include "zanith/video/image/STGAFile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace zanith;

namespace {

using Bytes = std::vector<std::uint8_t>;
// The row length in bytes at three bytes a pixel, 3072, is a multiple of four, which the hand-made
// BMP below depends on.
constexpr std::uint32_t Side = 1024;

// Fills row y with three bytes a pixel, so out must hold 3 * Side bytes. The casts keep the low
// eight bits: at x = 300, y = 5 the bytes are 44, 5 and 41 (300 ^ 5 is 297).
bool gradient(void*, std::uint32_t y, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < Side; ++x) {
        out[3 * x] = static_cast<std::uint8_t>(x);
        out[3 * x + 1] = static_cast<std::uint8_t>(y);
        out[3 * x + 2] = static_cast<std::uint8_t>(x ^ y);
    }
    return true;
}

struct SFiles
{
    SFiles()
    {
        boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
        video::encodeJPEG(file.get(), Side, Side, 90, gradient, nullptr);
        jpeg = file->bytes;

        // Four bytes a pixel for the TGA, 4,194,304 in all. The BMP reuses the first three
        // quarters of them as its 24-bit pixels.
        Bytes pixels(std::size_t(Side) * Side * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7);
        boost::intrusive_ptr<imagetest::VectorWriteFile> tgaFile(new imagetest::VectorWriteFile());
        video::STGAFile::write(tgaFile.get(), Side, Side, pixels.data(), video::EPF_B8G8R8A8, 0);
        tga = tgaFile->bytes;

        // 14 bytes of file header and 40 of info header. Fields not set below stay zero, among
        // them the compression field, where zero means plain pixels.
        bmp.assign(54, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        // Pairs of byte offset and value: where the pixels start, info header size, width, height,
        // then one plane and 24 bits a pixel packed into a single word. Each is copied in the
        // machine's byte order, so the header is right only on a little-endian one.
        const std::uint32_t fields[][2] = {{10, 54}, {14, 40}, {18, Side}, {22, Side}, {26, 1 | (24 << 16)}};
        for (const auto& f : fields)
            std::memcpy(bmp.data() + f[0], &f[1], 4);
        // BMP rows are padded to a multiple of four bytes; at 3072 bytes a row none is needed, so
        // the pixels go in unbroken.
        bmp.insert(bmp.end(), pixels.begin(), pixels.begin() + std::size_t(Side) * Side * 3);
    }
    Bytes jpeg, tga, bmp;
};

// Built on the first call and then shared. The cases call it ahead of their timed loops, so
// encoding is never measured.
SFiles& files()
{
    static SFiles instance;
    return instance;
}

void BM_JPEGLoader(benchmark::State& state)
{
    const Bytes& jpeg = files().jpeg;
    boost::intrusive_ptr<video::IImageLoader> loader(video::createImageLoaderJPG());
    for (auto _ : state) {
        // A new file object each pass, so that reading does not carry on from where the last pass
        // stopped.
        boost::intrusive_ptr<io::CMemoryReadFile> file(
            new io::CMemoryReadFile(jpeg.data(), static_cast<std::int32_t>(jpeg.size()), "bench.jpg", false));
        boost::intrusive_ptr<video::CImage> image(loader->loadImage(file.get()));
        benchmark::DoNotOptimize(image.get());
    }
    state.SetLabel("peer=BM_LibjpegDecode");
}
BENCHMARK(BM_JPEGLoader)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode(benchmark::State& state)
{
    const Bytes& jpeg = files().jpeg;
    // Allocated once, outside the timed loop, and overwritten by each decode.
    Bytes pixels(std::size_t(Side) * Side * 3);
    for (auto _ : state) {
        bench::decodeWithLibjpeg(jpeg, pixels.data(), std::size_t(Side) * 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void loadImage(benchmark::State& state, video::IImageLoader* created, const Bytes& bytes, const char* name)
{
    boost::intrusive_ptr<video::IImageLoader> loader(created);
    for (auto _ : state) {
        boost::intrusive_ptr<io::CMemoryReadFile> file(
            new io::CMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false));
        boost::intrusive_ptr<video::CImage> image(loader->loadImage(file.get()));
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The range from offset to offset + size must lie within bytes; nothing here checks it.
void copyPixels(benchmark::State& state, const Bytes& bytes, std::size_t offset, std::size_t size)
{
    for (auto _ : state) {
        // Made anew each pass, so its allocation and zero fill are timed with the copy.
        Bytes copy(size);
        std::memcpy(copy.data(), bytes.data() + offset, size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // Counts the whole file, header included, as loadImage does, so that both rates rest on the
    // same number of bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_TGALoader(benchmark::State& state)
{
    loadImage(state, video::createImageLoaderTGA(), files().tga, "bench.tga");
    state.SetLabel("check=BM_TGACopy");
}
BENCHMARK(BM_TGALoader)->Unit(benchmark::kMillisecond);

// The pixels are taken to start right after the 18-byte TGA header.
void BM_TGACopy(benchmark::State& state) { copyPixels(state, files().tga, 18, std::size_t(Side) * Side * 4); }
BENCHMARK(BM_TGACopy)->Unit(benchmark::kMillisecond);

void BM_BMPLoader(benchmark::State& state)
{
    loadImage(state, video::createImageLoaderBMP(), files().bmp, "bench.bmp");
    state.SetLabel("check=BM_BMPCopy");
}
BENCHMARK(BM_BMPLoader)->Unit(benchmark::kMillisecond);

void BM_BMPCopy(benchmark::State& state) { copyPixels(state, files().bmp, 54, std::size_t(Side) * Side * 3); }
BENCHMARK(BM_BMPCopy)->Unit(benchmark::kMillisecond);

} // namespace
