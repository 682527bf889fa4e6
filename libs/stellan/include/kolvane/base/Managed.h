#pragma once

#include "kolvane/Result.h"
#include "webmoor/Managed.h"

namespace kolvane {
namespace base {

// A reference-counted core of the client runtime with the protocol its manager
// drives: one Update per client update, Terminate before it is removed, and a
// stored last result code that the handles report.
class Managed : public webmoor::Managed
{
public:
    // One step of the core's work; the base does nothing.
    virtual Result Update();
    // Releases what the core holds; the base only clears the last error.
    virtual Result Terminate();
    virtual Result GetLastError() const;
    // Judged through GetLastError, so a core that answers another object's
    // error there is judged by that.
    virtual bool HasError() const;
    virtual Result SetLastError(Result result);
    virtual Result ClearLastError();

private:
    Result m_lastError = kSuccess;
};

} // namespace base
} // namespace kolvane
