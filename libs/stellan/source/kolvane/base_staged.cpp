#include "kolvane/base/Staged.h"

namespace kolvane {
namespace base {

Result Staged::SetLastError(Result result)
{
    ManagedHandled::SetLastError(result);
    if (!IsOperationSuccess(result))
        SetState(kFailed);
    return kSuccess;
}

Result Staged::ClearLastError()
{
    ManagedHandled::ClearLastError();
    SetState(kIdle);
    return kSuccess;
}

} // namespace base
} // namespace kolvane
