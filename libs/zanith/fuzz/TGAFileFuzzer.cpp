// TGA files from raw bytes: header, the texture pixels and the image pixels;
// decoded images are written back.

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/STGAFile.h"

#include "MemoryWriteFile.h"

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::CMemoryReadFile> file(
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.tga", false));
    video::STGAFile tga;
    if (!tga.readHeader(file.get()))
        return 0;
    video::SDecodedPixels out;
    tga.decodeForTexture(file.get(), out);
    if (tga.decodeForImage(file.get(), out)) {
        boost::intrusive_ptr<test::MemoryWriteFile> written(new test::MemoryWriteFile());
        video::STGAFile::write(written.get(), tga.Width, tga.Height, out.Data.data(), out.Format, out.Pitch);
    }
    return 0;
}
