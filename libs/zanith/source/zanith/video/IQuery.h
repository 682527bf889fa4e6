#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace video {

enum E_QUERY_TYPE : std::uint8_t
{
    EQT_SAMPLES_PASSED = 0,
    EQT_ANY_SAMPLES_PASSED,
    EQT_ANY_SAMPLES_PASSED_CONSERVATIVE,
    EQT_COUNT
};

// A hardware occlusion query of a driver; its kind says what it counts. Read
// the result after the driver ended the query, once isResultAvailable says so.
class IQuery : public IReferenceCounted
{
public:
    explicit IQuery(std::uint8_t kind) : m_kind(kind) {}

    std::uint8_t getKind() const { return m_kind; }
    std::uint8_t getState() const { return m_state; }

    // The samples counted (kind 0), or non-zero when any sample passed.
    virtual std::uint32_t getResult() = 0;
    virtual bool isResultAvailable() = 0;

protected:
    std::uint8_t m_kind;
    std::uint8_t m_state = 0;
};

} // namespace video
} // namespace zanith
