#pragma once

namespace zanith {

// Data that the game attaches to engine objects (scene nodes, materials). It
// keeps a count of its own: holders grab it when they store it and drop it when
// they let it go; the implementation deletes itself when the count reaches 0.
class IUserData
{
public:
    virtual ~IUserData() = default;
    virtual void grab() = 0;
    virtual void drop() = 0;
};

} // namespace zanith
