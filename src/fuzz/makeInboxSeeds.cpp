// Writes the starting corpus of the inbox fuzz target: a selector byte (0 a
// poll answer, 1 one message body) followed by the text (invitations with
// and without a name or a room, other and near types, bodies that are no
// JSON, an empty inbox, an answer that is no array, elements that are no
// messages, a zero character inside a name).

#include <string>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::string invite = R"({"MessageType":"FRIEND_INVITE","RoomID":"r1","displayName":"Ann"})";
    const std::string answer =
        R"([{"id":"m1","from":"orbnet:ann","body":"{\"MessageType\":\"FRIEND_INVITE\",\"RoomID\":\"r1\"}"},)"
        R"({"id":"m2","from":"google:9","body":"{\"MessageType\":\"FRIEND_INVITE\",\"displayName\":\"\"}"},)"
        R"({"id":"m3","body":"not json"},{"id":"m4","body":"{\"MessageType\":\"FRIEND_INVITEx\"}"},)"
        R"({"id":5,"from":7,"body":[1]},null,"x",{"id":"m6","body":"{\"MessageType\":\"FRIEND_INVITE\"}","badge":"1"}])";
    const std::string seeds[] = {
        std::string(1, '\0') + answer,
        std::string(1, '\0') + "[]",
        std::string(1, '\0') + R"({"id":"m1","body":"{}"})",
        std::string(1, '\0') + "[{\"id\":\"m\",\"body\":\"",
        std::string(1, '\1') + invite,
        std::string(1, '\1') + R"({"MessageType":"FRIEND_INVITE","displayName":""})",
        std::string(1, '\1') + R"({"MessageType":"FRIEND_INVITE","RoomID":7,"displayName":true})",
        std::string(1, '\1') + R"({"MessageType":"FRIEND_INVITE","displayName":"A\u0000B","RoomID":"\u0000r"})",
        std::string(1, '\1') + R"({"MessageType":"FRIEND_INVITEx"})",
        std::string(1, '\1') + R"(["FRIEND_INVITE"])",
        std::string(1, '\1') + "<b>" + std::string(300, 'x'),
        std::string(1, '\1') + "// a comment\n" + invite,
    };
    return gametest::WriteSeedFiles(folder, "inbox", seeds) ? 0 : 1;
}
