// The texture manager's road from files to textures: lookup by file name,
// loader choice, the split and multi-texture zip containers, creation from a
// file's header, reopening a texture's recorded source and reloading into the
// same texture objects.

#include "zanith/video/texture/CTextureManager.h"

#include "brum/Fs.h"
#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io2/CZipReader.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/IImageLoader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/textureHeaderDefaults.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zanith {
namespace video {

boost::intrusive_ptr<ITexture> genericAlphaTexture;

namespace {

// A text shorter than the prefix doesn't match, because compare clamps the range to the text's
// length: "rg" against "rgb" gives a nonzero result. The test is case-sensitive.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A member of a texture container: its file, the offset of its data in the
// container and its name as stored.
struct SMember
{
    // For a texture that isn't in a container, loadTexture puts the plain file itself here and
    // leaves Name empty. That emptiness later decides whether a member name is recorded as part of
    // the source.
    io::IReadFilePtr File;
    std::uint32_t Offset = 0;
    std::string Name;
};

// Returns false for a negative index, which is how findFile reports a miss, and when the member
// can't be opened. File may already be overwritten on failure, so a caller must go by the result
// and not by the member's content.
bool openMember(io2::CZipReader& zip, std::int32_t index, SMember& member)
{
    if (index < 0)
        return false;
    // Opening has to come before the offset is read below.
    member.File = zip.openFileByIndex(std::uint32_t(index));
    const io2::SZipEntry* entry = zip.getFileEntry(std::uint32_t(index));
    if (!member.File || !entry)
        return false;
    // The entry knows its data offset once it was opened.
    member.Offset = entry->dataOffset;
    member.Name = entry->storedName;
    return true;
}

// The archive's members in the order they are stored (the reader keeps them
// sorted by name).
std::vector<std::uint32_t> storedOrder(const io2::CZipReader& zip)
{
    std::vector<std::uint32_t> order;
    for (std::int32_t i = 0; i < zip.getFileCount(); ++i)
        order.push_back(std::uint32_t(i));
    // Members already located sort by data offset, the others by header offset. Both kinds can be
    // mixed because a member's data follows its own header and precedes the next one: data at 40
    // still sorts before a header at 140.
    const auto position = [&zip](std::uint32_t i) {
        const io2::SZipEntry* e = zip.getFileEntry(i);
        return e->located ? e->dataOffset : e->headerOffset;
    };
    // Stable, so members with equal positions stay in the reader's name order and the result is
    // repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return position(a) < position(b); });
    return order;
}

} // namespace

// Gives null for a missing name, a missing driver or file system, and a refused name. The other
// methods here that take a file name open it through this one, so the check below covers them too.
io::IReadFilePtr CTextureManager::openFile(const char* fileName) const
{
    io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
    if (!fileName || !fileSystem)
        return nullptr;
    // Texture names come from content: they stay inside the data folders and archives.
    if (!brum::fs::StaysInsideFolder(fileName)) {
        os::Printer::log("Texture file name outside the data folders refused", fileName, 3);
        return nullptr;
    }
    return fileSystem->createAndOpenFile(fileName);
}

// Turns a file name into the key under which a texture is looked up. The opened-name option is
// tested first and wins over the absolute-path option; with neither, or when the file or file
// system is missing, the name stays as given.
std::string CTextureManager::normalizeTextureName(const char* fileName)
{
    if (!fileName)
        return std::string();
    if (m_options & ETMF_OPENED_FILE_NAMES) {
        // The file is opened only to learn the name the file system gives it, so this option costs
        // an open on each lookup without an explicit name.
        io::IReadFilePtr file = openFile(fileName);
        return file ? std::string(file->getFileName()) : std::string(fileName);
    }
    if (m_options & ETMF_ABSOLUTE_PATH_NAMES) {
        io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
        if (fileSystem)
            return fileSystem->getAbsolutePath(fileName);
    }
    return fileName;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* fileName, const char* name)
{
    // An explicit name is used as it is, without normalising. The same file requested under two
    // names therefore gets two lookups and can become two textures.
    const std::string key = name ? std::string(name) : normalizeTextureName(fileName);
    if (ITexture* texture = m_textures.peek(getTextureId(key.c_str())))
        return texture;
    io::IReadFilePtr file = openFile(fileName);
    if (!file) {
        os::Printer::log("Could not find texture file", fileName ? fileName : "", 3);
        return nullptr;
    }
    // Null pointers tell loadTexture to create new objects. They have to be variables because the
    // parameters are non-const references; reloadTexture passes real textures in the same places.
    boost::intrusive_ptr<ITexture> none, noAlpha;
    return loadTexture(file.get(), key, none, noAlpha);
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const io::IReadFilePtr& file, const char* name)
{
    if (!file)
        return nullptr;
    // Same lookup as for a file name, but the caller's open file is loaded directly and is
    // reopened only if the opened-name option needs its name.
    const std::string key = name ? std::string(name) : normalizeTextureName(file->getFileName());
    if (ITexture* texture = m_textures.peek(getTextureId(key.c_str())))
        return texture;
    boost::intrusive_ptr<ITexture> none, noAlpha;
    return loadTexture(file.get(), key, none, noAlpha);
}

// Two passes over the loaders: first by content, then by file extension. Within a pass the first
// match in m_loaders wins, so the order of registration matters when two loaders accept the same
// file. The returned pointer isn't counted; m_loaders keeps the object alive.
IImageLoader* CTextureManager::findImageLoader(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    // Content decides before the name; each test starts where the file stood.
    const std::int32_t position = file->getPos();
    for (const boost::intrusive_ptr<IImageLoader>& loader : m_loaders) {
        const bool recognised = loader->isALoadableFileFormat(file);
        // Put back after a match as well, so the chosen loader starts reading from the same place
        // as the test did.
        file->seek(position);
        if (recognised)
            return loader.get();
    }
    for (const boost::intrusive_ptr<IImageLoader>& loader : m_loaders)
        if (loader->isALoadableFileExtension(file->getFileName()))
            return loader.get();
    return nullptr;
}

// Counted form of the lookup, for callers such as the background task that hold on to the loader.
// A null file gives a null loader.
boost::intrusive_ptr<IImageLoader> CTextureManager::getImageLoader(const io::IReadFilePtr& file) const
{
    return findImageLoader(file.get());
}

// Finds the colour part, and the alpha part if there is one, then creates and registers each.
// Non-null existing and existingAlpha are refilled in place instead of new objects being made. A
// failure in the colour part gives null; a failure in the alpha part still returns the colour
// texture.
boost::intrusive_ptr<ITexture> CTextureManager::loadTexture(io::IReadFile* file, const std::string& name,
                                                            boost::intrusive_ptr<ITexture>& existing,
                                                            boost::intrusive_ptr<ITexture>& existingAlpha)
{
    if (!file)
        return nullptr;
    // Wraps the caller's raw pointer in a counted one, so that the zip reader and the members can
    // share the file with the caller.
    const io::IReadFilePtr container(file);
    const char* fileName = file->getFileName();
    const std::string containerName = fileName ? fileName : "";
    SMember colour, alpha;
    colour.File = container;
    colour.Offset = std::uint32_t(std::max(file->getPos(), 0));
    std::uint32_t channel = 0;
    bool split = false;

    // Containers are looked into only under this option. A member named SPLIT marks a colour and
    // alpha pair; otherwise MULTI marks a set of textures, from which one is picked by name.
    if ((m_options & ETMF_SPLIT_ARCHIVES) && io2::isZipFile(file)) {
        boost::intrusive_ptr<io2::CZipReader> zip(new io2::CZipReader(container, true, true, 0));
        const std::int32_t splitIndex = zip->findFile("SPLIT");
        if (splitIndex >= 0) {
            const io2::SZipEntry* entry = zip->getFileEntry(std::uint32_t(splitIndex));
            io::IReadFilePtr splitFile = zip->openFileByIndex(std::uint32_t(splitIndex));
            // SPLIT must hold exactly four bytes. The entry's header, the opened file and the read
            // are each checked, so a short or oversized member is refused instead of giving a
            // half-filled channel.
            std::uint8_t bytes[4] = {};
            if (!splitFile || entry->header.uncompressedSize != 4 || splitFile->getSize() != 4
                || splitFile->read(bytes, 4) != 4) {
                os::Printer::logf(3, "loading %s: corrupt SPLIT file", name.c_str());
                return nullptr;
            }
            // The channel is stored in the machine's (little-endian) order; compared unsigned.
            std::memcpy(&channel, bytes, 4);
            // Only 0 to 3 pass. Bytes 02 00 00 00 give channel 2, while FF FF FF FF gives
            // 4294967295, which is refused here and shows up as -1 in the log because of the cast.
            if (channel >= 4u) {
                os::Printer::logf(3, "loading %s: invalid alpha channel: %d", name.c_str(), static_cast<int>(channel));
                return nullptr;
            }
            bool haveColour = false, haveAlpha = false;
            // The first "rgb" member and the first "alpha" member in stored order are taken. If
            // one fails to open, its flag stays false and a later member with the same prefix gets
            // a try.
            for (std::uint32_t i : storedOrder(*zip)) {
                const std::string& member = zip->getFileEntry(i)->lookupName;
                if (!haveColour && startsWith(member, "rgb"))
                    haveColour = openMember(*zip, std::int32_t(i), colour);
                else if (!haveAlpha && startsWith(member, "alpha"))
                    haveAlpha = openMember(*zip, std::int32_t(i), alpha);
            }
            if (!haveColour || !haveAlpha) {
                os::Printer::logf(3, "loading %s: incomplete split texture (no %s)", name.c_str(),
                                  haveColour ? "alpha" : haveAlpha ? "rgb" : "rgb and no alpha");
                return nullptr;
            }
            split = true;
        } else if (zip->findFile("MULTI") >= 0) {
            // The wanted member bears the container's own file name. If there is none, colour
            // still refers to the container itself and the load goes on with that.
            const std::int32_t index = zip->findFile(containerName.c_str());
            if (index >= 0 && !openMember(*zip, index, colour)) {
                os::Printer::logf(3, "Could not load texture: %s%s%s", containerName.c_str(), "", "");
                return nullptr;
            }
        }
    }

    // Null for a plain file. A recorded member name makes openTextureSource go through the zip
    // reader, so it must be passed only for a real member.
    const char* colourMember = colour.Name.empty() ? nullptr : colour.Name.c_str();
    std::uint32_t format = 0, layout = 0;
    boost::intrusive_ptr<ITexture> texture = createTextureFromFile(
        colour.File.get(), containerName.c_str(), colour.Offset, name.c_str(), format, layout, existing, colourMember);
    const char* separator = split ? "/" : "";
    const char* shownMember = split ? colour.Name.c_str() : "";
    if (!texture) {
        os::Printer::logf(3, "Could not load texture: %s%s%s", containerName.c_str(), separator, shownMember);
        return nullptr;
    }
    os::Printer::logf(1, "Loaded texture: %s%s%s", containerName.c_str(), separator, shownMember);
    // The format and layout recorded are those of the source, filled in by createTextureFromFile,
    // and not those the texture ended up with.
    registerTexture(texture, format, layout, containerName.c_str(), existing);

    if (!split) {
        if (genericAlphaTexture)
            texture->setAlphaTexture(genericAlphaTexture, 0);
        return texture;
    }
    // The suffix ties the pair together: "tree" gets "tree-alpha". reloadTexture relies on the
    // same ending to find one part from the other, so both places must change together.
    const std::string alphaName = name + "-alpha";
    if (!existingAlpha && getTextureId(alphaName.c_str()) != TextureCollection::InvalidId)
        return texture;
    boost::intrusive_ptr<ITexture> alphaTexture =
        createTextureFromFile(alpha.File.get(), containerName.c_str(), alpha.Offset, alphaName.c_str(), format, layout,
                              existingAlpha, alpha.Name.c_str());
    if (alphaTexture) {
        os::Printer::logf(1, "Loaded texture: %s/%s", containerName.c_str(), alpha.Name.c_str());
        registerTexture(alphaTexture, format, layout, containerName.c_str(), existingAlpha);
        // The channel read from SPLIT says which channel of the alpha texture is attached.
        texture->setAlphaTexture(alphaTexture, channel);
    } else {
        os::Printer::logf(3, "Could not load texture: %s/%s", containerName.c_str(), alpha.Name.c_str());
    }
    return texture;
}

// Takes one of two roads. A loader that can only decode images gives a finished texture at once;
// the others give a texture built from the header, whose data is loaded now or left for later. The
// two source values are written only on success, so after a failure they keep what the caller put
// in.
boost::intrusive_ptr<ITexture> CTextureManager::createTextureFromFile(io::IReadFile* file, const char* sourceFileName,
                                                                      std::uint32_t sourceOffset, const char* name,
                                                                      std::uint32_t& sourcePixelFormat,
                                                                      std::uint32_t& sourceLayout,
                                                                      boost::intrusive_ptr<ITexture>& existing,
                                                                      const char* sourceMember)
{
    if (!file || !m_driver)
        return nullptr;
    IImageLoader* loader = findImageLoader(file);
    if (!loader) {
        os::Printer::logf(3, "loading %s: no available loader", file->getFileName());
        return nullptr;
    }
    if (!loader->supportsTextureLoading() && loader->supportsImageLoading()) {
        boost::intrusive_ptr<CImage> image = loader->loadImage(file);
        if (!image)
            return nullptr;
        boost::intrusive_ptr<ITexture> texture = createTextureFromImage(name, image, 0, existing);
        if (!texture)
            return nullptr;
        // The image has already supplied all the data. Marked resident, the texture is returned as
        // it is by getTextureForBinding, with no background load queued for it.
        texture->getState().ResidentTime = os::Timer::TickCount;
        texture->getState().Flags |= ITexture::ETF_RESIDENT;
        sourcePixelFormat = image->getPixelFormat();
        // PVRTC formats are reported as swizzled and all others as linear, since a decoded image
        // brings no layout from a header.
        sourceLayout = sourcePixelFormat >= EPF_COMPRESSED_RGB_PVRTC_2BPP
                           && sourcePixelFormat <= EPF_COMPRESSED_RGBA_PVRTCII_4BPP
                         ? ETL_SWIZZLED
                         : ETL_LINEAR;
        return texture;
    }

    STextureDesc desc = defaultHeaderDescription();
    if (!loader->loadHeader(file, desc)) {
        os::Printer::logf(3, "loading %s: corrupt header", file->getFileName());
        return nullptr;
    }
    const std::uint32_t headerFormat = desc.PixelFormat, headerLayout = desc.Layout;
    // Mipmaps from the file are used only if the file has them and the option allows them. A
    // driver that makes its own mipmaps gets the flag set in either case, while fileMips still
    // tells whether the file's levels count.
    const bool fileMips = desc.HasMipmaps && (m_options & ETMF_FILE_MIPMAPS);
    desc.HasMipmaps = (m_driver->getFeatures() & IVideoDriver::EVDF_AUTOMATIC_MIPMAPS) ? true : fileMips;

    boost::intrusive_ptr<ITexture> texture;
    if (existing) {
        // Resetting keeps the object itself, so pointers held elsewhere see the reloaded texture.
        if (!m_driver->resetTexture(existing.get(), desc))
            return nullptr;
        texture = existing;
    } else {
        texture = m_driver->createTextureChecked(name, desc);
        if (!texture)
            return nullptr;
    }
    texture->setClientData(nullptr, true, !fileMips);
    // Deferred loading only notes where the data lies and sets the reload bit, which
    // loadTextureData clears when it takes up the load.
    if (m_options & ETMF_DEFERRED_LOADING) {
        texture->setSourceInfo(sourceFileName, sourceOffset, std::uint32_t(std::max(file->getSize(), 0)),
                               sourceMember);
        texture->getState().DirtyMask |= ITexture::ETD_RELOAD;
    } else {
        // loadTextureData needs a counted pointer it can assign to. The extra reference also keeps
        // the caller's file alive when this one goes out of scope.
        io::IReadFilePtr held(file);
        if (!loadTextureData(texture, held, sourceFileName, sourceOffset, sourceMember))
            return nullptr;
    }
    sourcePixelFormat = headerFormat;
    sourceLayout = headerLayout;
    return texture;
}

// Rebuilds a readable file from what setSourceInfo recorded: a zip member by name, the whole file
// when the offset is zero, or a window into it that starts at the offset.
io::IReadFilePtr CTextureManager::openTextureSource(const boost::intrusive_ptr<ITexture>& texture)
{
    if (!texture)
        return nullptr;
    const STextureState& state = texture->getState();
    io::IReadFilePtr file = openFile(state.SourceFileName.c_str());
    if (!file)
        return nullptr;
    if (!state.SourceMember.empty()) {
        // Through the archive reader: a deflated member is inflated again
        // instead of its compressed bytes being read as the texture file.
        boost::intrusive_ptr<io2::CZipReader> zip(new io2::CZipReader(file, true, true, 0));
        io::IReadFilePtr member = zip->createAndOpenFile(state.SourceMember.c_str());
        // Named after the texture, so that log lines show it and the extension pass of
        // findImageLoader tests the texture's name and not the member's.
        if (member)
            member->setFileName(texture->getName());
        return member;
    }
    if (std::int32_t(state.SourceOffset) <= 0)
        return file;
    // Worked out in 64 bits so that an offset past the end turns negative instead of wrapping:
    // size 100 and offset 150 give -50, and the source is refused.
    const std::int64_t left = std::int64_t(file->getSize()) - std::int64_t(state.SourceOffset);
    if (left < 0 || !file->seek(std::int32_t(state.SourceOffset)))
        return nullptr;
    // The recorded size can exceed what follows the offset, because it may be the size of the
    // whole file. With 1000 bytes, offset 200 and recorded size 1000, the window is 800 bytes.
    const std::int32_t size = std::int32_t(std::min<std::int64_t>(left, state.SourceSize));
    return new io::CLimitReadFile(file, size, texture->getName());
}

// The direct road: reads the recorded source into the texture on the calling thread. It chooses no
// policy, builds no companion and neither binds the texture nor marks it resident, so those steps
// are the caller's concern.
bool CTextureManager::loadTextureDataNow(const boost::intrusive_ptr<ITexture>& texture)
{
    io::IReadFilePtr file = openTextureSource(texture);
    if (!file)
        return false;
    IImageLoader* loader = findImageLoader(file.get());
    if (!loader) {
        os::Printer::logf(3, "loading %s: no available loader", file->getFileName());
        return false;
    }
    STextureDesc desc = defaultHeaderDescription();
    if (!loader->loadHeader(file.get(), desc)) {
        os::Printer::logf(3, "loading %s: corrupt header", file->getFileName());
        return false;
    }
    if (!loader->loadData(file.get(), desc, texture)) {
        os::Printer::logf(3, "loading %s: failed to load data", file->getFileName());
        return false;
    }
    return true;
}

// Accepts either part of a split texture and reloads both from fileName into the same objects. A
// texture without a matching alpha part is reloaded alone.
bool CTextureManager::reloadTexture(boost::intrusive_ptr<ITexture>& texture, const char* fileName)
{
    if (!texture)
        return false;
    const std::string name = texture->getName();
    static const std::string suffix = "-alpha";
    boost::intrusive_ptr<ITexture> colour = texture, alpha;
    std::string colourName = name;
    // The name must be longer than the suffix, so a texture called just "-alpha" counts as an
    // ordinary one. "tree-alpha" has 10 characters and the suffix 6, which leaves "tree" as the
    // colour name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        // The alpha part of a split texture: both parts are reloaded, and the
        // caller's pointer moves to the colour texture.
        alpha = texture;
        colourName = name.substr(0, name.size() - suffix.size());
        colour = m_textures.peek(getTextureId(colourName.c_str()));
        texture = colour;
    } else {
        const boost::intrusive_ptr<ITexture> attached = colour->getState().AlphaTexture;
        // Only an alpha texture that bears this texture's name counts as its own part. A shared
        // one, such as genericAlphaTexture, has another name and isn't unbound or reloaded here.
        if (attached && name + suffix == attached->getName()) {
            alpha = attached;
            // Detached for now; loadTexture attaches it again with the channel found in the new
            // file. The local pointer keeps it alive in between.
            colour->setAlphaTexture(nullptr, 0);
        }
    }
    if (colour)
        unbindTexture(colour, false);
    if (alpha)
        unbindTexture(alpha, false);
    io::IReadFilePtr file = openFile(fileName);
    if (!file)
        return false;
    return loadTexture(file.get(), colourName, colour, alpha) != nullptr;
}

// Decodes to an image without creating or registering a texture. A null file is covered, since
// findImageLoader then returns null.
boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(const io::IReadFilePtr& file)
{
    IImageLoader* loader = findImageLoader(file.get());
    if (!loader || !loader->supportsImageLoading())
        return nullptr;
    return loader->loadImage(file.get());
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(const char* fileName)
{
    io::IReadFilePtr file = openFile(fileName);
    if (!file) {
        os::Printer::log("Could not open file of image", fileName ? fileName : "", 2);
        return nullptr;
    }
    return createImageFromFile(file);
}

} // namespace video
} // namespace zanith
