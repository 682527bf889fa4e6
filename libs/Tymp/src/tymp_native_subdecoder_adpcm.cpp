/*
 * Plays segments made of ADPCM blocks by decoding one block at a time into a buffer the slot
 * holds, then copying frames out of it. Run serves both playing and skipping: without an output
 * buffer it counts frames instead of decoding them. A slot borrows one of three buffers by index,
 * and its frame decides which block belongs there. DecodeSlotBlock and RecountSlotBlock rebuild
 * that block when refill is set. The subclass supplies the block arithmetic and must call Prepare
 * first, since seeks and decodes fail while the frames per block are zero.
 */
#include "tymp_native_subdecoder_adpcm.h"

#include "tymp_stream_interface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tymp {
TympNativeSubDecoderADPCM::TympNativeSubDecoderADPCM(StreamCursorInterface* cursor, const NativeFormat& format,
                                                     std::int32_t dataPosition, const DecoderNative* containers,
                                                     NativePlaylistsManager* playlists)
    : TympNativeSubDecoder(cursor, format, dataPosition, containers, playlists)
{
}

// Has to be called from the subclass constructor: FramesInBlock is pure virtual here and can't be
// reached while the base part is being built. The sample buffers get their size here, so
// DecodeBlock must not write more than framesPerBlock times channels samples.
void TympNativeSubDecoderADPCM::Prepare(std::int32_t framesPerBlock)
{
    if (framesPerBlock < 1 || m_format.channels < 1) {
        ClearFormat();
        m_framesPerBlock = 0;
        return;
    }
    m_framesPerBlock = framesPerBlock;
    for (BlockBuffer& b : m_blocks)
        b.samples.assign(std::size_t(framesPerBlock) * m_format.channels, 0);
    m_readBuffer.assign(m_format.blockSize, 0);
}

bool TympNativeSubDecoderADPCM::Usable(const NativeSegmentSlot& slot) const
{
    return m_framesPerBlock > 0 && slot.blockBuffer >= 0 && slot.blockBuffer < 3;
}

void TympNativeSubDecoderADPCM::Reset()
{
    for (BlockBuffer& b : m_blocks) {
        b.framesDecoded = b.readIndex = 0;
        b.inUse = false;
    }
    TympNativeSubDecoder::Reset();
}

// Hands out the lowest free index, or -1 when the three are taken. The caller keeps it in its slot
// until ReleaseBlockBuffer.
std::int32_t TympNativeSubDecoderADPCM::AcquireBlockBuffer()
{
    for (std::int32_t i = 0; i < 3; ++i) {
        if (!m_blocks[i].inUse) {
            m_blocks[i].inUse = true;
            return i;
        }
    }
    return -1;
}

void TympNativeSubDecoderADPCM::ReleaseBlockBuffer(std::int32_t index)
{
    // Slots without a buffer hold -1, so releasing one must do nothing.
    if (index < 0 || index >= 3)
        return;
    m_blocks[index].inUse = false;
    m_blocks[index].framesDecoded = m_blocks[index].readIndex = 0;
}

std::int32_t TympNativeSubDecoderADPCM::LoadBlock(NativeSegmentSlot& slot, std::int32_t firstFrame, bool decode)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    if (!Usable(slot) || !SegmentOf(slot, start, size, frames))
        return 0;
    // The last block may be short: with 1024-byte blocks and a 2500-byte segment, offset 2048
    // leaves 452 bytes.
    std::int32_t available = std::min<std::int32_t>(m_format.blockSize, size - slot.byteOffset);
    if (available < 1)
        return 0;
    std::int32_t count = 0;
    if (decode) {
        // The slots read through the one m_cursor, so it is positioned for this slot before the
        // read.
        if (!PositionStream(slot))
            return 0;
        std::int32_t got = std::min(available, m_cursor->Read(m_readBuffer.data(), available));
        if (got < 1)
            return 0;
        slot.byteOffset += got;
        // A short block yields fewer frames than the buffer holds.
        count = DecodeBlock(m_readBuffer.data(), got, m_blocks[slot.blockBuffer].samples.data());
    } else {
        // The stream is left alone when skipping; the frame count follows from the byte count.
        slot.byteOffset += available;
        count = FramesInBlock(available);
    }
    count = std::min(count, m_framesPerBlock);
    // Frames past the segment's end are dropped: with 2000 frames in the segment, a 505-frame
    // block starting at frame 1515 yields 485.
    return std::max(0, std::min<std::int32_t>(count, std::max(0, frames - firstFrame)));
}

