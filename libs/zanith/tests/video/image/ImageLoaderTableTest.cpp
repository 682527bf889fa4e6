/*
 * Runs the image loaders and writers through tables of file names and file contents and compares
 * which of them accept what. Each expected string holds one digit per loader or writer, in the
 * order loaders() or writers() returns them, so reordering either list means rewriting the strings
 * of its tables. The name tests need no file, while the content tests wrap short byte vectors in a
 * CountingReadFile. The remaining tests check that a refusal can happen without file access and
 * what the loaders report about their abilities.
 */
#include "ImageTestFiles.h"

#include "zanith/video/image/CImageLoaderBMP.h"
#include "zanith/video/image/CImageLoaderDDS.h"
#include "zanith/video/image/CImageLoaderJPG.h"
#include "zanith/video/image/CImageLoaderKTX.h"
#include "zanith/video/image/CImageLoaderPVR.h"
#include "zanith/video/image/CImageLoaderPng.h"
#include "zanith/video/image/CImageLoaderTGA.h"
#include "zanith/video/image/CImageWriterDDS.h"
#include "zanith/video/image/CImageWriterJPG.h"
#include "zanith/video/image/CImageWriterPNG.h"
#include "zanith/video/image/CImageWriterPVR.h"
#include "zanith/video/image/CImageWriterTGA.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using imagetest::CountingReadFile;

namespace {

using LoaderPtr = boost::intrusive_ptr<IImageLoader>;
using WriterPtr = boost::intrusive_ptr<IImageWriter>;

// In the order the texture manager registers them.
std::vector<LoaderPtr> loaders()
{
    // The position also counts outside the digit strings: the last test refers to the KTX loader
    // as index 2.
    return {createImageLoaderPVR(), createImageLoaderDDS(), createImageLoaderKTX(), createImageLoaderBMP(),
            createImageLoaderJPG(), createImageLoaderTGA(), createImageLoaderPNG()};
}

std::vector<WriterPtr> writers()
{
    return {createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG(), createImageWriterDDS(),
            createImageWriterPVR()};
}

// "dir.pvr/a.png" gives 1000001 because the PVR loader finds ".pvr" in the directory name, while
// PNG looks at the end of the name. PNG takes ".png" or ".PNG" there but not the mixed ".Png", and
// the PVR loader refuses "a.PVR".
TEST(ImageLoaderTable, ExtensionsAreSubstringsExceptForPNGAndTheJPEGWriter)
{
    // Answers of PVR, DDS, KTX, BMP, JPG, TGA, PNG.
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a.pvr", "1000000"},     {"a.dds", "0100000"},  {"a.ktx", "0010000"},      {"a.BMP", "0001000"},
        {"x.bmp.bak", "0001000"}, {"a.JPG", "0000100"},  {"a.jpeg", "0000000"},     {"a.TGA", "0000010"},
        {"a.png", "0000001"},     {"a.PNG", "0000001"},  {"x.PNG.bak", "0000000"},  {"a.Png", "0000000"},
        {"png", "0000000"},       {"a.PVR", "0000000"},  {"dir.pvr/a.png", "1000001"},
    };
    const std::vector<LoaderPtr> all = loaders();
    for (const Case& c : cases)
    {
        std::string answers;
        for (const LoaderPtr& l : all)
            answers += l->isALoadableFileExtension(c.name) ? '1' : '0';
        EXPECT_EQ(answers, c.expected) << c.name;
    }
    for (const LoaderPtr& l : all)
        EXPECT_FALSE(l->isALoadableFileExtension(nullptr));
}

// The writers' rules differ from the loaders'. The JPG writer takes "a.jpeg", which the JPG loader
// refuses, and wants the extension last, so "a.jpg.bak" fails. The PNG writer accepts "a.PNG.x",
// and the PVR writer accepts upper case.
TEST(ImageLoaderTable, WriterExtensions)
{
    // Answers of JPG, TGA, PNG, DDS, PVR.
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a.jpg", "10000"},  {"a.jpeg", "10000"}, {"a.JPG", "10000"},     {"a.JPEG", "10000"},
        {"a.jpg.bak", "00000"}, {"jpg", "00000"}, {"a.Jpg", "00000"},     {"a.tga", "01000"},
        {"a.TGA.x", "01000"}, {"a.PNG.x", "00100"}, {"a.dds", "00010"},   {"a.DDS", "00010"},
        {"a.pvr", "00001"},  {"a.PVR", "00001"},
    };
    const std::vector<WriterPtr> all = writers();
    for (const Case& c : cases)
    {
        std::string answers;
        for (const WriterPtr& w : all)
            answers += w->isAWriteableFileExtension(c.name) ? '1' : '0';
        EXPECT_EQ(answers, c.expected) << c.name;
    }
}

