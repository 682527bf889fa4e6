/*
 * Runs HTTP transfers through libcurl as posted jobs and exposes them through id-based handles. A
 * start attaches the request, prepares the easy handle under m_mutex and posts a job; RunRequest
 * performs the transfer without the lock, then takes it again to publish the response or the
 * error. While the state is kRunning the response, the buffers and the request belong to the job,
 * and checks of m_state keep other callers off them. UrlConnection and UrlResponse resolve to the
 * same core. Where both locks are needed, the connection's is taken before the request's.
 */
#include "UrlConnectionCore.h"

#include "webmoor/ExternalAlloc.h"
#include "webmoor/UrlResponse.h"

#include "brum/Fs.h"
#include "brum/ReplaceFile.h"

#include <strings.h>
#include <sys/stat.h>

namespace webmoor {

namespace {

Result MapCurlResult(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return kSuccess;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kErrorUnsupportedProtocol;
    case CURLE_URL_MALFORMAT:
        return kErrorMalformedUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kErrorHostNotResolved;
    case CURLE_COULDNT_CONNECT:
        return kErrorConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return kErrorTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return kErrorTooManyRedirects;
    // A refused certificate is a TLS failure the caller can see.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return kErrorTlsFailed;
    // CURLE_WRITE_ERROR and CURLE_ABORTED_BY_CALLBACK land here, so a cancel, a body over its
    // limit and a stall counted by Progress all report kErrorTransferFailed. Only libcurl's own
    // time limits give kErrorTimedOut.
    default:
        return kErrorTransferFailed;
    }
}

// The folder a download will land in must exist before the transfer starts.
bool DownloadFolderExists(const std::string& path)
{
    char resolved[brum::Fs::kPathBufferSize] = {};
    // The flags match those RunRequest passes to ReplaceFileAtomically, so the folder is looked up
    // the same way as the file written later. Change both together.
    brum::fs::ResolvePath(path.c_str(), IOStream::FrameworkFlags(0x202), resolved, sizeof resolved);
    std::string folder = resolved;
    const std::size_t slash = folder.find_last_of('/');
    // Keeps what precedes the last slash: "save/a.bin" gives "save", "a.bin" gives "." and
    // "/a.bin" gives "/", which a plain substr would turn into an empty name.
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the transfer of url speaks anything but plain http, with the scheme
// read by libcurl's own parser and the flags a transfer parses with, so that a
// spelling such as "https:/host" cannot count as one scheme here and another in
// the transfer. A URL that does not parse counts as secure: the transfer
// refuses it too, and the stricter redirect rule is the safe one.
bool IsSecureUrl(const std::string& url)
{
    CURLU* handle = curl_url();
    if (!handle)
        return true;
    bool secure = true;
    char* scheme = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme)
        secure = strcasecmp(scheme, "http") != 0;
    // curl_url_get hands over an allocated string that must go back through curl_free, which
    // accepts null when no scheme was read.
    curl_free(scheme);
    curl_url_cleanup(handle);
    return secure;
}

} // namespace

// ---------------------------------------------------------------- transfer object

UrlConnection_Curl_ImplData::~UrlConnection_Curl_ImplData()
{
    // The easy handle holds raw pointers to callbacks, and libcurl may still use them while it
    // closes connections, so the handle goes first.
    if (easy)
        curl_easy_cleanup(easy);
    easy = nullptr;
    ExternalAlloc::Delete(callbacks);
    callbacks = nullptr;
}

// Creates the callback object on the first start and keeps it for later ones; StartRequest clears
// it with Reset instead of making a new one. If the allocation fails, callbacks stays null and the
// caller must check it.
void UrlConnection_Curl_ImplData::CreateCallbacks()
{
    if (!callbacks)
        callbacks = ExternalAlloc::New<UrlConnection_CurlCB>();
}

void ServerSideEventListener_Curl_ImplData::CreateCallbacks()
{
    if (!callbacks)
        callbacks = ExternalAlloc::New<ServerSideEventListener_CurlCB>();
}

