/*
 * Runs a list of action buffers in turn on one shared environment, skipping null entries.
 */
#include "vantle/player/executeActionList.h"

#include "vantle/script/ActionBuffer.h"

namespace vantle {

void executeActionList(const array<ActionBuffer*>& buffers, ASEnvironment* env)
{
    for (std::int32_t i = 0; i < buffers.size(); ++i) {
        if (buffers[i])
            buffers[i]->execute(env);
    }
}

} // namespace vantle
