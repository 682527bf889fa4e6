/*
 * Ties one POST to the lifetime of an object: the constructor prepares the library, the connection
 * and the request and starts the transfer, and the destructor cancels it and lets the handles go.
 * A step that fails returns early with m_started still false, which tells the destructor that
 * there is no transfer to cancel.
 */
#include "online/HttpPostRequest.h"

#include "resources/AKLogger.h"

HttpPostRequest::HttpPostRequest(const webmoor::Webmoor& web, const std::string& url) : m_web(web), m_url(url)
{
    if (!m_web.IsInitialized() && m_web.Initialize(webmoor::Webmoor::CreationSettings()) != webmoor::kSuccess) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "HttpPostRequest: the web library cannot be initialised");
        return;
    }
    m_connection = m_web.CreateUrlConnection();
    m_request = m_web.CreateUrlRequest();
    // The checks run left to right and stop at the first failure, so the request has its address
    // and method before StartRequest gets it.
    if (!m_connection.IsValid() || !m_request.IsValid() || m_request.SetUrl(m_url) != webmoor::kSuccess ||
        m_request.SetMethod(webmoor::UrlRequest::kPost) != webmoor::kSuccess ||
        m_connection.StartRequest(m_request) != webmoor::kSuccess) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "HttpPostRequest: a request to an address of %u bytes could not start",
                      static_cast<unsigned>(m_url.size()));
        return;
    }
    m_started = true;
}

HttpPostRequest::~HttpPostRequest()
{
    // The transfer goes before the handles it uses, and the library handle
    // (perhaps the last, which shuts the library down) goes last.
    if (m_started)
        m_connection.CancelRequest();
    m_connection = webmoor::UrlConnection();
    m_request = webmoor::UrlRequest();
    m_web.Release();
}
