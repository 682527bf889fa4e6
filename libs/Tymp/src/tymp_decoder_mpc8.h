#pragma once

#include "tymp_decoder_interface.h"

#include <mpc/mpcdec.h>

namespace tymp {
// Musepack (stream version 8) through libmpcdec, which reads the stream cursor
// through a reader of callbacks.
class DecoderMPC8 : public DecoderInterface {
public:
    explicit DecoderMPC8(const int* sampleRate) : m_sampleRate(sampleRate ? *sampleRate : -1) {}
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    std::int32_t GetDecoderType() override { return 3; }
    // The override is not kept as parameters: a decoder made again loses it.
    void* GetDecoderParams() override { return nullptr; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }

private:
    std::int32_t m_sampleRate;
};

class DecoderMPC8Cursor : public DecoderCursorInterface {
public:
    DecoderMPC8Cursor(DecoderMPC8* decoder, StreamCursorInterface* streamCursor);
    ~DecoderMPC8Cursor() override;
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    bool HasData() override;
    std::int32_t Seek(std::int32_t frame) override;

    // Float to 16 bits: × 32,768, truncated toward zero, NaN 0, limited to 16 bits.
    static std::int16_t ToSample(float value);

    static mpc_int32_t ReaderRead(mpc_reader* reader, void* buffer, mpc_int32_t size);
    static mpc_bool_t ReaderSeek(mpc_reader* reader, mpc_int32_t offset);
    static mpc_int32_t ReaderTell(mpc_reader* reader);
    static mpc_int32_t ReaderGetSize(mpc_reader* reader);
    static mpc_bool_t ReaderCanSeek(mpc_reader* reader);

private:
    // False at the end of the sound (with looping, after a failed restart).
    bool GoesOn();
    std::int32_t Deliver(std::int16_t* out, std::int32_t wanted);

    std::int32_t m_currentFrame = 0;
    std::int32_t m_framesInBuffer = 0;
    std::int32_t m_readIndex = 0;
    mpc_demux* m_demux = nullptr;
    mpc_reader m_reader{};
    float* m_samples = nullptr;
    mpc_status m_status = MPC_STATUS_OK;
};
}
