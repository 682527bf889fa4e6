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

private:
    SmartPtr<Character> m_movie;
    int m_newObjectCount = 0;
};

} // namespace vantle
