// Triangles of single polygons, checked against what any triangulation of
// the polygon must give: every triangle counter-clockwise, the areas adding
// up to the polygon's area (worked out by hand, or in closed form for the
// regular and star polygons), points inside covered, points in notches and
// holes left open, and n - 2 + 2h triangles for n corners and h holes
// (Euler's formula, where no three corners are in line).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/Triangulate.h"
#include "tests/support/NamedCase.h"

namespace itest {
namespace {

using host::Point2;
using host::Triangulation;

constexpr double kPi = 3.14159265358979323846;

double twiceArea(Point2 a, Point2 b, Point2 c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool strictlyInside(Point2 p, Point2 a, Point2 b, Point2 c) {
    return twiceArea(a, b, p) > 0 && twiceArea(b, c, p) > 0 && twiceArea(c, a, p) > 0;
}

struct PolygonCase {
    const char* name;
    std::vector<Point2> corners;
    double area;
    Triangulation kind;
    size_t triangles;  // 0: not checked (corners in line)
    std::vector<Point2> inside;
    std::vector<Point2> outside;
};
TQS_NAMED_CASE(PolygonCase)

std::vector<Point2> regular(size_t n, double radius) {
    std::vector<Point2> p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// 2m corners at radius 1 and 0.5 in turn.
std::vector<Point2> star(size_t m) {
    std::vector<Point2> p;
    for (size_t i = 0; i < 2 * m; ++i) {
        const double a = kPi * static_cast<double>(i) / static_cast<double>(m);
        const double r = i % 2 == 0 ? 1.0 : 0.5;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A base [0, 2T-1] x [0, 1] with T teeth [2i, 2i+1] x [1, 3], written
// counter-clockwise from (0, 0): 4T corners.
std::vector<Point2> comb(int teeth) {
    const double w = 2 * teeth - 1;
    std::vector<Point2> p = {{0, 0}, {w, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        p.push_back({2.0 * i + 1, 3});
        p.push_back({2.0 * i, 3});
        if (i > 0) {
            p.push_back({2.0 * i, 1});
            p.push_back({2.0 * i - 1, 1});
        }
    }
    return p;
}

std::vector<PolygonCase> polygonCases() {
    const double sinStep = std::sin(2 * kPi / 1000);
    const double a1 = kPi / 500;  // the first inner corner of star(500)
    return {
        {"square",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         1.0,
         Triangulation::Convex,
         2,
         {{0.31, 0.63}},
         {{1.2, 0.5}}},
        // n/2 sin(2 pi / n).
        {"regular_1000",
         regular(1000, 1.0),
         500 * sinStep,
         Triangulation::Convex,
         998,
         {{0.01, 0.003}, {0.99, 0.001}},
         {{0.8, 0.8}}},
        // 2m triangles from the centre, each 1/2 * 1 * 0.5 * sin(pi / m).
        {"star_1000",
         star(500),
         500 * 0.5 * std::sin(kPi / 500),
         Triangulation::Swept,
         998,
         {{0.01, 0.003}, {0.6, 0.001}},
         {{0.75 * std::cos(a1), 0.75 * std::sin(a1)},
          {0.9 * std::cos(3 * a1), 0.9 * std::sin(3 * a1)}}},
        // Base 2T - 1, teeth 2 each: 4T - 1.
        {"comb_50",
         comb(50),
         199.0,
         Triangulation::Swept,
         198,
         {{0.37, 2.11}, {50.5, 0.43}, {98.41, 2.53}},
         {{1.5, 2}, {97.5, 1.5}}},
        // A notch from below whose tip (1.5, 1) is a split vertex: 6 - 0.5.
        {"notch_from_below",
         {{0, 0}, {1, 0}, {1.5, 1}, {2, 0}, {3, 0}, {3, 2}, {0, 2}},
         5.5,
         Triangulation::Swept,
         5,
         {{1.53, 1.41}, {0.37, 0.59}},
         {{1.5, 0.3}}},
        // The same from above: a merge vertex at (1.5, 1).
        {"notch_from_above",
         {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {1.5, 1}, {1, 2}, {0, 2}},
         5.5,
         Triangulation::Swept,
         5,
         {{1.53, 0.41}},
         {{1.5, 1.7}}},
        // Steps with a corner in line on the floor: 3 + 2 + 1.
        {"staircase",
         {{0, 0}, {1.5, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}},
         6.0,
         Triangulation::Swept,
         0,
         {{2.53, 0.41}, {0.37, 2.59}},
         {{2.5, 1.5}, {1.5, 2.5}}},
        // Outer side 4, hole side 2, over a bridge from (-2, -2) to (-1, -1):
        // 16 - 4; 8 corners and one hole, 8 triangles.
        {"square_ring",
         {{-2, -2},
          {2, -2},
          {2, 2},
          {-2, 2},
          {-2, -2},
          {-1, -1},
          {-1, 1},
          {1, 1},
          {1, -1},
          {-1, -1}},
         12.0,
         Triangulation::Swept,
         8,
         {{1.53, 0.07}, {0.11, -1.47}},
         {{0.3, 0.2}}},
        // [0,6] x [0,3] with holes [1,2] x [1,2] and [4,5] x [1,2], both
        // over bridges from (0, 0): 18 - 2; 12 corners, 2 holes, 14 triangles.
        {"two_holes_one_bridgehead",
         {{0, 0},
          {6, 0},
          {6, 3},
          {0, 3},
          {0, 0},
          {1, 1},
          {1, 2},
          {2, 2},
          {2, 1},
          {1, 1},
          {0, 0},
          {4, 1},
          {4, 2},
          {5, 2},
          {5, 1},
          {4, 1}},
         16.0,
         Triangulation::Swept,
         14,
         {{3.07, 1.41}, {5.53, 2.61}, {0.37, 2.59}},
         {{1.5, 1.5}, {4.5, 1.5}}},
    };
}

class PolygonTriangles : public testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonTriangles, CoverThePolygonOnce) {
    const PolygonCase& c = GetParam();
    std::vector<size_t> out;
    EXPECT_EQ(host::triangulatePolygon(c.corners, out), c.kind);
    ASSERT_EQ(out.size() % 3, 0u);
    if (c.triangles != 0) {
        EXPECT_EQ(out.size() / 3, c.triangles);
    }
    double total = 0;
    std::vector<int> covered(c.inside.size(), 0);
    for (size_t t = 0; t < out.size(); t += 3) {
        ASSERT_LT(out[t], c.corners.size());
        ASSERT_LT(out[t + 1], c.corners.size());
        ASSERT_LT(out[t + 2], c.corners.size());
        const Point2 a = c.corners[out[t]], b = c.corners[out[t + 1]], d = c.corners[out[t + 2]];
        const double area = 0.5 * twiceArea(a, b, d);
        EXPECT_GT(area, 0.0) << "triangle " << t / 3 << " faces away";
        total += area;
        for (size_t k = 0; k < c.inside.size(); ++k) {
            covered[k] += strictlyInside(c.inside[k], a, b, d);
        }
        for (const Point2& p : c.outside) {
            EXPECT_FALSE(strictlyInside(p, a, b, d))
                << "triangle " << t / 3 << " covers (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_NEAR(total, c.area, 1e-9 * c.area);
    for (size_t k = 0; k < c.inside.size(); ++k) {
        EXPECT_EQ(covered[k], 1) << "(" << c.inside[k].x << ", " << c.inside[k].y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonTriangles, testing::ValuesIn(polygonCases()),
                         tqs::test::CaseName());

// Star-shaped polygons of random radii at equal angles, turned by a random
// angle (so corners rarely share a height) or not (so many do, in pairs):
// simple, so n - 2 triangles, and the area is the sum of the triangles from
// the centre, 1/2 r_i r_i+1 sin(2 pi / n).
TEST(PolygonTriangles, RandomStarShapedPolygons) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> radius(0.05, 1.0), turn(0, 2 * kPi);
        const size_t n = 3 + seed * 7;
        const double start = seed % 2 == 0 ? 0.0 : turn(random);
        std::vector<double> r(n);
        std::vector<Point2> p(n);
        for (size_t i = 0; i < n; ++i) {
            r[i] = radius(random);
            const double a = start + 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
            p[i] = {r[i] * std::cos(a), r[i] * std::sin(a)};
        }
        double expected = 0;
        for (size_t i = 0; i < n; ++i) {
            expected += 0.5 * r[i] * r[(i + 1) % n] * std::sin(2 * kPi / static_cast<double>(n));
        }
        std::vector<size_t> out;
        const Triangulation kind = host::triangulatePolygon(p, out);
        EXPECT_NE(kind, Triangulation::Fan) << "seed " << seed;
        EXPECT_EQ(out.size(), 3 * (n - 2)) << "seed " << seed;
        double total = 0;
        for (size_t t = 0; t + 2 < out.size(); t += 3) {
            const double area = 0.5 * twiceArea(p[out[t]], p[out[t + 1]], p[out[t + 2]]);
            EXPECT_GT(area, 0.0) << "seed " << seed << " triangle " << t / 3;
            total += area;
        }
        EXPECT_NEAR(total, expected, 1e-9) << "seed " << seed;
    }
}

// A large polygon's sweep says how far it is, every 65536 corners.
TEST(PolygonTriangles, ALargeSweepSaysHowFarItIs) {
    std::vector<std::pair<size_t, size_t>> steps;
    std::vector<size_t> out;
    EXPECT_EQ(
        host::triangulatePolygon(
            star(70000), out, [&](size_t done, size_t total) { steps.emplace_back(done, total); }),
        Triangulation::Swept);
    const std::vector<std::pair<size_t, size_t>> expected = {{65536, 140000}, {131072, 140000}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(out.size(), 3u * 139998);
}

// Polygons that are not simple take the fallback: a fan whose triangles all
// face the polygon's side, none of them without area.
struct CrossingCase {
    const char* name;
    std::vector<Point2> corners;
    size_t triangles;  // of the fan from the first corner
};
TQS_NAMED_CASE(CrossingCase)

class NotSimple : public testing::TestWithParam<CrossingCase> {};

TEST_P(NotSimple, FallsBackToAFan) {
    const CrossingCase& c = GetParam();
    std::vector<size_t> out;
    EXPECT_EQ(host::triangulatePolygon(c.corners, out), Triangulation::Fan);
    ASSERT_EQ(out.size(), 3 * c.triangles);
    for (size_t t = 0; t < out.size(); t += 3) {
        EXPECT_EQ(out[t], 0u) << "triangle " << t / 3;
        EXPECT_GT(twiceArea(c.corners[out[t]], c.corners[out[t + 1]], c.corners[out[t + 2]]), 0)
            << "triangle " << t / 3;
    }
}

const CrossingCase kCrossing[] = {
    // Its two halves turn opposite ways; more turns left, so it reads as
    // counter-clockwise.
    {"bowtie", {{0, 0}, {2, 2}, {2, 0}, {0, 3}}, 2},
    // Every corner turns left, but it goes round twice.
    {"pentagram",
     {{1, 0},
      {std::cos(4 * kPi / 5), std::sin(4 * kPi / 5)},
      {std::cos(8 * kPi / 5), std::sin(8 * kPi / 5)},
      {std::cos(12 * kPi / 5), std::sin(12 * kPi / 5)},
      {std::cos(16 * kPi / 5), std::sin(16 * kPi / 5)}},
     3},
    // Two squares that share the corner (1, 1), written as one face.
    {"figure_eight", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, 6},
    // A corner of the hole lies on the outer edge.
    {"hole_touching_outside",
     {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {4, 2}, {3, 1}, {1, 1}},
     6},
};
INSTANTIATE_TEST_SUITE_P(Polygons, NotSimple, testing::ValuesIn(kCrossing), tqs::test::CaseName());

// Hostile corners: every position twice in a row, a face that goes back
// and forth between two points, one point only, and a soup of random points
// (crossing itself everywhere). Each ends, with triangles that face the
// polygon's side, and as many as the case allows.
struct HostileCase {
    const char* name;
    std::vector<Point2> corners;
    Triangulation kind;
    size_t triangles;
};
TQS_NAMED_CASE(HostileCase)

std::vector<HostileCase> hostileCases() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::vector<Point2> soup(5000);
    for (Point2& p : soup) {
        p = {coordinate(random), coordinate(random)};
    }
    std::vector<Point2> doubled;
    for (const Point2& p : comb(3)) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    return {
        // The comb's 12 corners, each written twice: still 10 triangles. Back
        // and forth has no area: the fallback, with nothing to show.
        {"every_corner_twice", doubled, Triangulation::Swept, 10},
        {"back_and_forth", {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, Triangulation::Fan, 0},
        {"one_point", std::vector<Point2>(1000, Point2{0.5, 0.5}), Triangulation::Convex, 0},
        {"random_soup", soup, Triangulation::Fan, 4998},
    };
}

class HostilePolygon : public testing::TestWithParam<HostileCase> {};

TEST_P(HostilePolygon, EndsWithTrianglesFacingItsSide) {
    const HostileCase& c = GetParam();
    std::vector<size_t> out;
    EXPECT_EQ(host::triangulatePolygon(c.corners, out), c.kind);
    ASSERT_LE(out.size(), 3 * c.triangles);
    if (c.kind != Triangulation::Fan) {
        EXPECT_EQ(out.size(), 3 * c.triangles);
    }
    for (size_t t = 0; t < out.size(); t += 3) {
        ASSERT_LT(std::max({out[t], out[t + 1], out[t + 2]}), c.corners.size());
        EXPECT_GT(twiceArea(c.corners[out[t]], c.corners[out[t + 1]], c.corners[out[t + 2]]), 0)
            << "triangle " << t / 3;
    }
}
INSTANTIATE_TEST_SUITE_P(Polygons, HostilePolygon, testing::ValuesIn(hostileCases()),
                         tqs::test::CaseName());

}  // namespace
}  // namespace itest
