#pragma once

#include <string>

#include "webmoor/UrlConnection.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/Webmoor.h"

// One HTTP POST without a body, started when the object is made, whose answer
// nobody reads: the version check's visit of the store's redirect link. The
// transfer runs on the web library's workers; deleting the object cancels it
// if it still runs. A library handle that is not initialised is initialised
// with the default settings first. A start that fails is logged once and
// leaves nothing running.
class HttpPostRequest
{
public:
    HttpPostRequest(const webmoor::Webmoor& web, const std::string& url);
    ~HttpPostRequest();
    HttpPostRequest(const HttpPostRequest&) = delete;
    HttpPostRequest& operator=(const HttpPostRequest&) = delete;

    // Whether the transfer was handed to the library.
    bool IsStarted() const { return m_started; }

private:
    webmoor::Webmoor m_web;
    std::string m_url;
    webmoor::UrlConnection m_connection;
    webmoor::UrlRequest m_request;
    bool m_started = false;
};