// A literal passed here becomes a std::string up to its first zero byte, so a sample with zeros
// inside has to be built in another way, as tgaWithFooter() does.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

std::vector<std::uint8_t> pvrHeader()
{
    // The smallest header the PVR loader accepts: 52 bytes, with that size in the first byte and
    // "PVR!" at offset 44.
    std::vector<std::uint8_t> h(52, 0);
    h[0] = 52;
    h[44] = 'P', h[45] = 'V', h[46] = 'R', h[47] = '!';
    return h;
}

std::vector<std::uint8_t> tgaWithFooter()
{
    std::vector<std::uint8_t> f(40, 7);
    // The footer is 8 + 17 + 1 = 26 bytes at the very end of the file, after 40 filler bytes that
    // carry no signature.
    const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    f.insert(f.end(), footer.begin(), footer.end());
    return f;
}

TEST(ImageLoaderTable, ContentTestsReadTheSignatures)
{
    const std::vector<std::uint8_t> ktx = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    const std::vector<std::uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0};
    std::vector<std::uint8_t> badPvr = pvrHeader();
    badPvr[0] = 44;
    std::vector<std::uint8_t> shortPvr = pvrHeader();
    // "PVR!" at offsets 44 to 47 survives the cut to 51 bytes, so this sample is refused for its
    // length alone.
    shortPvr.resize(51);
    std::vector<std::uint8_t> badTga = tgaWithFooter();
    // The last byte is the closing zero, so size - 2 is the full stop after "XFILE".
    badTga[badTga.size() - 2] = 'X';
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* expected; // PVR, DDS, KTX, BMP, JPG, TGA, PNG
        const char* what;
    } cases[] = {
        {pvrHeader(), "1000000", "PVR header"},
        {badPvr, "0000000", "PVR header of another size"},
        {shortPvr, "0000000", "PVR header cut short"},
        {bytesOf("DDS |"), "0100000", "DDS"},
        {ktx, "0010000", "KTX identifier"},
        {bytesOf("BMxx"), "0001000", "BMP"},
        {bytesOf("\xFF\xD8\xFF\xE0..JFIF\0"), "0000100", "JFIF"},
        {bytesOf("\xFF\xD8\xFF\xE0..FIFJ\0"), "0000100", "JFIF swapped"},
        {bytesOf("\xFF\xD8\xFF\xE1..Exif\0"), "0000000", "Exif"},
        {tgaWithFooter(), "0000010", "TGA footer"},
        {badTga, "0000000", "TGA footer misspelt"},
        {png, "0000001", "PNG signature"},
        {{}, "0000000", "empty"},
    };
    const std::vector<LoaderPtr> all = loaders();
    for (const Case& c : cases)
    {
        std::string answers;
        for (const LoaderPtr& l : all)
        {
            // A new file for each loader keeps the read position left by one from affecting the
            // answer of the next.
            boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(c.bytes));
            answers += l->isALoadableFileFormat(file.get()) ? '1' : '0';
        }
        EXPECT_EQ(answers, c.expected) << c.what;
    }
    for (const LoaderPtr& l : all)
        EXPECT_FALSE(l->isALoadableFileFormat(nullptr));
}

TEST(ImageLoaderTable, ShortJPEGFilesAreRefusedWithoutReading)
{
    // Five bytes end before offset 6, where the accepted JPEG samples above hold their JFIF mark.
    // With both counters still at zero, the refusal can only come from the file size.
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(bytesOf("JFIF!")));
    EXPECT_FALSE(boost::intrusive_ptr<IImageLoader>(createImageLoaderJPG())->isALoadableFileFormat(file.get()));
    EXPECT_EQ(file->reads, 0);
    EXPECT_EQ(file->seeks, 0);
}

TEST(ImageLoaderTable, EveryLoaderLoadsTexturesAndKTXNoImages)
{
    const std::vector<LoaderPtr> all = loaders();
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_TRUE(all[i]->supportsTextureLoading()) << i;
        EXPECT_EQ(all[i]->supportsImageLoading(), i != 2) << i;
        EXPECT_FALSE(all[i]->reservedQuery()) << i;
    }
    // The file carries the complete KTX identifier that the content test accepts, so the null
    // result is not due to an unrecognised file.
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(
        {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(boost::intrusive_ptr<IImageLoader>(createImageLoaderKTX())->loadImage(file.get()), nullptr);
}

} // namespace
