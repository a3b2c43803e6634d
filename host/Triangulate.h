// Triangles for one polygon in the plane, in O(n log n): a convex polygon as
// a fan; any other simple polygon, rings written with a bridge to their hole
// included, by a sweep that cuts it into y-monotone pieces and each piece
// into triangles (the classic plane sweep of de Berg et al., chapter 3).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace host {

struct Point2 {
    double x = 0, y = 0;
};

enum class Triangulation {
    Convex,  // a fan from the first corner
    Swept,   // monotone pieces
    // Not simple (it crosses or touches itself, a ring's parts overlap, or
    // it turns the wrong way round): a fan from the first corner, every
    // triangle turned to face the polygon's side.
    Fan,
};

// Appends triangles of corner numbers, counter-clockwise, for a polygon whose
// corners run counter-clockwise (its signed area is positive; holes reached
// over a bridge run the other way). Corners that repeat a position split it
// into its rings there, so a bridge written twice adds no triangle.
// Triangles without area are left out. A large polygon's sweep calls step
// with the corners swept so far and their count, every 65536 corners.
Triangulation triangulatePolygon(const std::vector<Point2>& corners, std::vector<size_t>& out,
                                 const std::function<void(size_t, size_t)>& step = {});

}  // namespace host