ServerSideEventParser* ServerSideEventListener_Curl_ImplData::GetEventParser()
{
    // The cast holds only because the CreateCallbacks of this type makes a
    // ServerSideEventListener_CurlCB. Before the first start there are no callbacks and so no
    // parser.
    return callbacks ? &static_cast<ServerSideEventListener_CurlCB*>(callbacks)->GetParser() : nullptr;
}

// ---------------------------------------------------------------- core

UrlConnectionCore::UrlConnectionCore(const UrlConnection::CreationSettings& settings, TaskGroup* group)
    : m_settings(settings), m_group(group)
{
}

UrlConnectionCore::~UrlConnectionCore()
{
    // The transfer object goes first: its easy handle still points at the request's headers and
    // post data, and its callbacks at the body buffer. The request is only released, not deleted,
    // because its owner decides that through IsDeletable.
    ExternalAlloc::Delete(m_impl);
    ExternalAlloc::Delete(m_response);
    ExternalAlloc::Delete(m_download);
    if (m_request)
        m_request->Release();
}

bool UrlConnectionCore::IsDeletable()
{
    LockScope lock(m_mutex);
    // A running job uses this object through a raw pointer, so a count of zero is not enough while
    // the state is kRunning.
    return m_referenceCount < 1 && m_state != UrlConnection::kRunning;
}

std::int32_t UrlConnectionCore::AddRef()
{
    LockScope lock(m_mutex);
    return ++m_referenceCount;
}

// Lowers the count but destroys nothing; IsDeletable tells the owner when it may. A surplus call
// leaves the count at 0.
std::int32_t UrlConnectionCore::Release()
{
    LockScope lock(m_mutex);
    if (m_referenceCount > 0)
        --m_referenceCount;
    return m_referenceCount;
}

bool UrlConnectionCore::IsTransferring()
{
    LockScope lock(m_mutex);
    return m_state == UrlConnection::kStarting || m_state == UrlConnection::kRunning;
}

std::uint32_t UrlConnectionCore::GetState()
{
    LockScope lock(m_mutex);
    return m_state;
}

Result UrlConnectionCore::GetLastError()
{
    LockScope lock(m_mutex);
    return m_lastError;
}

std::uint32_t UrlConnectionCore::GetBytesReceived()
{
    LockScope lock(m_mutex);
    // The counter is written by the transfer without m_mutex, hence the atomic load. It keeps the
    // last total after the transfer ends, until the next start resets it.
    return m_impl && m_impl->callbacks ? m_impl->callbacks->bytesDelivered.load() : 0u;
}

bool UrlConnectionCore::HasServerSideEvent()
{
    ServerSideEventParser* parser = nullptr;
    {
        LockScope lock(m_mutex);
        if (m_settings.serverSideEventListener && m_impl)
            parser = m_impl->GetEventParser();
    }
    // The parser lives as long as the transfer object, which lives as long as
    // this core; its queue has its own lock.
    return parser && parser->HasEvents();
}

// Takes the parser pointer under the lock and pops outside it, as HasServerSideEvent does. A
// connection that is no listener, or was never started, returns kErrorInvalidState.
Result UrlConnectionCore::PopServerSideEvent(ServerSideEvent& event)
{
    ServerSideEventParser* parser = nullptr;
    {
        LockScope lock(m_mutex);
        if (m_settings.serverSideEventListener && m_impl)
            parser = m_impl->GetEventParser();
    }
    return parser ? parser->PopEvent(event) : kErrorInvalidState;
}

UrlResponseData* UrlConnectionCore::GetResponse()
{
    LockScope lock(m_mutex);
    // The transfer fills the body without holding m_mutex, so the response stays hidden until it
    // has ended. The pointer remains owned by the core and dies with the next accepted
    // AttachRequest.
    return m_state == UrlConnection::kRunning ? nullptr : m_response;
}

