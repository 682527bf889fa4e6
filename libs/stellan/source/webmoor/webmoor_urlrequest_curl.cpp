/*
 * Holds what a request sends and copies it onto a libcurl easy handle when a connection starts it.
 * Setting a URL makes the request kReady, the connection then marks it kInUse, and the outcome
 * puts it back to kReady or to kFailed. Changes to URL, method, data or headers are refused while
 * in use, because libcurl reads the data and the header list in place. The fields are guarded by
 * m_mutex, and the UrlRequest handle forwards its calls to the core it resolves to.
 */
#include "UrlRequestCore.h"

#include <strings.h>

namespace webmoor {

// ---------------------------------------------------------------- core

UrlRequestCore::UrlRequestCore(const UrlRequest::CreationSettings& settings)
    : m_outputFilePath(settings.outputFilePath), m_priority(settings.priority)
{
}

UrlRequestCore::~UrlRequestCore()
{
    curl_slist_free_all(m_headers);
}

bool UrlRequestCore::IsDeletable()
{
    LockScope lock(m_mutex);
    return m_referenceCount == 0;
}

std::int32_t UrlRequestCore::AddRef()
{
    LockScope lock(m_mutex);
    return ++m_referenceCount;
}

// Never deletes the object; the count only feeds IsDeletable. It stops at 0.
std::int32_t UrlRequestCore::Release()
{
    LockScope lock(m_mutex);
    if (m_referenceCount > 0)
        --m_referenceCount;
    return m_referenceCount;
}

Result UrlRequestCore::SetSchemeUrl(std::uint32_t scheme, const char* host, const char* path, std::uint32_t port)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    if (!host)
        return kErrorInvalidArgument;
    m_url.clear();
    if (scheme == 1)
        m_url = "https://";
    else if (scheme == 0)
        m_url = "http://";
    else
        return kErrorInvalidArgument;
    m_url += host;
    if (path) {
        m_url += "/";
        m_url += path;
    }
    m_port = port;
    m_state = UrlRequest::kReady;
    return kSuccess;
}

// The text is not parsed here, so a malformed URL shows up only as the result of the transfer.
// Success also brings a failed request back to kReady, which SetupTransfer requires.
Result UrlRequestCore::SetUrl(const char* url, std::uint32_t port)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    if (!url)
        return kErrorInvalidArgument;
    m_url = url;
    m_port = port;
    m_state = UrlRequest::kReady;
    return kSuccess;
}

Result UrlRequestCore::SetMethod(std::uint32_t method)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    m_method = method;
    return kSuccess;
}

std::uint32_t UrlRequestCore::GetMethod()
{
    LockScope lock(m_mutex);
    return m_method;
}

std::uint32_t UrlRequestCore::GetState()
{
    LockScope lock(m_mutex);
    return m_state;
}

// Sets the state without checking the change, as the connection uses it to enter and leave kInUse.
void UrlRequestCore::SetState(std::uint32_t state)
{
    LockScope lock(m_mutex);
    m_state = state;
}

Result UrlRequestCore::SetData(const void* bytes, std::uint32_t size)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    if (!bytes || size == 0)
        return kErrorInvalidArgument;
    // The length is explicit, so zero bytes within the data survive. Empty input is refused above;
    // ClearData is the way to remove the data.
    m_data.assign(static_cast<const char*>(bytes), size);
    return kSuccess;
}

Result UrlRequestCore::SetData(const std::map<std::string, std::string>& pairs)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    m_data.clear();
    // Each pair ends in "&", so a=1 and b=2 give "a=1&b=2&" and the last character is removed
    // below. Keys and values go in unescaped, in the key order of the map.
    for (const auto& pair : pairs)
        m_data += pair.first + "=" + pair.second + "&";
    if (!m_data.empty())
        m_data.pop_back();
    return kSuccess;
}

Result UrlRequestCore::ClearData()
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    m_data.clear();
    return kSuccess;
}

// Needs m_mutex held by the caller, which lets the map version add its pairs under a single lock.
// The separator is written only between pairs: "a=1" plus b and 2 gives "a=1&b=2".
Result UrlRequestCore::AddDataLocked(const char* key, const char* value)
{
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    if (!key || !value)
        return kErrorInvalidArgument;
    if (!m_data.empty())
        m_data += "&";
    m_data += key;
    m_data += "=";
    m_data += value;
    return kSuccess;
}

Result UrlRequestCore::AddData(const char* key, const char* value)
{
    LockScope lock(m_mutex);
    return AddDataLocked(key, value);
}

