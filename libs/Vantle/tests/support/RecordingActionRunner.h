/*
 * Replaces the action runner of ActionBuffer with a static function that notes each run and
 * executes no bytecode. That function reaches its object through s_current, so one instance at a
 * time can record. The constructor sets this pointer before it installs the runner, and the
 * destructor puts the earlier runner back before clearing it.
 */
#pragma once

#include "vantle/core/array.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/WithStackEntry.h"

#include <cstdint>
#include <vector>

namespace vantle_test {

// Stands in for the action interpreter while it is installed: records every
// run it is asked for and writes a chosen result.
class RecordingActionRunner
{
public:
    struct Run
    {
        // The pointer as getBytes gave it, not a copy, so it may be read only while those bytes
        // exist.
        const std::uint8_t* bytes;
        vantle::ASEnvironment* env;
        std::int32_t start;
        std::int32_t length;
        bool hadResult;
        std::int32_t withDepth;
        bool isFunction2;
    };

    RecordingActionRunner()
        : m_previous(vantle::ActionBuffer::getRunner())
    {
        s_current = this;
        vantle::ActionBuffer::setRunner(record);
    }
    ~RecordingActionRunner()
    {
        vantle::ActionBuffer::setRunner(m_previous);
        s_current = nullptr;
    }
    RecordingActionRunner(const RecordingActionRunner&) = delete;
    RecordingActionRunner& operator=(const RecordingActionRunner&) = delete;

    std::vector<Run> runs;
    vantle::ASValue result;

private:
    static void record(const vantle::ActionBuffer& buffer, vantle::ASEnvironment* env, std::int32_t start,
        std::int32_t length, vantle::ASValue* result, const vantle::array<vantle::WithStackEntry>& withStack,
        bool isFunction2)
    {
        if (!s_current)
            return;
        s_current->runs.push_back(
            Run{buffer.getBytes(), env, start, length, result != nullptr, withStack.size(), isFunction2});
        // A caller may pass no result slot; the run is still recorded, with hadResult false.
        if (result)
            *result = s_current->result;
    }

    static inline RecordingActionRunner* s_current = nullptr;
    vantle::ActionBuffer::Runner m_previous;
};

} // namespace vantle_test
