#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The game controller's side of joining a match: the welcome message the
// player sends once the controller link is up, and the controller's answer
// that names the game server's port and this client's connection id.
class MatchWelcome
{
public:
    // What the welcome names. The owner members (game parameters, room id,
    // lobby host and port) are sent only by the room's owner; "team" only
    // when the player entered a team room (a non-empty team credential).
    struct Fields
    {
        std::string credential;
        std::string name;
        std::string team;
        bool isOwner = false;
        std::string gameParams;
        std::string roomId;
        std::string lobbyHost;
        std::int32_t lobbyPort = 0;
    };

    // The compact JSON text of the welcome (members ordered by name, as the
    // writer orders them), followed by one line feed.
    static std::string WriteText(const Fields& fields);
    // The bytes given to the link: 1, the text, 0 (the text's length plus
    // 2). False, with out empty, when the message would pass the link's
    // message limit.
    static bool BuildMessage(const Fields& fields, std::string& out);

    // How the controller answered.
    enum class Answer
    {
        // A port and a connection id: the transport may start.
        Accepted,
        // The connection id 0xFFFFFFFF: the server refused the player.
        Refused,
        // Anything else: no transport.
        Malformed,
    };
    // Reads "port|connection id": the text ends at its first zero byte or at
    // its end; both numbers are decimal digits only, the port 1 to 65535,
    // the id at most 0xFFFFFFFF. port and connectionId are set only when
    // the answer is Accepted.
    static Answer ReadAnswer(const void* data, std::size_t size, std::uint16_t& port, std::uint32_t& connectionId);

    // The connection id of a refusal.
    static constexpr std::uint32_t kRefusedConnection = 0xFFFFFFFFu;
};
