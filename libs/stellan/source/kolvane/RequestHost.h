#pragma once

#include <string>

#include "kolvane/Host.h"
#include "kolvane/RequestBase.h"

namespace kolvane {

// A request that needs its service's located host. Launch starts it; each
// client update runs Update, which reads the host's address (locating it first
// when needed), then sends the operation's call once and watches it until it is
// answered or has failed. A failure is stored as the last result code and ends
// the request until the next Launch. An HTTP status is not a failure: the
// caller reads it from the answer.
class RequestHost : public RequestBase
{
public:
    RequestHost() = default;
    ~RequestHost() override = default;

    bool IsDeletable() override { return m_referenceCount == 0; }
    Result Update() override;
    // A failure also ends the request (running false).
    Result SetLastError(Result result) override;
    bool IsRunning() const override { return m_running; }
    bool IsResponseReady() const override { return m_responseReady; }
    bool HasFailed() const override { return HasApiFailed(); }

    // Starts (or repeats) the call: forgets the last answer and failure, makes
    // the call object when it has no connection, and runs the first Update at
    // once. Returns what that Update stored, so a failure known at once (a
    // failed host) comes back here.
    virtual Result Launch();

    // 0x80000002 for a host that is not initialised.
    Result SetHost(const Host& host);
    // host[:port] as read from the host; what the operation's call goes to.
    const std::string& GetHostAddress() const { return m_hostAddress; }

protected:
    // Steps of Update shared with the token form. Each answers true when the
    // update may go on to its next step.
    bool CheckReadyForUpdate();
    // While the field is empty, runs resolve, which fills it or starts what
    // fills it later; its failure is stored. True once the field has a value.
    template <typename Resolve>
    bool FillStep(const std::string& field, Resolve resolve)
    {
        if (!field.empty())
            return true;
        const Result resolved = resolve();
        if (!IsOperationSuccess(resolved)) {
            SetLastError(resolved);
            return false;
        }
        return !field.empty();
    }
    bool ResolveHostStep()
    {
        return FillStep(m_hostAddress, [this] { return ResolveHost(); });
    }
    // Sends the call once; true when it had been sent before this update.
    bool SendStep();

    Host m_host;
    std::string m_hostAddress;
    bool m_running = false;
    bool m_sent = false;
    bool m_responseReady = false;

private:
    // Reads the located address into m_hostAddress, or starts locating; an
    // empty address means wait.
    Result ResolveHost();
};

} // namespace kolvane
