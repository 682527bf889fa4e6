#include "kolvane/base/Managed.h"

namespace kolvane {
namespace base {

Result Managed::Update()
{
    return kSuccess;
}

Result Managed::Terminate()
{
    ClearLastError();
    return kSuccess;
}

Result Managed::GetLastError() const
{
    return m_lastError;
}

bool Managed::HasError() const
{
    return !IsOperationSuccess(GetLastError());
}

Result Managed::SetLastError(Result result)
{
    m_lastError = result;
    return kSuccess;
}

Result Managed::ClearLastError()
{
    m_lastError = kSuccess;
    return kSuccess;
}

} // namespace base
} // namespace kolvane
