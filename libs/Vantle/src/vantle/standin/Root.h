#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"

namespace vantle {

// A root movie: what target paths starting with "/" continue from.
class Root : public RefCounted
{
public:
    Character* getRootMovie() const { return m_movie.get(); }
    void setRootMovie(Character* movie) { m_movie = movie; }
    // Script objects registered since the last collection.
    int getNewObjectCount() const { return m_newObjectCount; }
    void countNewObject() { ++m_newObjectCount; }
    // The view that pointer positions of 3D characters are projected from:
    // the perspective distance and the movie's size in whole pixels.
    float getPerspectiveDistance() const { return m_perspectiveDistance; }
    void setPerspectiveDistance(float distance) { m_perspectiveDistance = distance; }
    int getMovieWidth() const { return m_movieWidth; }
    int getMovieHeight() const { return m_movieHeight; }
    void setMovieSize(int width, int height)
    {
        m_movieWidth = width;
        m_movieHeight = height;
    }

private:
    SmartPtr<Character> m_movie;
    int m_newObjectCount = 0;
    float m_perspectiveDistance = 0.0f;
    int m_movieWidth = 0;
    int m_movieHeight = 0;
};

} // namespace vantle
