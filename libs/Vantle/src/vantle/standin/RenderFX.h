#pragma once

namespace vantle {

// The host-side owner of a player; listeners receive it and pass it back.
class RenderFX
{
public:
    virtual ~RenderFX() = default;
    // Passes a script's "FSCommand:" request to the host's listener. The
    // host treats both texts as data from the movie.
    virtual void notifyFSCommand(const char*, const char*) {}
};

} // namespace vantle