// Made once per connection and refused when present, since replacing it would drop a handle that
// may be in use. Keeping the easy handle across requests also lets libcurl reuse its open
// connections.
Result UrlConnectionCore::CreateImplData()
{
    if (m_impl)
        return kErrorInvalidState;
    if (m_settings.serverSideEventListener)
        m_impl = ExternalAlloc::New<ServerSideEventListener_Curl_ImplData>();
    else
        m_impl = ExternalAlloc::New<UrlConnection_Curl_ImplData>();
    return m_impl ? kSuccess : kErrorCreationFailed;
}

void UrlConnectionCore::DetachRequest(std::uint32_t requestState)
{
    if (!m_request)
        return;
    // The state is set before the release: once the count reaches zero the request may be
    // destroyed by its owner. Callers hold m_mutex.
    m_request->SetState(requestState);
    m_request->Release();
    m_request = nullptr;
}

// Reserves the connection for one request by moving it to kStarting, so a second caller is turned
// away before StartRequest runs. The reference keeps the request alive until DetachRequest or
// FailStart. The previous response is deleted here, which ends the life of pointers obtained from
// it. Whether the request itself is ready is checked later, by SetupTransfer.
Result UrlConnectionCore::AttachRequest(UrlRequestCore* request)
{
    LockScope lock(m_mutex);
    if (m_state == UrlConnection::kStarting || m_state == UrlConnection::kRunning)
        return kErrorInvalidState;
    if (m_request)
        return kErrorInvalidArgument;
    request->AddRef();
    m_request = request;
    ExternalAlloc::Delete(m_response);
    m_response = nullptr;
    m_state = UrlConnection::kStarting;
    return kSuccess;
}

// Undoes a start at whatever step it stopped: drops the request reference and the download buffer
// and leaves the connection in kFailed, ready for a new AttachRequest. The result is passed
// through so that callers can return it directly. Needs m_mutex held.
Result UrlConnectionCore::FailStart(Result result)
{
    if (m_request) {
        // A request in use by another connection keeps its state.
        if (m_request->GetState() != UrlRequest::kInUse)
            m_request->SetState(UrlRequest::kFailed);
        m_request->Release();
        m_request = nullptr;
    }
    ExternalAlloc::Delete(m_download);
    m_download = nullptr;
    m_state = UrlConnection::kFailed;
    return result;
}

