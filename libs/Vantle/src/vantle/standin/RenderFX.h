#pragma once

namespace vantle {

class ASClass;

// The host-side owner of a player; listeners receive it and pass it back.
class RenderFX
{
public:
    virtual ~RenderFX() = default;
    // Passes a script's "FSCommand:" request to the host's listener. The
    // host treats both texts as data from the movie.
    virtual void notifyFSCommand(const char*, const char*) {}
    // Tells the host that a movie class was initialised, so that it can bind
    // its natives to the class.
    virtual void notifyClassInitialized(ASClass*) {}
};

} // namespace vantle
