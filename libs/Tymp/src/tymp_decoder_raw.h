#pragma once

#include "tymp_decoder_interface.h"

namespace tymp {
// Headerless interleaved PCM whose track parameters come from its creator. Over
// a memory stream the cursor lends the stream's memory instead of copying.
class DecoderRaw : public DecoderInterface {
public:
    explicit DecoderRaw(const TrackParams* params);
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    std::int32_t GetDecoderType() override { return 0; }
    void* GetDecoderParams() override { return &m_params; }
    const TrackParams& GetParams() const { return m_params; }

private:
    TrackParams m_params;
};

class DecoderRawCursor : public DecoderCursorInterface {
public:
    DecoderRawCursor(DecoderRaw* decoder, StreamCursorInterface* streamCursor);
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    std::int32_t DecodeRef(void** buffer, std::int32_t bytes) override;
    bool HasData() override;
    std::int32_t Seek(std::int32_t frame) override;
    bool HasDirectAccess() override;

private:
    bool m_end = false; // set by a DecodeRef that delivered nothing; never cleared
};
}