// Must follow a successful AttachRequest, which supplies m_request and kStarting. The whole setup
// runs under m_mutex, and a failure on the way goes through FailStart.
Result UrlConnectionCore::StartRequest()
{
    LockScope lock(m_mutex);
    if (!m_impl && (CreateImplData() != kSuccess || !m_impl->easy))
        return FailStart(kErrorInvalidState);
    if (m_state != UrlConnection::kStarting || !m_request || !m_impl->easy)
        return FailStart(kErrorInvalidState);
    m_impl->CreateCallbacks();
    UrlConnection_CurlCB* callbacks = m_impl->callbacks;
    if (!callbacks)
        return FailStart(kErrorInvalidState);
    ExternalAlloc::Delete(m_response);
    m_response = ExternalAlloc::New<UrlResponseData>();
    if (!m_response)
        return FailStart(kErrorInvalidState);

    m_downloadPath = m_request->GetOutputFilePath();
    ExternalAlloc::Delete(m_download);
    m_download = nullptr;
    if (!m_downloadPath.empty()) {
        if (!DownloadFolderExists(m_downloadPath))
            return FailStart(kErrorInvalidState);
        m_download = ExternalAlloc::New<MutableData>(16u);
        if (!m_download)
            return FailStart(kErrorInvalidState);
    }
    // Replaces a User-Agent line the caller may have added. It has to come before SetupTransfer,
    // which hands the header list to libcurl, and before kInUse, which blocks header changes.
    m_request->SetHeaderLine("User-Agent", m_settings.userAgent.c_str());
    CURL* easy = m_impl->easy;
    if (!m_request->SetupTransfer(easy))
        return FailStart(kErrorInvalidState);

    // Reset also clears the abort flag of an earlier cancel, without which the new transfer would
    // stop at its first callback. It sets bodyBuffer and both limits to defaults, so the
    // assignments below must come after it.
    callbacks->Reset();
    // With an output path the body is collected in m_download and the response's own body stays
    // empty; only status and headers can then be read from the response.
    callbacks->bodyBuffer = m_download ? m_download : &m_response->GetBody();
    callbacks->bodyLimit = m_settings.maxBodyBytes;
    callbacks->progressLimit = m_settings.stallLimit;

    // libcurl calls the progress function only when NOPROGRESS is 0. Without it a cancel would go
    // unnoticed while no data arrives.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // Transfers run on job threads, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &UrlConnection_CurlCB::ProgressCB);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, callbacks);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_impl->errorText);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, m_settings.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UrlConnection_CurlCB::DataWriteCB);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, callbacks);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &UrlConnection_CurlCB::HeaderWriteCB);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, callbacks);
    // Verified and bounded: certificate checks cannot be switched off, only web
    // protocols are spoken, redirects are limited and never leave https.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caBundlePath.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_settings.caBundlePath.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsSecureUrl(m_request->GetUrl()) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_settings.connectTimeoutSeconds));
    // A peer that stops sending mid-answer ends the transfer instead of holding
    // the connection for ever.
    const bool bounded = m_settings.stallSeconds > 0 && !m_settings.serverSideEventListener;
    // With stallSeconds at 30, a transfer below 1 byte per second for 30 seconds ends as
    // kErrorTimedOut. Event listeners are exempt because a healthy stream may stay silent for
    // long. The zeros are set explicitly, as the easy handle keeps options from one request to the
    // next.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, bounded ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, bounded ? static_cast<long>(m_settings.stallSeconds) : 0L);

    m_request->SetState(UrlRequest::kInUse);
    m_state = UrlConnection::kRunning;
    std::uint32_t ticket = 0;
    const Result posted = m_group ? m_group->PostJob(Job{&UrlConnectionCore::RunRequestStatic, this, nullptr},
                                                     static_cast<std::int32_t>(m_request->GetPriority()), &ticket)
                                  : kErrorPlatformSetup;
    if (posted != kSuccess) {
        // The request was marked kInUse just above, and FailStart leaves a request in that state
        // alone, so it must be moved to kFailed first.
        m_request->SetState(UrlRequest::kFailed);
        return FailStart(posted == kErrorPlatformSetup ? kErrorPlatformSetup : kErrorInvalidState);
    }
    // m_mutex is still held, so a worker that picks up the job at once waits in RunRequest until
    // the ticket is stored. RunRequest then sets it to 0, which marks that nothing is left to
    // remove from the queue.
    m_impl->ticket = ticket;
    return kSuccess;
}

void UrlConnectionCore::RunRequestStatic(void* core, void*)
{
    if (core)
        static_cast<UrlConnectionCore*>(core)->RunRequest();
}

// Drops the partial response, so GetResponse returns null after a failure, and lets go of the
// request. Needs m_mutex held, as in RunRequest and CancelRequest.
void UrlConnectionCore::FinishFailed(Result error)
{
    ExternalAlloc::Delete(m_response);
    m_response = nullptr;
    ExternalAlloc::Delete(m_download);
    m_download = nullptr;
    DetachRequest(UrlRequest::kFailed);
    m_state = UrlConnection::kFailed;
    m_lastError = error;
}