// The state cannot change while the lock is held and c_str is never null, so either the whole map
// is added or nothing is.
Result UrlRequestCore::AddData(const std::map<std::string, std::string>& pairs)
{
    LockScope lock(m_mutex);
    for (const auto& pair : pairs) {
        const Result result = AddDataLocked(pair.first.c_str(), pair.second.c_str());
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

// Adds the text as it stands, without the "&" that AddData would insert.
Result UrlRequestCore::AppendData(const std::string& text)
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    m_data += text;
    return kSuccess;
}

Result UrlRequestCore::AddHeaderLocked(const char* name, const char* value)
{
    if (!name || !value)
        return kErrorInvalidArgument;
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    const std::string line = std::string(name) + ": " + value;
    // Keeps the result apart from m_headers, because a failed append returns null and leaves the
    // old list intact; assigning directly would lose it. libcurl copies the line, so the local
    // string may go. An existing line of the same name is not replaced, for which SetHeaderLine is
    // used.
    curl_slist* appended = curl_slist_append(m_headers, line.c_str());
    if (!appended)
        return kErrorCreationFailed;
    m_headers = appended;
    return kSuccess;
}

Result UrlRequestCore::AddHeader(const char* name, const char* value)
{
    LockScope lock(m_mutex);
    return AddHeaderLocked(name, value);
}

// Stops at the first failure. Headers appended before it stay in the list.
Result UrlRequestCore::AddHeaders(const std::map<std::string, std::string>& pairs)
{
    LockScope lock(m_mutex);
    for (const auto& pair : pairs) {
        const Result result = AddHeaderLocked(pair.first.c_str(), pair.second.c_str());
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

// Replaces all lines of one name by copying the others into a new list and appending the new value
// at the end. The old list is freed only after the copy is complete, so running out of memory
// during the copy leaves the request as it was.
Result UrlRequestCore::SetHeaderLine(const char* name, const char* value)
{
    LockScope lock(m_mutex);
    if (!name || !value)
        return kErrorInvalidArgument;
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    const std::size_t length = std::char_traits<char>::length(name);
    curl_slist* kept = nullptr;
    for (curl_slist* line = m_headers; line; line = line->next) {
        // The colon test demands the full name: "User" matches the start of "User-Agent: x", but
        // position 4 holds "-" and the line is kept. "user-agent" finds the colon at position 10
        // and drops it.
        if (strncasecmp(line->data, name, length) == 0 && line->data[length] == ':')
            continue;
        curl_slist* appended = curl_slist_append(kept, line->data);
        if (!appended) {
            curl_slist_free_all(kept);
            return kErrorCreationFailed;
        }
        kept = appended;
    }
    curl_slist_free_all(m_headers);
    m_headers = kept;
    return AddHeaderLocked(name, value);
}

Result UrlRequestCore::ClearHeaders()
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    return kSuccess;
}

// The output path and the priority are fixed at construction and survive. The state becomes kIdle,
// so a URL must be set before the request can start again.
Result UrlRequestCore::Reset()
{
    LockScope lock(m_mutex);
    if (m_state == UrlRequest::kInUse)
        return kErrorRequestInUse;
    m_url.clear();
    m_port = 0;
    m_data.clear();
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    m_method = UrlRequest::kGet;
    m_state = UrlRequest::kIdle;
    return kSuccess;
}

// Transfers the request to the easy handle and is where a request not in kReady is turned away,
// including one in use by another connection. The caller must keep the request referenced and
// unchanged until the transfer has ended.
bool UrlRequestCore::SetupTransfer(CURL* easy)
{
    LockScope lock(m_mutex);
    if (m_state != UrlRequest::kReady || !easy)
        return false;
    m_effectiveUrl = m_url;
    if ((m_method == UrlRequest::kGet || m_method == UrlRequest::kHead) && !m_data.empty())
        m_effectiveUrl += "?" + m_data;
    curl_easy_setopt(easy, CURLOPT_URL, m_effectiveUrl.c_str());
    if (m_port != 0)
        curl_easy_setopt(easy, CURLOPT_PORT, static_cast<long>(m_port));
    if (m_method == UrlRequest::kPost) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Without a size libcurl would measure the data as a C string and cut it at the first zero
        // byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_data.size()));
        // libcurl keeps this pointer and does not copy the data, so m_data must not change during
        // the transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_data.data());
    } else if (m_method == UrlRequest::kHead) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (m_method == UrlRequest::kGet) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (m_headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
    return true;
}

std::string UrlRequestCore::GetOutputFilePath()
{
    LockScope lock(m_mutex);
    return m_outputFilePath;
}

std::uint32_t UrlRequestCore::GetPriority()
{
    LockScope lock(m_mutex);
    return m_priority;
}

std::string UrlRequestCore::GetUrl()
{
    LockScope lock(m_mutex);
    return m_url;
}

// ---------------------------------------------------------------- handle

UrlRequest::UrlRequest() = default;
UrlRequest::UrlRequest(std::uint32_t id) : HandleBase(id) {}
UrlRequest::UrlRequest(const UrlRequest& other) = default;
UrlRequest& UrlRequest::operator=(const UrlRequest& other) = default;
UrlRequest::~UrlRequest() = default;

// Expands to a declaration and a return, so it must be the last thing in a method body. The
// arguments are evaluated only when the handle resolves; otherwise the caller gets
// kErrorInvalidHandle.
#define WEBMOOR_REQUEST_CALL(call)                                                                                     \
    UrlRequestCore* core = Resolve();                                                                                   \
    return core ? core->call : kErrorInvalidHandle

Result UrlRequest::SetUrl(const char* url, std::uint32_t port) { WEBMOOR_REQUEST_CALL(SetUrl(url, port)); }
Result UrlRequest::SetUrl(const std::string& url, std::uint32_t port) { WEBMOOR_REQUEST_CALL(SetUrl(url.c_str(), port)); }

// A string is never null, so an empty path given here still produces the trailing slash that the
// pointer version omits for null.
Result UrlRequest::SetSchemeUrl(std::uint32_t scheme, const std::string& host, const std::string& path,
                                std::uint32_t port)
{
    WEBMOOR_REQUEST_CALL(SetSchemeUrl(scheme, host.c_str(), path.c_str(), port));
}

Result UrlRequest::SetSchemeUrl(std::uint32_t scheme, const char* host, const char* path, std::uint32_t port)
{
    WEBMOOR_REQUEST_CALL(SetSchemeUrl(scheme, host, path, port));
}

Result UrlRequest::SetHttpsUrl(const std::string& host, const std::string& path, std::uint32_t port)
{
    return SetSchemeUrl(1, host, path, port);
}

Result UrlRequest::SetHttpsUrl(const char* host, const char* path, std::uint32_t port)
{
    return SetSchemeUrl(1, host, path, port);
}

Result UrlRequest::SetHttpUrl(const std::string& host, const std::string& path, std::uint32_t port)
{
    return SetSchemeUrl(0, host, path, port);
}

Result UrlRequest::SetHttpUrl(const char* host, const char* path, std::uint32_t port)
{
    return SetSchemeUrl(0, host, path, port);
}

Result UrlRequest::SetMethod(std::uint32_t method) { WEBMOOR_REQUEST_CALL(SetMethod(method)); }

std::uint32_t UrlRequest::GetMethod() const
{
    UrlRequestCore* core = Resolve();
    return core ? core->GetMethod() : 0;
}

std::uint32_t UrlRequest::GetState() const
{
    UrlRequestCore* core = Resolve();
    return core ? core->GetState() : 0;
}

bool UrlRequest::HasFailed() const
{
    UrlRequestCore* core = Resolve();
    // A handle without a core counts as failed, the same rule as in UrlConnection.
    return !core || core->GetState() == kFailed;
}

Result UrlRequest::SetData(const void* bytes, std::uint32_t size) { WEBMOOR_REQUEST_CALL(SetData(bytes, size)); }
Result UrlRequest::SetData(const std::map<std::string, std::string>& pairs) { WEBMOOR_REQUEST_CALL(SetData(pairs)); }
Result UrlRequest::ClearData() { WEBMOOR_REQUEST_CALL(ClearData()); }
Result UrlRequest::AddData(const char* key, const char* value) { WEBMOOR_REQUEST_CALL(AddData(key, value)); }

Result UrlRequest::AddData(const std::string& key, const std::string& value)
{
    WEBMOOR_REQUEST_CALL(AddData(key.c_str(), value.c_str()));
}

Result UrlRequest::AddData(const char* key, const std::string& value)
{
    WEBMOOR_REQUEST_CALL(AddData(key, value.c_str()));
}

Result UrlRequest::AddData(const std::map<std::string, std::string>& pairs) { WEBMOOR_REQUEST_CALL(AddData(pairs)); }
Result UrlRequest::AppendData(const std::string& text) { WEBMOOR_REQUEST_CALL(AppendData(text)); }
Result UrlRequest::AddHeader(const char* name, const char* value) { WEBMOOR_REQUEST_CALL(AddHeader(name, value)); }

Result UrlRequest::AddHeader(const std::string& name, const std::string& value)
{
    WEBMOOR_REQUEST_CALL(AddHeader(name.c_str(), value.c_str()));
}

Result UrlRequest::AddHeader(const char* name, const std::string& value)
{
    WEBMOOR_REQUEST_CALL(AddHeader(name, value.c_str()));
}

Result UrlRequest::ClearHeaders() { WEBMOOR_REQUEST_CALL(ClearHeaders()); }
Result UrlRequest::Reset() { WEBMOOR_REQUEST_CALL(Reset()); }

// Returns the core without adding a reference. UrlConnection passes it straight to AttachRequest,
// which takes one for the length of the transfer.
UrlRequestCore* UrlRequest::GetCore() const
{
    return Resolve();
}

} // namespace webmoor
