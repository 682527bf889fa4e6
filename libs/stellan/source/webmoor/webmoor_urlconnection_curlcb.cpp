/*
 * Receives headers, body and progress from libcurl during a transfer and decides whether it may go
 * on. The static functions check the arguments and forward to the object passed as user data; a
 * short count from a write or a nonzero value from progress makes libcurl stop. Incoming data
 * restarts the stall count that Progress raises. Reset must run before each transfer, and the
 * owner sets the buffer and the limits after it.
 */
#include "UrlConnection_CurlCB.h"

#include "webmoor/ExternalAlloc.h"

namespace webmoor {

namespace {

bool Visible(unsigned char c)
{
    return c >= 0x21 && c <= 0x7E;
}

// libcurl multiplies nothing for us: the product is formed in size_t and a piece
// that does not fit 32 bits is refused.
bool Product(std::size_t size, std::size_t count, std::size_t& total)
{
    if (count != 0 && size > SIZE_MAX / count)
        return false;
    total = size * count;
    return total <= UINT32_MAX;
}

} // namespace

std::size_t UrlConnection_CurlCB::HeaderWrite(const void* data, std::size_t size)
{
    progressCount = 0;
    if (size == 0 || !data || abort.load())
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t begin = 0, end = size;
    // Trims line ends and blanks on both sides: the 8 bytes of "Age: 5\r\n" keep the range 0 to 6.
    // The blank line that closes a header block becomes an empty entry.
    while (begin < end && !Visible(bytes[begin]))
        ++begin;
    while (end > begin && !Visible(bytes[end - 1]))
        --end;
    if (m_headerBytes + (end - begin) > kMaxResponseHeaderBytes)
        return 0;
    std::string line(reinterpret_cast<const char*>(bytes + begin), end - begin);
    if (line.compare(0, 4, "HTTP") == 0) {
        // A new response begins: an interim answer or a followed redirect.
        headerLines.clear();
        m_headerBytes = 0;
    }
    m_headerBytes += line.size();
    headerLines.push_back(std::move(line));
    return size;
}

std::size_t UrlConnection_CurlCB::DataWrite(const char* data, std::size_t size)
{
    progressCount = 0;
    if (abort.load() || size > UINT32_MAX)
        return 0;
    if (outputStream) {
        const std::int32_t written = outputStream->Write(data, static_cast<std::uint32_t>(size));
        if (written > 0)
            bytesDelivered += static_cast<std::uint32_t>(written);
        // A short or failed write returns 0, which libcurl takes as an error.
        return written >= 0 && static_cast<std::size_t>(written) == size ? size : 0;
    }
    if (bodyBuffer) {
        // The sum is formed in 64 bits: 4294967290 + 10 would wrap to 4 in 32 bits and pass the
        // limit. Filling the buffer exactly to bodyLimit is allowed.
        if (std::uint64_t(bodyBuffer->GetSize()) + size > bodyLimit)
            return 0;
        if (size != 0 && !bodyBuffer->Append(data, static_cast<std::uint32_t>(size)))
            return 0;
        bytesDelivered += static_cast<std::uint32_t>(size);
        return size;
    }
    return 0;
}

int UrlConnection_CurlCB::Progress()
{
    if (progressLimit != 0)
        ++progressCount;
    if (abort.load())
        return -1;
    // With a limit of 3, the fourth call in a row without data stops the transfer. A limit of 0
    // never counts, so 0 > 0 stays false and only abort can end it.
    return progressCount > progressLimit ? -1 : 0;
}

void UrlConnection_CurlCB::Reset()
{
    CloseOutputStream();
    headerLines.clear();
    m_headerBytes = 0;
    progressCount = 0;
    abort.store(false);
    progressLimit = kDefaultProgressLimit;
    // The buffer belongs to the connection, so it is only forgotten, whereas the stream above is
    // closed and deleted.
    bodyBuffer = nullptr;
    bytesDelivered = 0;
    bodyLimit = kMaxResponseBodyBytes;
}

void UrlConnection_CurlCB::CloseOutputStream()
{
    if (!outputStream)
        return;
    outputStream->Close();
    ExternalAlloc::Delete(outputStream);
    outputStream = nullptr;
}

std::size_t UrlConnection_CurlCB::HeaderWriteCB(char* data, std::size_t size, std::size_t count, void* user)
{
    std::size_t total = 0;
    if (!user || !Product(size, count, total))
        return 0;
    return static_cast<UrlConnection_CurlCB*>(user)->HeaderWrite(data, total);
}

std::size_t UrlConnection_CurlCB::DataWriteCB(char* data, std::size_t size, std::size_t count, void* user)
{
    std::size_t total = 0;
    if (!user || !Product(size, count, total))
        return 0;
    return static_cast<UrlConnection_CurlCB*>(user)->DataWrite(data, total);
}

int UrlConnection_CurlCB::ProgressCB(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return user ? static_cast<UrlConnection_CurlCB*>(user)->Progress() : 0;
}

} // namespace webmoor