// Holds the lock only before and after the transfer, so that GetState, GetBytesReceived and
// CancelRequest work while it runs. In between, kRunning makes AttachRequest refuse, GetResponse
// return null and IsDeletable return false, which keeps the fields used below in place.
void UrlConnectionCore::RunRequest()
{
    CURL* easy = nullptr;
    {
        LockScope lock(m_mutex);
        // A connection cancelled meanwhile was finished by the cancel.
        if (m_state != UrlConnection::kRunning)
            return;
        if (!m_impl || !m_impl->easy || !m_impl->callbacks) {
            FinishFailed(kErrorInvalidState);
            return;
        }
        easy = m_impl->easy;
        m_impl->ticket = 0;
    }
    const CURLcode code = curl_easy_perform(easy);

    LockScope lock(m_mutex);
    // Done before the result is looked at, so that a stream is closed on success and failure
    // alike.
    m_impl->callbacks->CloseOutputStream();
    if (code != CURLE_OK) {
        FinishFailed(MapCurlResult(code));
        return;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    m_response->statusCode = static_cast<std::int32_t>(status);
    m_response->SetHeaderLines(m_impl->callbacks->headerLines);
    if (m_download) {
        // Only a complete, successful answer replaces the file.
        bool saved = true;
        // An answer such as 404 leaves the existing file untouched and its body is discarded.
        // saved stays true then, since nothing went wrong with writing.
        if (status < 400) {
            const std::uint8_t* data = nullptr;
            std::uint32_t size = 0;
            m_download->GetData(data, size);
            // An empty body still replaces the file, with size 0; the fallback only provides a
            // non-null pointer for that case.
            saved = brum::ReplaceFileAtomically(m_downloadPath.c_str(), IOStream::FrameworkFlags(0x202),
                                                data ? data : reinterpret_cast<const std::uint8_t*>(""), size);
        }
        ExternalAlloc::Delete(m_download);
        m_download = nullptr;
        if (!saved) {
            FinishFailed(kErrorTransferFailed);
            return;
        }
    }
    // libcurl reports an HTTP error status as a completed transfer. A 404 therefore marks the
    // request kFailed, while the connection goes to kIdle with kSuccess and the response stays
    // readable.
    DetachRequest(status < 400 ? UrlRequest::kReady : UrlRequest::kFailed);
    m_state = UrlConnection::kIdle;
    m_lastError = kSuccess;
}

// Returns without waiting for a transfer in progress. A running one is told to stop and RunRequest
// records the failure later; one whose job could be taken off the queue is finished at once.
Result UrlConnectionCore::CancelRequest()
{
    LockScope lock(m_mutex);
    if (m_state == UrlConnection::kRunning) {
        bool removed = false;
        if (m_impl && m_impl->ticket != 0 && m_group) {
            m_group->RemoveJob(m_impl->ticket, &removed);
            m_impl->ticket = 0;
        }
        if (!m_impl || !m_impl->callbacks)
            return kErrorNotAvailable;
        // Progress answers this flag with -1 and the write callbacks with 0, either of which makes
        // curl_easy_perform return an error.
        m_impl->callbacks->abort.store(true);
        // A job still queued will never run: the connection is finished here.
        if (removed)
            FinishFailed(kErrorTransferFailed);
        return kSuccess;
    }
    if (m_state == UrlConnection::kStarting) {
        if (m_impl && m_impl->ticket != 0 && m_group) {
            m_group->RemoveJob(m_impl->ticket);
            m_impl->ticket = 0;
        }
        if (m_impl && m_impl->callbacks)
            m_impl->callbacks->CloseOutputStream();
        if (!m_request)
            return kErrorNotAvailable;
        // Reached between AttachRequest and StartRequest. The state stays kStarting; the
        // StartRequest that follows finds no request and ends in kFailed.
        DetachRequest(UrlRequest::kFailed);
        return kSuccess;
    }
    return kErrorInvalidState;
}

// ---------------------------------------------------------------- handles

UrlConnection::UrlConnection() = default;
UrlConnection::UrlConnection(std::uint32_t id) : HandleBase(id) {}
UrlConnection::UrlConnection(const UrlConnection& other) = default;
UrlConnection& UrlConnection::operator=(const UrlConnection& other) = default;
UrlConnection::~UrlConnection() = default;

Result UrlConnection::StartRequest(UrlRequest& request)
{
    UrlConnectionCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    UrlRequestCore* requestCore = request.GetCore();
    if (!requestCore)
        return kErrorInvalidArgument;
    const Result attached = core->AttachRequest(requestCore);
    if (attached != kSuccess)
        return attached;
    // The lock is free between the two calls, but kStarting already keeps other starts out. A
    // refused attach returns earlier and leaves a running transfer undisturbed.
    return core->StartRequest();
}

Result UrlConnection::CancelRequest()
{
    UrlConnectionCore* core = Resolve();
    return core ? core->CancelRequest() : kErrorInvalidHandle;
}

std::uint32_t UrlConnection::GetState() const
{
    UrlConnectionCore* core = Resolve();
    return core ? core->GetState() : 0;
}

bool UrlConnection::IsRunning() const
{
    const std::uint32_t state = GetState();
    return state == kStarting || state == kRunning;
}

bool UrlConnection::IsIdle() const
{
    return GetState() == kIdle;
}

bool UrlConnection::HasFailed() const
{
    UrlConnectionCore* core = Resolve();
    // A handle that no longer resolves counts as failed, so a loop waiting for an outcome can end.
    return !core || core->GetState() == kFailed;
}

Result UrlConnection::GetLastError() const
{
    UrlConnectionCore* core = Resolve();
    return core ? core->GetLastError() : kErrorInvalidHandle;
}

UrlResponse UrlConnection::GetUrlResponse() const
{
    // The response handle carries the connection's id and resolves to the same core. It therefore
    // follows the connection: after a new start it shows the new request's answer, not the one it
    // was taken for.
    return UrlResponse(GetId());
}

std::uint32_t UrlConnection::GetBytesReceived() const
{
    UrlConnectionCore* core = Resolve();
    return core ? core->GetBytesReceived() : 0;
}

bool UrlConnection::IsServerSideEventListener() const
{
    UrlConnectionCore* core = Resolve();
    return core && core->IsServerSideEventListener();
}

bool UrlConnection::HasServerSideEvent() const
{
    UrlConnectionCore* core = Resolve();
    return core && core->HasServerSideEvent();
}

Result UrlConnection::PopServerSideEvent(ServerSideEvent& event)
{
    UrlConnectionCore* core = Resolve();
    return core ? core->PopServerSideEvent(event) : kErrorInvalidHandle;
}

UrlResponse::UrlResponse() = default;
UrlResponse::UrlResponse(std::uint32_t id) : HandleBase(id) {}
UrlResponse::UrlResponse(const UrlResponse& other) = default;
UrlResponse& UrlResponse::operator=(const UrlResponse& other) = default;
UrlResponse::~UrlResponse() = default;

bool UrlResponse::HasResponse() const
{
    UrlConnectionCore* core = Resolve();
    return core && core->GetResponse();
}

std::int32_t UrlResponse::GetResponseCode() const
{
    UrlConnectionCore* core = Resolve();
    UrlResponseData* data = core ? core->GetResponse() : nullptr;
    // 0 stands for no response, be it a dead handle, a running transfer or a failed one.
    return data ? data->statusCode : 0;
}

// Hands out a pointer into the core's body buffer without copying, valid until the connection
// accepts its next request. Both outputs are cleared first, so they are defined on failure too. A
// download to a file succeeds here with an empty body.
Result UrlResponse::GetData(const void*& data, std::uint32_t& size) const
{
    data = nullptr;
    size = 0;
    UrlConnectionCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    UrlResponseData* response = core->GetResponse();
    if (!response)
        return kErrorInvalidState;
    const std::uint8_t* bytes = nullptr;
    response->GetBody().GetData(bytes, size);
    data = bytes;
    return kSuccess;
}

Result UrlResponse::GetDataAsString(std::string& text) const
{
    const void* data = nullptr;
    std::uint32_t size = 0;
    const Result result = GetData(data, size);
    // Appends, so text already in the string is kept. An empty body is skipped because its pointer
    // may be null.
    if (result == kSuccess && size != 0)
        text.append(static_cast<const char*>(data), size);
    return result;
}

const char* UrlResponse::GetHeaderField(const char* name) const
{
    UrlConnectionCore* core = Resolve();
    UrlResponseData* response = core ? core->GetResponse() : nullptr;
    return response ? response->GetHeaderField(name) : nullptr;
}

} // namespace webmoor
