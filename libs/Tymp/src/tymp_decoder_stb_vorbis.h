#pragma once

#include "tymp_decoder_interface.h"

#include <cstdio>

struct stb_vorbis;

namespace tymp {
class VorbisFileReader;

// Ogg Vorbis through stb_vorbis, which reads the stream cursor as a C stream;
// streams of more than two channels through VorbisFileReader, in stereo.
class DecoderStbVorbis : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    std::int32_t GetDecoderType() override { return 2; }
    void* GetDecoderParams() override { return nullptr; }
};

class DecoderStbVorbisCursor : public DecoderCursorInterface {
public:
    DecoderStbVorbisCursor(DecoderStbVorbis* decoder, StreamCursorInterface* streamCursor);
    ~DecoderStbVorbisCursor() override;
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    bool HasData() override;
    // Only frame 0: stb_vorbis restarts from the beginning of the stream.
    std::int32_t Seek(std::int32_t frame) override;

    // The adapters through which stb_vorbis reads the stream cursor.
    static int ReadByte(StreamCursorInterface* cursor);
    static std::size_t ReadBlock(void* buffer, std::size_t size, std::size_t count, StreamCursorInterface* cursor);
    static long Tell(StreamCursorInterface* cursor);
    static int SeekStream(StreamCursorInterface* cursor, long offset, int origin);
    static int Close(StreamCursorInterface* cursor);

private:
    std::FILE* m_file = nullptr; // a C stream over the stream cursor
    stb_vorbis* m_vorbis = nullptr;
    char* m_arena = nullptr; // every allocation of m_vorbis
    // Streams of more than two channels decode through this instead.
    VorbisFileReader* m_multichannel = nullptr;
    std::int32_t m_currentFrame = 0;
    bool m_end = false;
};
}