std::int32_t TympNativeSubDecoderADPCM::SeekSegment(std::int32_t frame, NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    if (m_framesPerBlock < 1 || !SegmentOf(slot, start, size, frames))
        return -1;
    // A negative frame asks for the slot's loop start.
    if (frame < 0)
        frame = slot.loopStart;
    if (frame < 0 || frame > frames)
        return -1;
    // Decoding can only begin at a block start. Frame 1200 with 505 frames per block lies in block
    // 2, which starts at frame 1010, so readIndex becomes 190.
    std::int32_t block = frame / m_framesPerBlock;
    std::int64_t offset = std::int64_t(m_format.blockSize) * block;
    if (offset > size)
        return -1;
    std::int32_t result = m_cursor->Seek(std::int32_t(start + offset), 0);
    if (result != 0)
        return result;
    if (slot.blockBuffer < 0)
        slot.blockBuffer = AcquireBlockBuffer();
    if (slot.blockBuffer < 0)
        return -1;
    slot.frame = frame;
    slot.byteOffset = std::int32_t(offset);
    std::int32_t first = block * m_framesPerBlock;
    BlockBuffer& b = m_blocks[slot.blockBuffer];
    b.framesDecoded = LoadBlock(slot, first, true);
    b.readIndex = frame - first;
    return 0;
}

// Records the block's byte offset without reading anything; the block itself is decoded when Run
// finds refill set. The product is capped so that it can't wrap.
void TympNativeSubDecoderADPCM::SetMainSegmentPosition(std::int32_t frame)
{
    if (m_framesPerBlock < 1 || frame < 0)
        return;
    mainSlot.byteOffset = std::int32_t(std::min<std::int64_t>(
        std::int64_t(m_format.blockSize) * (frame / m_framesPerBlock), std::numeric_limits<std::int32_t>::max()));
}

// Works from slot.frame alone, overwriting the byte offset and whatever the buffer held.
std::int32_t TympNativeSubDecoderADPCM::DecodeSlotBlock(NativeSegmentSlot& slot)
{
    if (!Usable(slot) || slot.frame < 0)
        return 0;
    std::int32_t block = slot.frame / m_framesPerBlock;
    std::int64_t offset = std::int64_t(m_format.blockSize) * block;
    if (offset > std::numeric_limits<std::int32_t>::max())
        return 0;
    slot.byteOffset = std::int32_t(offset);
    std::int32_t first = block * m_framesPerBlock;
    BlockBuffer& b = m_blocks[slot.blockBuffer];
    b.framesDecoded = LoadBlock(slot, first, true);
    b.readIndex = slot.frame - first;
    return b.framesDecoded;
}

// Leaves the old samples in the buffer, so a decoding pass needs a refill first, which AfterSkip
// requests.
std::int32_t TympNativeSubDecoderADPCM::RecountSlotBlock(NativeSegmentSlot& slot)
{
    if (!Usable(slot) || slot.frame < 0)
        return 0;
    std::int32_t block = slot.frame / m_framesPerBlock;
    std::int64_t offset = std::int64_t(m_format.blockSize) * block;
    if (offset > std::numeric_limits<std::int32_t>::max())
        return 0;
    slot.byteOffset = std::int32_t(offset);
    std::int32_t first = block * m_framesPerBlock;
    BlockBuffer& b = m_blocks[slot.blockBuffer];
    b.framesDecoded = LoadBlock(slot, first, false);
    b.readIndex = slot.frame - first;
    return b.framesDecoded;
}

