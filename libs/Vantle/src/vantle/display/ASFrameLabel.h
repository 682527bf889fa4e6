#pragma once

#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

class String;
struct FunctionCall;

// A script FrameLabel: a 0-based frame and the player's permanent copy of
// its name. Scripts read labels from a clip; they cannot make them.
class ASFrameLabel : public ASObject
{
public:
    ASFrameLabel(Player* player, std::int32_t frame, const String& name);
    bool is(int classId) const override;
    // "[FrameLabel <frame + 1>:<name>]", cut to fit one buffer shared by all
    // labels, valid until the next call.
    const char* toString() override;
    // "frame" counts from 1; "name" is the label.
    bool getStandardMember(int member, ASValue* out) override;

    std::int32_t getFrame() const { return m_frame; }
    // Null when the player was gone at construction.
    const String* getName() const { return m_name; }

    // No instance: frame labels come only from clips.
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

private:
    std::int32_t m_frame;
    const String* m_name = nullptr;
};

} // namespace vantle
