#pragma once

#include "zanith/core/vector3d.h"

#include <algorithm>
#include <limits>

namespace zanith::core {

// An axis-aligned box: the minimum corner, then the maximum corner. The empty box
// has every minimum at the largest finite value and every maximum at its negative,
// so that adding the first point makes a box of that point alone.
template <class T>
class aabbox3d
{
public:
    constexpr aabbox3d()
        : MinEdge(std::numeric_limits<T>::max()), MaxEdge(-std::numeric_limits<T>::max()) {}
    constexpr aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinEdge(min), MaxEdge(max) {}
    constexpr explicit aabbox3d(const vector3d<T>& p) : MinEdge(p), MaxEdge(p) {}
    constexpr aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz)
        : MinEdge(minx, miny, minz), MaxEdge(maxx, maxy, maxz) {}

    bool operator==(const aabbox3d& o) const { return MinEdge == o.MinEdge && MaxEdge == o.MaxEdge; }
    bool operator!=(const aabbox3d& o) const { return !(*this == o); }

    // Makes the box empty.
    void reset() { *this = aabbox3d(); }
    void reset(const vector3d<T>& p) { MinEdge = MaxEdge = p; }

    // True for a box that holds no point (any minimum above its maximum).
    bool isEmpty() const { return MinEdge.X > MaxEdge.X || MinEdge.Y > MaxEdge.Y || MinEdge.Z > MaxEdge.Z; }

    void addInternalPoint(const vector3d<T>& p)
    {
        MinEdge.X = std::min(MinEdge.X, p.X);
        MinEdge.Y = std::min(MinEdge.Y, p.Y);
        MinEdge.Z = std::min(MinEdge.Z, p.Z);
        MaxEdge.X = std::max(MaxEdge.X, p.X);
        MaxEdge.Y = std::max(MaxEdge.Y, p.Y);
        MaxEdge.Z = std::max(MaxEdge.Z, p.Z);
    }

    // Adding an empty box changes nothing.
    void addInternalBox(const aabbox3d& b)
    {
        if (b.isEmpty())
            return;
        addInternalPoint(b.MinEdge);
        addInternalPoint(b.MaxEdge);
    }

    vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / static_cast<T>(2); }
    vector3d<T> getExtent() const { return MaxEdge - MinEdge; }
    T getVolume() const
    {
        const vector3d<T> e = getExtent();
        return e.X * e.Y * e.Z;
    }

    bool isPointInside(const vector3d<T>& p) const
    {
        return p.X >= MinEdge.X && p.X <= MaxEdge.X && p.Y >= MinEdge.Y && p.Y <= MaxEdge.Y
            && p.Z >= MinEdge.Z && p.Z <= MaxEdge.Z;
    }

    bool isFullInside(const aabbox3d& other) const
    {
        return MinEdge.X >= other.MinEdge.X && MinEdge.Y >= other.MinEdge.Y && MinEdge.Z >= other.MinEdge.Z
            && MaxEdge.X <= other.MaxEdge.X && MaxEdge.Y <= other.MaxEdge.Y && MaxEdge.Z <= other.MaxEdge.Z;
    }

    // Boxes that touch on a face intersect.
    bool intersectsWithBox(const aabbox3d& o) const
    {
        return MinEdge.X <= o.MaxEdge.X && MinEdge.Y <= o.MaxEdge.Y && MinEdge.Z <= o.MaxEdge.Z
            && MaxEdge.X >= o.MinEdge.X && MaxEdge.Y >= o.MinEdge.Y && MaxEdge.Z >= o.MinEdge.Z;
    }

    // The eight corners: bit 0 of the index picks max x, bit 1 max y, bit 2 max z.
    void getEdges(vector3d<T>* edges) const
    {
        for (int i = 0; i < 8; ++i)
            edges[i].set((i & 1) ? MaxEdge.X : MinEdge.X, (i & 2) ? MaxEdge.Y : MinEdge.Y,
                         (i & 4) ? MaxEdge.Z : MinEdge.Z);
    }

    // Whether the segment from start to end meets the box (slab test).
    bool intersectsWithLine(const vector3d<T>& start, const vector3d<T>& end) const
    {
        const T s[3] = {start.X, start.Y, start.Z};
        const T d[3] = {end.X - start.X, end.Y - start.Y, end.Z - start.Z};
        const T lo[3] = {MinEdge.X, MinEdge.Y, MinEdge.Z};
        const T hi[3] = {MaxEdge.X, MaxEdge.Y, MaxEdge.Z};
        T t0 = 0;
        T t1 = 1;
        for (int a = 0; a < 3; ++a) {
            if (d[a] == 0) {
                if (s[a] < lo[a] || s[a] > hi[a])
                    return false;
                continue;
            }
            T ta = (lo[a] - s[a]) / d[a];
            T tb = (hi[a] - s[a]) / d[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1)
                return false;
        }
        return true;
    }

    vector3d<T> MinEdge;
    vector3d<T> MaxEdge;
};

using aabbox3df = aabbox3d<float>;

} // namespace zanith::core
