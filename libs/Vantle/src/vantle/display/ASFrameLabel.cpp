/*
 * Lets scripts read one label of a clip: the frame is stored 0-based as given, and both ways out,
 * the text form and the member lookup, add 1, so frame 0 reads as 1.
 */
#include "vantle/display/ASFrameLabel.h"

#include "vantle/player/Player.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <cstdio>

namespace vantle {

ASFrameLabel::ASFrameLabel(Player* player, std::int32_t frame, const String& name)
    : ASObject(player)
    , m_frame(frame)
{
    if (player)
        m_name = player->getPermanentString(name);
}

bool ASFrameLabel::is(int classId) const
{
    return classId == CLASS_FRAME_LABEL || ASObject::is(classId);
}

const char* ASFrameLabel::toString()
{
    static char s_text[256];
    // Widening to 64 bits before adding 1 keeps the largest 32-bit frame from overflowing;
    // getStandardMember gets the same effect by adding in double.
    std::snprintf(s_text, sizeof s_text, "[FrameLabel %lld:%s]", static_cast<long long>(m_frame) + 1,
        m_name ? m_name->c_str() : "");
    return s_text;
}

bool ASFrameLabel::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_FRAME:
        out->setNumber(double(m_frame) + 1.0);
        return true;
    case M_NAME:
        if (m_name)
            out->setString(*m_name);
        else
            out->setString("");
        return true;
    default:
        return false;
    }
}

ASObject* ASFrameLabel::newOp(Player*)
{
    return nullptr;
}

void ASFrameLabel::init(const FunctionCall&)
{
}

} // namespace vantle
