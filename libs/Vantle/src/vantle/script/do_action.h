#pragma once

#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ExecuteTag.h"

namespace vantle {

// The frame action of a DoAction or DoInitAction tag: one action buffer,
// queued on the character that plays the frame.
class do_action : public ExecuteTag
{
public:
    do_action() = default;
    ~do_action() override = default;

    // Reads the tag's actions (see ActionBuffer::read).
    bool read(Stream* in) { return m_buffer.read(in); }

    void execute(Character* character) override;
    bool isActionTag() const override;
    std::int32_t getSourcePosition() const override;

    const ActionBuffer& getBuffer() const { return m_buffer; }

private:
    ActionBuffer m_buffer;
};

} // namespace vantle
