/*
 * Turns sound tags into handler sounds and records the handles in the movie definition. Event
 * sounds are created whole from one tag and started by a frame tag that looks them up by id, so
 * the definition must come first. A stream sound is created empty by its head, then grows block by
 * block through the handle and format kept in the definition.
 */
#include "vantle/sound/soundLoaders.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/sound/SoundHandler.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/sound/expandAdpcm.h"
#include "vantle/sound/start_sound_tag.h"

namespace vantle {

namespace {

// The rest of the tag, copied; empty when the tag holds no more.
void readRestOfTag(Stream* in, array<std::uint8_t>* out)
{
    // Negative when reading has already passed the end of the tag; the output then stays empty.
    const int size = in->getTagEndPosition() - in->getPosition();
    out->resize(0);
    if (size <= 0 || in->isOverrun())
        return;
    out->resize(size);
    for (std::uint8_t& byte : *out)
        byte = in->readU8();
}

} // namespace

// Reads the fixed fields, prepares the data by format and registers the new sound under its id.
// The fields are read before the handler is checked.
void define_sound_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    int format = int(in->readUInt(4));
    const int rateCode = int(in->readUInt(2));
    const bool sixteenBits = in->readBool();
    const bool stereo = in->readBool();
    const std::uint32_t sampleCount = in->readU32();
    SoundHandler* handler = getInstalledSoundHandler();
    if (!handler || in->isOverrun())
        return;
    Player* player = definition->getPlayer();
    if (!player)
        return;

    array<std::uint8_t> data;
    if (format == SoundHandler::FORMAT_ADPCM) {
        // The declared count must fit in the tag's bits and under the cap
        // before a buffer is sized from it.
        const std::uint64_t room = std::uint64_t(in->getTagEndPosition() - in->getPosition()) * 8;
        // These 2 bits are part of both room and adpcmBits, so room has to be measured before they
        // are read.
        const int codeBits = int(in->readUInt(2)) + 2;
        // Two bytes per sample and channel: 1000 stereo samples take 4000 bytes.
        const std::uint64_t bytes = std::uint64_t(sampleCount) * (stereo ? 4 : 2);
        if (in->isOverrun() || adpcmBits(sampleCount, codeBits, stereo) > room ||
            bytes > std::uint64_t(limits::kSoundBytes)) {
            logError("error: sound %d: %u ADPCM samples do not fit its tag\n", id, unsigned(sampleCount));
            return;
        }
        // The cap checked above also keeps this narrowing to 32 bits in range, provided the cap
        // itself fits.
        data.resize(std::int32_t(bytes));
        expandAdpcm(in, codeBits, reinterpret_cast<std::int16_t*>(data.data()), sampleCount, stereo);
        // The handler receives expanded samples, so the format must no longer say ADPCM.
        format = SoundHandler::FORMAT_NATIVE16;
    } else {
        readRestOfTag(in, &data);
        // Both sample widths share one movie format code; the size flag tells them apart.
        if (format == SoundHandler::FORMAT_NATIVE8 && sixteenBits)
            format = SoundHandler::FORMAT_NATIVE16;
    }
    const int handle = handler->createSound(data.data(), data.size(), int(sampleCount), format,
        getSampleRate(rateCode), stereo);
    // Registered even when the handler answered -1: the id then still resolves, and
    // start_sound_tag skips the negative handle.
    definition->addSoundSample(id, new SoundSample(player, handle));
}

void start_sound_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    if (in->isOverrun())
        return;
    SoundSample* sample = definition->getSoundSample(id);
    if (!sample) {
        // Without a handler define_sound_loader registers nothing, so a missing id is reported
        // only when one is installed.
        if (getInstalledSoundHandler())
            logError("start_sound_loader: sound_id %d is not defined\n", id);
        return;
    }
    Player* player = definition->getPlayer();
    if (!player)
        return;
    // The tag is built in the player's block allocator, which is why a live player is needed
    // first.
    auto* tag = new (player->getBlockAllocator()) start_sound_tag;
    tag->read(in, tagType, definition, sample);
    definition->addExecuteTag(tag);
}

// Creates the empty stream sound. Unlike define_sound_loader it requires a usable handler, not
// just an installed one.
void sound_stream_head_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    in->readU8();
    const int format = int(in->readUInt(4));
    const int rateCode = int(in->readUInt(2));
    in->readBool();
    const bool stereo = in->readBool();
    const int sampleCount = in->readU16();
    // MP3 heads carry one more 16-bit field; it is read past and not used.
    if (format == SoundHandler::FORMAT_MP3)
        in->readS16();
    SoundHandler* handler = getSoundHandler();
    if (!handler || in->isOverrun())
        return;
    // A second head replaces the stream; the handler's earlier sound goes.
    if (definition->getSoundStreamHandle() >= 0)
        handler->deleteSound(definition->getSoundStreamHandle());
    const int handle = handler->createSound(nullptr, 0, sampleCount, format, getSampleRate(rateCode), stereo);
    // The format is kept beside the handle because each block needs it to find where its data
    // starts.
    definition->setSoundStream(handle, format);
}

void sound_stream_block_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    // A negative handle means there is no stream to append to: no head was accepted, or the
    // handler could not create the sound.
    if (definition->getSoundStreamHandle() < 0)
        return;
    // -1 marks a start not yet set, so only the first block records the loading frame.
    if (definition->getSoundStreamStartFrame() == -1)
        definition->setSoundStreamStartFrame(definition->getLoadingFrame());
    if (definition->getSoundStreamFormat() == SoundHandler::FORMAT_MP3) {
        // MP3 blocks put two 16-bit fields before the sound data; they must be skipped or they
        // would be appended as sound.
        in->readU16();
        in->readS16();
    }
    array<std::uint8_t> data;
    readRestOfTag(in, &data);
    if (data.size() == 0)
        return;
    if (SoundHandler* handler = getSoundHandler())
        handler->appendSound(definition->getSoundStreamHandle(), data.data(), data.size());
}

} // namespace vantle
