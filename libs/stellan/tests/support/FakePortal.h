#pragma once

// The game portal on loopback, beside the backend the online client logs in
// through: one FakeBackend server (https with a test CA), which answers the
// configuration, the locator and the authentication service, and also serves
// the portal's scripts "/<platform>/<pid>/public/scripts/<name>.php". Each
// script answers a scripted text with a status (and a pause, or a close in
// the middle of the text), or an answer made from the request; every request is
// recorded with its method, target and body.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeBackend.h"

namespace kolvanetest {

class FakePortal : public FakeBackend
{
public:
    struct ScriptAnswer
    {
        int status = 200;
        std::string text;
        int delayMs = 0;
        // Writes this many bytes of the text, then closes the connection.
        int closeAfterBytes = -1;
    };

    FakePortal(const std::string& platform, std::int32_t pid)
        : m_folder("/" + platform + "/" + std::to_string(pid) + "/public/scripts")
    {
    }

    // Where the scripts are, as the online session names them: host, port and
    // folder, without a scheme.
    std::string ScriptsLocation() const { return Address() + m_folder; }
    std::string ScriptPath(const std::string& script) const { return m_folder + "/" + script; }

    void AnswerScript(const std::string& script, const ScriptAnswer& answer)
    {
        webmoortest::Route route;
        route.status = answer.status;
        route.reason = answer.status == 200 ? "OK" : "Status";
        route.headerLines.push_back("Content-Type: text/plain");
        route.body = answer.text;
        route.pauseMs = answer.delayMs;
        route.closeAfterBytes = answer.closeAfterBytes;
        Server().SetRoute(ScriptPath(script), route);
    }
    void AnswerScript(const std::string& script, const std::string& text) { AnswerScript(script, {200, text}); }
    // The answer (status 200) made from each request, for example by the
    // slot a preset save names.
    void AnswerScriptBy(const std::string& script, const std::function<std::string(const RecordedRequest&)>& text)
    {
        webmoortest::Route route;
        route.headerLines.push_back("Content-Type: text/plain");
        route.makeBody = text;
        Server().SetRoute(ScriptPath(script), route);
    }

    // The requests to the scripts, in the order they came.
    std::vector<RecordedRequest> ScriptRequests() const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : All())
            if (request.target.compare(0, m_folder.size() + 1, m_folder + "/") == 0)
                found.push_back(request);
        return found;
    }
    // The script names of those requests ("BuyItem.php"), in order.
    std::vector<std::string> ScriptNames() const
    {
        std::vector<std::string> names;
        for (const RecordedRequest& request : ScriptRequests()) {
            const std::string path = request.target.substr(0, request.target.find('?'));
            names.push_back(path.substr(m_folder.size() + 1));
        }
        return names;
    }

private:
    std::string m_folder;
};

} // namespace kolvanetest
