#include "vantle/display/ButtonConditionAction.h"

#include "vantle/io/Stream.h"
#include "vantle/script/ActionBuffer.h"

namespace vantle {

namespace {
// The condition of DefineButton's only action: over-down to over-up.
constexpr std::uint32_t kRelease = 0x08;
} // namespace

ButtonConditionAction::~ButtonConditionAction()
{
    for (ActionBuffer* buffer : actions)
        delete buffer;
}

void ButtonConditionAction::read(Stream* in, int tagType)
{
    conditions = tagType == 7 ? kRelease : in->readU16();
    auto* buffer = new ActionBuffer;
    buffer->read(in);
    actions.push_back(buffer);
}

} // namespace vantle