std::int32_t TympNativeSubDecoderADPCM::Run(std::uint8_t* buffer, std::int32_t bytes, NativeSegmentSlot& slot)
{
    std::int32_t frameSize = FrameSize();
    if (slot.state < 3 || frameSize <= 0 || bytes <= 0)
        return 0;
    if (slot.blockBuffer < 0)
        slot.blockBuffer = AcquireBlockBuffer();
    if (!Usable(slot)) {
        slot.state = 1;
        return 0;
    }
    bool decode = buffer != nullptr;
    // Partial frames are not served: 1001 bytes at 4 bytes per frame ask for 250 frames.
    std::int32_t wanted = bytes / frameSize;
    std::int32_t done = 0;
    bool stopped = false;
    while (done < wanted) {
        if (slot.refill) {
            if (decode)
                DecodeSlotBlock(slot);
            else
                RecountSlotBlock(slot);
            slot.refill = 0;
        }
        BlockBuffer& b = m_blocks[slot.blockBuffer];
        if (b.readIndex >= b.framesDecoded) {
            b.framesDecoded = LoadBlock(slot, slot.frame, decode);
            b.readIndex = 0;
            if (b.framesDecoded <= 0) {
                stopped = true;
                break;
            }
        }
        // The end frame itself is played, hence the + 1. With 300 frames wanted, slot.frame 900,
        // endFrame 999 and 250 frames left in the buffer, n is 100.
        std::int64_t n = std::min<std::int64_t>({std::int64_t(wanted) - done, std::int64_t(slot.endFrame) + 1 - slot.frame,
                                                  std::int64_t(b.framesDecoded) - b.readIndex});
        if (n <= 0) {
            stopped = true;
            break;
        }
        if (decode)
            std::memcpy(buffer + std::int64_t(done) * frameSize,
                        b.samples.data() + std::int64_t(b.readIndex) * m_format.channels, std::size_t(n) * frameSize);
        b.readIndex += std::int32_t(n);
        slot.frame += std::int32_t(n);
        done += std::int32_t(n);
        // The loop goes on if the slot is still in state 3 or above, so one request can run across
        // the end of a pass.
        if (slot.frame > slot.endFrame) {
            HandleEndFrame(slot);
            if (slot.state < 3)
                break;
        }
    }
    FinishSlotRequest(slot, stopped);
    return done * frameSize;
}

std::int32_t TympNativeSubDecoderADPCM::DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot)
{
    // Run takes a null buffer as a request to skip, so it is refused here.
    return buffer ? Run(static_cast<std::uint8_t*>(buffer), bytes, slot) : 0;
}

std::int32_t TympNativeSubDecoderADPCM::SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot)
{
    return Run(nullptr, bytes, slot);
}

void TympNativeSubDecoderADPCM::AfterSkip()
{
    // Skipped blocks were counted, not decoded.
    for (NativeSegmentSlot* slot : {&fadeOutSlot, &transitionSlot, &mainSlot}) {
        if (slot->state == 3 || slot->state == 4)
            slot->refill = 1;
    }
}

void TympNativeSubDecoderADPCM::SaveState(NativeSubDecoderState& state) const
{
    TympNativeSubDecoder::SaveState(state);
    for (int i = 0; i < 3; ++i)
        state.blockBufferInUse[i] = m_blocks[i].inUse ? 1 : 0;
}

void TympNativeSubDecoderADPCM::RestoreState(const NativeSubDecoderState& state)
{
    TympNativeSubDecoder::RestoreState(state);
    for (int i = 0; i < 3; ++i)
        m_blocks[i].inUse = state.blockBufferInUse[i] != 0;
    // Only the in-use flags of the buffers are restored, not their samples, so playing slots must
    // decode their block again from the restored frame.
    for (NativeSegmentSlot* slot : {&fadeOutSlot, &transitionSlot, &mainSlot}) {
        if (slot->state == 3 || slot->state == 4)
            slot->refill = 1;
    }
}
}
