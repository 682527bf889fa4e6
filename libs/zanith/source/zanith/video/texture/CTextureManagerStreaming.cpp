// How a texture created from a file's header gets its data under its policy:
// at once, through a reduced companion and a background task, or at its first
// bind; and the binds that follow a load.

#include "zanith/video/texture/CTextureManager.h"

#include "brum/Task.h"
#include "brum/TaskDirector.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "brum/Thread.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/image/IImageLoader.h"
#include "zanith/video/texture/ITexturePolicy.h"
#include "zanith/video/texture/ITexturePolicySelector.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/textureHeaderDefaults.h"

#include <algorithm>

namespace zanith {
namespace video {

namespace {

// floor(log2 v), -1 for 0, as an unsigned number.
std::uint32_t streamingFloorLog2(std::uint32_t v)
{
    // Starts at the unsigned form of -1, so the first increment wraps to 0. For 5 the loop runs
    // three times (5, 2, 1) and ends at 2; for 0 it doesn't run and 0xFFFFFFFF is returned.
    std::uint32_t result = 0xFFFFFFFFu;
    while (v)
        v >>= 1, ++result;
    return result;
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so such shifts are answered with 0
// here.
std::uint32_t shiftDown(std::uint32_t v, std::uint32_t by) { return by >= 32 ? 0 : v >> by; }

// Clearing the lowest set bit must leave nothing: 8 & 7 is 0, but 12 & 11 is 8. Zero is ruled out
// separately, as it would pass the bit test.
bool textureManagerStreamingIsPowerOfTwo(std::uint32_t v) { return v && !(v & (v - 1)); }

// The flag is what getTextureForBinding tests to hand out the texture itself instead of its
// companion.
void markResident(ITexture* texture)
{
    texture->getState().ResidentTime = os::Timer::TickCount;
    texture->getState().Flags |= ITexture::ETF_RESIDENT;
}

void clearLoadPending(ITexture* texture)
{
    texture->getState().DirtyMask &= std::uint16_t(~ITexture::ETD_LOAD_PENDING);
}

// With no worker threads, loadTextureData doesn't take the streaming road, because a queued load
// would have nobody to run it.
std::uint32_t workerCount()
{
    return brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance.m_Count;
}

// The background load of a texture's full data.
struct SImageLoaderTask
{
    // File and Loader may be null: getTextureForBinding queues a load without them, and the task
    // then finds both from the texture's recorded source. Texture is counted, so it outlives its
    // wait in the queue.
    boost::intrusive_ptr<io::IReadFile> File;
    boost::intrusive_ptr<IImageLoader> Loader;
    boost::intrusive_ptr<ITexture> Texture;
    // Both options are copied from the manager when the task is made, so a later change of options
    // doesn't affect a task already queued.
    bool DiscardClientData;
    bool BindOnLoad;

    // Claims room in the policy's budget first, then opens, reads the header, loads the data and
    // perhaps binds. The early exits clear the pending bit; without that, getTextureForBinding
    // would never queue the texture again.
    void operator()() const
    {
        ITexture* texture = Texture.get();
        STextureState& state = texture->getState();
        ITexturePolicy* policy = texture->getPolicy();
        IVideoDriver* driver = texture->getDriver();
        CTextureManager* manager = driver ? driver->getTextureManager() : nullptr;
        if (!policy || !manager) {
            clearLoadPending(texture);
            return;
        }
        const char* sourceName = state.SourceFileName.c_str();
        // Room is made before the texture is counted. If either step refuses, the texture isn't in
        // the budget, so only the pending bit needs undoing.
        if (!policy->makeRoom(texture->getDataSize()) || !policy->addResidentTexture(texture)) {
            os::Printer::logf(0, "- TASK: not enough memory to load texture: %s", sourceName);
            clearLoadPending(texture);
            return;
        }
        // From here the texture is counted: every failure takes it out of the
        // budget again, so that the next bind can try again.
        const auto fail = [&] {
            policy->removeResidentTexture(texture);
            clearLoadPending(texture);
        };
        boost::intrusive_ptr<io::IReadFile> file = File ? File : manager->openTextureSource(Texture);
        boost::intrusive_ptr<IImageLoader> loader = Loader ? Loader : manager->getImageLoader(file);
        if (!file || !loader) {
            fail();
            return;
        }
        // loadData wants the description of the file as it stands, so the header is read here and
        // not taken from the texture, whose size may have been reduced.
        STextureDesc desc = defaultHeaderDescription();
        if (!loader->loadHeader(file.get(), desc)) {
            os::Printer::logf(3, "loading %s: corrupt header", file->getFileName());
            fail();
            return;
        }
        os::Printer::logf(0, "- TASK: loading texture: %s", file->getFileName());
        if (!loader->loadData(file.get(), desc, Texture)) {
            // Whatever the client data holds now is not the texture: nothing is bound.
            os::Printer::logf(3, "loading %s: failed to load data", file->getFileName());
            fail();
            return;
        }
        // A texture already bound is bound again only if it holds client data marked as changed.
        // One not yet bound is bound only if the manager binds on load.
        const bool bound = state.Flags & ITexture::ETF_BOUND;
        if ((bound && state.ClientData && (state.DirtyMask & ITexture::ETD_DATA)) || (!bound && BindOnLoad))
            texture->bind(DiscardClientData ? 5 : 4, 0);
    }
};

} // namespace

// Shrinks the description to its lowest keptLevels mipmap levels and returns how many are really
// kept. For 256x64x1 the total is 9; keeping 7 drops 2 and gives 64x16x1.
std::uint32_t reduceTextureDescLevels(STextureDesc& desc, std::uint32_t keptLevels)
{
    const std::uint32_t total = std::max({streamingFloorLog2(desc.Width), streamingFloorLog2(desc.Height), streamingFloorLog2(desc.Depth)})
        + 1;
    std::uint32_t drop = keptLevels < total ? total - keptLevels : 0;
    // The format table is indexed only for formats below EPF_UNKNOWN; others are treated as having
    // blocks of one pixel.
    const bool known = desc.PixelFormat < EPF_UNKNOWN;
    const pixel_format::SPixelFormatDesc* format = known ? &pixel_format::detail::PFDTable[desc.PixelFormat] : nullptr;
    const std::uint32_t blockWidth = format ? format->BlockWidth : 1, blockHeight = format ? format->BlockHeight : 1,
                        blockDepth = format ? format->BlockDepth : 1;
    std::uint32_t w, h, d;
    // Gives levels back until the size holds at least one whole block. A 16x16 texture with 4x4
    // blocks and one kept level starts at drop 4 (1x1), passes 2x2 and stops at drop 2 with 4x4,
    // so 3 levels are kept. A drop of 0 also ends the loop, for textures smaller than a block.
    for (;;) {
        w = std::max(shiftDown(desc.Width, drop), 1u);
        h = std::max(shiftDown(desc.Height, drop), 1u);
        d = std::max(shiftDown(desc.Depth, drop), 1u);
        if ((w >= blockWidth && h >= blockHeight && d >= blockDepth) || drop == 0)
            break;
        --drop;
    }
    desc.Width = w;
    desc.Height = h;
    desc.Depth = d;
    return total - drop;
}

// Starts the full load of a texture. file and loader may be null, in which case the task looks
// them up itself.
void CTextureManager::pushLoadTask(ITexture* texture, const io::IReadFilePtr& file,
                                   const boost::intrusive_ptr<IImageLoader>& loader)
{
    os::Printer::logf(0, "- TASK: creating loading task for texture: %s", texture->getState().SourceFileName.c_str());
    // Set before the task exists: one background load per texture.
    texture->getState().DirtyMask |= ITexture::ETD_LOAD_PENDING;
    SImageLoaderTask body{file, loader, texture, !(m_options & ETMF_KEEP_CLIENT_DATA),
                          (m_options & ETMF_BIND_ON_LOAD) != 0};
    brum::TaskManager& queue = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    // Off the main thread, or when the queue runs in place, the load happens inside this call.
    // Callers must therefore be ready for the texture's state to have changed on return.
    if (!brum::IsMainThread() || queue.m_RunInPlace) {
        body();
        return;
    }
    queue.PushTask(new brum::Task(new brum::task_detail::TRunnable<SImageLoaderTask>(std::move(body)), true));
}

// Creates the smaller texture that is shown until the full data is there, records it in the
// texture's state and fills it. The texture must already have a policy, since the policy sets the
// number of levels.
boost::intrusive_ptr<ITexture> CTextureManager::buildCompanion(ITexture* texture, io::IReadFile* file,
                                                               IImageLoader* loader, const STextureDesc& header,
                                                               const char* name)
{
    boost::intrusive_ptr<ITexture> held(texture);
    STextureDesc reduced = header;
    reduceTextureDescLevels(reduced, texture->getPolicy()->getReducedLevelCount(held));
    boost::intrusive_ptr<ITexture> companion = m_driver->createTextureChecked(name, reduced);
    texture->getState().Companion = companion;
    // The loader gets the file's own header and not the reduced one: it must parse the file as
    // stored, while the companion carries the smaller size.
    if (!companion || !loader->loadData(file, header, companion)) {
        os::Printer::logf(3, "loading %s: failed to load data", file->getFileName());
        return nullptr;
    }
    commitLoadedTexture(companion.get());
    return companion;
}

// Chooses the policy, adjusts the texture to it, then loads the data in full or sets up a
// companion. A null file is replaced by one opened from the recorded source.
bool CTextureManager::loadTextureData(boost::intrusive_ptr<ITexture>& texture, io::IReadFilePtr& file,
                                      const char* sourceFileName, std::uint32_t sourceOffset,
                                      const char* sourceMember)
{
    if (!texture || !m_driver)
        return false;
    if (file) {
        // The caller may already have read the header from this file, so reading starts over from
        // the beginning.
        file->seek(0);
        texture->setSourceInfo(sourceFileName, sourceOffset, std::uint32_t(std::max(file->getSize(), 0)),
                               sourceMember);
    } else {
        file = openTextureSource(texture);
        if (!file)
            return false;
    }
    boost::intrusive_ptr<IImageLoader> loader = findImageLoader(file.get());
    if (!loader) {
        os::Printer::logf(3, "loading %s: no available loader", file->getFileName());
        return false;
    }
    STextureDesc header = defaultHeaderDescription();
    if (!loader->loadHeader(file.get(), header)) {
        os::Printer::logf(3, "loading %s: corrupt header", file->getFileName());
        return false;
    }
    // Two descriptions from here on: header stays as the file states it, for the loader, and work
    // takes the changes meant for the texture.
    STextureDesc work = header;
    // System usage wins if both options are set.
    if (m_options & ETMF_SYSTEM_USAGE)
        work.Usage = 3;
    else if (m_options & ETMF_DYNAMIC_USAGE)
        work.Usage = 1;

    STextureState& state = texture->getState();
    // This layout is loaded whole before a policy is chosen, so it gets no level skipping, no
    // companion and no bind from here.
    if (header.Layout == ETL_PSP2_RAW) {
        if (!loader->loadData(file.get(), header, texture)) {
            os::Printer::logf(3, "loading %s: failed to load data", file->getFileName());
            return false;
        }
        state.Companion.reset();
        state.DirtyMask &= std::uint16_t(~ITexture::ETD_RELOAD);
        markResident(texture.get());
        return true;
    }

    boost::intrusive_ptr<ITexturePolicy> policy(m_policySelector->getTexturePolicy(texture));
    texture->setPolicy(policy);
    if (!policy)
        return false;
    const bool mipmapsDisabled = policy->isMipmappingDisabled(texture);
    const bool fileMips = !mipmapsDisabled && header.HasMipmaps && (m_options & ETMF_FILE_MIPMAPS);
    work.HasMipmaps = mipmapsDisabled ? false
                    : (m_driver->getFeatures() & IVideoDriver::EVDF_AUTOMATIC_MIPMAPS) ? true
                                                                                       : fileMips;
    const std::uint32_t skip = policy->getSkippedLevelCount(texture);
    // The texture is remade smaller only if the file has mipmaps, since the lower levels must come
    // from there.
    const bool reinitialised = header.HasMipmaps && (skip > 0 || mipmapsDisabled);
    bool onlyLevel0 = !fileMips;
    if (reinitialised) {
        // For a 256x256 texture there are 9 levels; skipping 2 keeps 7, which makes it 64x64. The
        // signed arithmetic matters when skip exceeds the levels: 9 - 12 is -3, which is raised to
        // 1 instead of wrapping to a huge count.
        const std::uint32_t smaller = std::min(texture->getWidth(), texture->getHeight());
        const std::int64_t levels = smaller ? std::int64_t(streamingFloorLog2(smaller)) + 1 : 0;
        reduceTextureDescLevels(work, std::uint32_t(std::max<std::int64_t>(levels - skip, 1)));
        if (!m_driver->resetTexture(texture.get(), work))
            return false;
        // Set again after the reset, so that the texture carries its policy whatever the reset did
        // to its state.
        texture->setPolicy(policy);
        onlyLevel0 = false;
    }
    work.HasMipmaps = header.HasMipmaps;
    texture->setClientData(nullptr, true, onlyLevel0);
    state.DirtyMask &= std::uint16_t(~ITexture::ETD_RELOAD);

    // Early upload: the video-memory object is made before the data arrives.
    if (m_driver->hasCapability(ETCAP_EARLY_UPLOAD) && (m_options & ETMF_BIND_ON_LOAD)
        && !(m_options & ETMF_KEEP_CLIENT_DATA)) {
        const bool compressed = pixel_format::getFlags(texture->getPixelFormat()) & pixel_format::EPFF_COMPRESSED;
        const bool uniformPitch = m_driver->hasCapability(ETCAP_EARLY_UPLOAD_UNIFORM_PITCH)
                               && texture->getLayout() == ETL_LINEAR_UNIFORM_PITCH;
        // Uncompressed textures always qualify. Compressed ones need a single level, a uniform
        // pitch the driver supports, or power-of-two sides.
        if (!compressed || (state.Flags & ITexture::ETF_ONLY_LEVEL0) || uniformPitch || texture->isPowerOfTwo())
            texture->bind(10, 0);
    }

    // FullLoad reads everything now, BuildCompanion loads a reduced texture first, and
    // CompanionReady uses a reduced texture the policy already has.
    enum { FullLoad, BuildCompanion, CompanionReady } road = FullLoad;
    bool chosen = false;
    if (policy->isStreamingAllowed(texture) && workerCount() > 0) {
        if (boost::intrusive_ptr<ITexture> companion = policy->getReducedTexture(texture)) {
            state.Companion = companion;
            road = CompanionReady;
            chosen = true;
        } else if (header.HasMipmaps && (fileMips || reinitialised) && textureManagerStreamingIsPowerOfTwo(work.Width)
                   && textureManagerStreamingIsPowerOfTwo(work.Height)) {
            road = BuildCompanion;
            chosen = true;
        }
    }
    // Without streaming, a companion is still built for textures the policy keeps reduced,
    // provided the file has mipmaps to reduce from.
    if (!chosen)
        road = policy->isReducedOnly(texture) && header.HasMipmaps ? BuildCompanion : FullLoad;

    if (road == FullLoad) {
        state.Companion.reset();
        if (!loader->loadData(file.get(), header, texture)) {
            os::Printer::logf(3, "loading %s: failed to load data", file->getFileName());
            return false;
        }
        // Marked before the commit, so the texture already counts as resident when it is bound.
        markResident(texture.get());
        commitLoadedTexture(texture.get());
        return true;
    }
    if (road == BuildCompanion
        && !buildCompanion(texture.get(), file.get(), loader.get(), header,
                           normalizeTextureName(state.SourceFileName.c_str()).c_str()))
        return false;
    // If the policy doesn't want the load at once, nothing is queued here and getTextureForBinding
    // does it at the first bind.
    if (!policy->isReducedOnly(texture) && policy->isLoadedInBackgroundAtOnce(texture))
        pushLoadTask(texture.get(), file, loader);
    return true;
}

// An empty member name becomes null, the form loadTexture also uses for a source that isn't in a
// container.
bool CTextureManager::reloadTextureData(boost::intrusive_ptr<ITexture>& texture)
{
    io::IReadFilePtr file = openTextureSource(texture);
    if (!file)
        return false;
    // Copies: recording the source again rewrites the state's strings.
    const STextureState& state = texture->getState();
    const std::string sourceName = state.SourceFileName, member = state.SourceMember;
    return loadTextureData(texture, file, sourceName.c_str(), state.SourceOffset,
                           member.empty() ? nullptr : member.c_str());
}

// Returns the texture to bind in place of the given one. A resident texture, or one without a
// policy, stands for itself; otherwise the full load is queued if needed and the companion is
// returned meanwhile. When no companion can be had, the texture itself is the fallback.
ITexture* CTextureManager::getTextureForBinding(ITexture* texture)
{
    if (!texture)
        return nullptr;
    STextureState& state = texture->getState();
    if ((state.Flags & ITexture::ETF_RESIDENT) || !state.Policy)
        return texture;
    // pushLoadTask may run the whole load within this call, so counted references keep the texture
    // and its policy alive through it.
    const boost::intrusive_ptr<ITexture> held(texture);
    const boost::intrusive_ptr<ITexturePolicy> policy = state.Policy;
    // The pending bit keeps repeated binds from queueing the same load again, and a texture kept
    // reduced never asks for its full data here.
    if (!policy->isReducedOnly(held) && !(state.DirtyMask & ITexture::ETD_LOAD_PENDING))
        pushLoadTask(texture, nullptr, nullptr);
    if (!state.Companion)
        return texture;
    if (!(state.Companion->getFlags() & ITexture::ETF_BOUND)) {
        // The companion was released too: build it again from the source.
        io::IReadFilePtr file = openTextureSource(held);
        // Called before file is tested, which is fine because findImageLoader returns null for a
        // null file.
        IImageLoader* loader = findImageLoader(file.get());
        if (!file || !loader)
            return texture;
        STextureDesc header = defaultHeaderDescription();
        if (!loader->loadHeader(file.get(), header)) {
            os::Printer::logf(3, "loading %s: corrupt header", file->getFileName());
            return texture;
        }
        if (!buildCompanion(texture, file.get(), loader, header, texture->getName()))
            return texture;
    }
    // Copied on each use, so that the companion is sampled with the settings the caller made on
    // the full texture, including ones changed since the last bind.
    state.Companion->copySamplingState(held);
    return state.Companion.get();
}

// Sends loaded client data to the driver as the options ask. A texture already bound is bound
// again only if it has client data that needn't be kept; an unbound one only under the
// bind-on-load option.
void CTextureManager::commitLoadedTexture(ITexture* texture)
{
    if (!texture)
        return;
    const STextureState& state = texture->getState();
    const bool owns = state.Flags & ITexture::ETF_OWNS_CLIENT_DATA;
    const bool keep = m_options & ETMF_KEEP_CLIENT_DATA;
    if (state.Flags & ITexture::ETF_BOUND) {
        if (state.ClientData && !keep)
            texture->bind(owns ? 1 : 3, 0);
        return;
    }
    // The bind mode combines two facts: keeping the data gives 0 if the texture owns it and 2 if
    // not, and giving it up gives 1 or 3 in the same way.
    if (m_options & ETMF_BIND_ON_LOAD)
        texture->bind(keep ? (owns ? 0 : 2) : (owns ? 1 : 3), 0);
}

} // namespace video
} // namespace zanith
