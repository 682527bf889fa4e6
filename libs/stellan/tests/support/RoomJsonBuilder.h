#pragma once

// Room objects as a lobby server sends them, built member by member for tests.

#include <cstdint>
#include <string>

#include "webmoor/Json.h"

namespace kolvanetest {

class RoomJsonBuilder
{
public:
    explicit RoomJsonBuilder(const std::string& id) { m_room["id"] = id; }

    RoomJsonBuilder& Server(const std::string& host, std::int32_t port)
    {
        m_room["lobby_host"] = host;
        m_room["lobby_port"] = port;
        return *this;
    }
    RoomJsonBuilder& Owner(const std::string& credential)
    {
        m_room["owner"]["credential"] = credential;
        return *this;
    }
    RoomJsonBuilder& Member(const std::string& credential)
    {
        Json::Value member;
        member["credential"] = credential;
        m_room["members"].append(member);
        return *this;
    }
    RoomJsonBuilder& Set(const std::string& name, const Json::Value& value)
    {
        m_room[name] = value;
        return *this;
    }
    const Json::Value& Value() const { return m_room; }
    std::string Text() const { return webmoor::WriteJson(m_room); }
    // The room inside a reply: {"action":..., "success":true, "room":{...}}.
    std::string Reply(const std::string& action) const
    {
        Json::Value reply;
        reply["action"] = action;
        reply["success"] = true;
        reply["room"] = m_room;
        return webmoor::WriteJson(reply);
    }

private:
    Json::Value m_room{Json::objectValue};
};

} // namespace kolvanetest
