// OBJ parts: the tangents OBJ cannot hold, computed
// from the map coordinates, the triangulation of concave faces, the map
// coordinates made where a file has none and the refusal of hostile files,
// checked against values worked out by hand.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/ObjMesh.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace itest {
namespace {

using tqs::test::TempFolder;

struct TangentCase {
    const char* name;
    const char* mapCoords;  // vt lines for the corners (-1,-1) (1,-1) (1,1) (-1,1)
    float tangent[3];
    float handedness;
};

// A square in the x-y plane facing +z. With s along +x and t along +y the
// tangent is +x and cross(normal, tangent) = +y runs along t: w = +1.
// Mirrored in s the tangent is -x and cross(n, t) = -y runs against t:
// w = -1. With s along +y the tangent is +y, cross(n, t) = -x, and t runs
// along -x: w = +1.
TEST(ObjMesh, TangentsFollowTheMapCoordinates) {
    const TangentCase cases[] = {
        {"s along x", "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n", {1, 0, 0}, 1.0f},
        {"s mirrored", "vt 1 0\nvt 0 0\nvt 0 1\nvt 1 1\n", {-1, 0, 0}, -1.0f},
        {"s along y", "vt 0 1\nvt 0 0\nvt 1 0\nvt 1 1\n", {0, 1, 0}, 1.0f},
    };
    const TempFolder tmp("tqs_obj");
    for (const TangentCase& c : cases) {
        const std::string path = tmp / "square.obj";
        std::ofstream(path) << "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                            << c.mapCoords << "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n";
        host::Mesh mesh;
        std::string error;
        ASSERT_TRUE(host::loadObjMesh(path, mesh, error)) << error;
        ASSERT_EQ(mesh.vertexCount(), 4u) << c.name;
        ASSERT_EQ(mesh.indices.size(), 6u) << c.name;
        for (size_t v = 0; v < 4; ++v) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(mesh.tangents[4 * v + k], c.tangent[k], 1e-5f) << c.name << " " << v;
            }
            EXPECT_EQ(mesh.tangents[4 * v + 3], c.handedness) << c.name << " " << v;
        }
    }
}

// Centred on the bounding box and scaled to a radius of 1; normals made up
// from the faces where the file has none, pointing out of the
// counter-clockwise side.
TEST(ObjMesh, IsCentredScaledAndGetsNormals) {
    const TempFolder tmp("tqs_obj");
    const std::string path = tmp / "tri.obj";
    std::ofstream(path) << "v 10 10 5\nv 14 10 5\nv 10 13 5\nf 1 2 3\n";
    host::Mesh mesh;
    std::string error;
    ASSERT_TRUE(host::loadObjMesh(path, mesh, error)) << error;
    ASSERT_EQ(mesh.vertexCount(), 3u);
    // Box centre (12, 11.5, 5); farthest corner (10, 10) or (14, 10) at
    // sqrt(4 + 2.25) = 2.5 from it.
    const float expected[3][3] = {{-0.8f, -0.6f, 0}, {0.8f, -0.6f, 0}, {-0.8f, 0.6f, 0}};
    for (size_t v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh.positions[3 * v + k], expected[v][k], 1e-5f) << v << " " << k;
        }
        EXPECT_NEAR(mesh.normals[3 * v + 2], 1.0f, 1e-5f) << v;
        // Tangents stay at right angles to the normal.
        EXPECT_NEAR(mesh.tangents[4 * v + 2], 0.0f, 1e-5f) << v;
    }
}

TEST(ObjMesh, RefusesWhatHoldsNoPart) {
    const TempFolder tmp("tqs_obj");
    const std::string onlyVertices = tmp / "points.obj";
    std::ofstream(onlyVertices) << "v 0 0 0\nv 1 0 0\n";
    for (const std::string& path : {std::string("/nonexistent/part.obj"), onlyVertices}) {
        host::Mesh mesh;
        std::string error;
        EXPECT_FALSE(host::loadObjMesh(path, mesh, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

// What is not a readable file is refused with the system's reason; a FIFO
// is not opened at all (it would wait for a writer).
TEST(ObjMesh, SaysWhyAFileCannotBeRead) {
    const TempFolder tmp("tqs_obj");
    const std::string folder = tmp / "folder.obj";
    const std::string fifo = tmp / "fifo.obj";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {tmp / "missing.obj", ": No such file or directory"},
        {folder, ": it is a folder"},
        {fifo, ": not a regular file (a FIFO, device or socket)"},
    };
    for (const auto& c : cases) {
        host::Mesh mesh;
        std::string error;
        EXPECT_FALSE(host::loadObjMesh(c.path, mesh, error)) << c.path;
        EXPECT_EQ(error, "cannot read " + c.path + c.says);
    }
}

// Only a user other than root is refused a file of mode 000.
TEST(ObjMesh, SaysAFileIsNotPermitted) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "run as root, who may read any file";
    }
    const TempFolder tmp("tqs_obj");
    const std::string path = tmp / "locked.obj";
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    host::Mesh mesh;
    std::string error;
    EXPECT_FALSE(host::loadObjMesh(path, mesh, error));
    EXPECT_EQ(error, "cannot read " + path + ": Permission denied");
}

// Writes text to a fresh file and loads it.
struct Loaded {
    bool ok = false;
    host::Mesh mesh;
    host::ObjReport report;
    std::string error;
};

Loaded load(const std::string& text) {
    const TempFolder tmp("tqs_obj");
    const std::string path = tmp / "part.obj";
    std::ofstream(path) << text;
    Loaded l;
    l.ok = host::loadObjMesh(path, l.mesh, l.error, &l.report);
    return l;
}

struct P2 {
    float x, y;
};

P2 corner(const host::Mesh& m, uint32_t index) {
    return {m.positions[3 * index], m.positions[3 * index + 1]};
}

// Twice the signed area of a triangle in the x-y plane.
float area2(P2 a, P2 b, P2 c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The area a triangle spans in map coordinates.
float mapArea(const host::Mesh& m, size_t triangle) {
    const std::vector<float>& uv = m.mapCoords;
    const uint32_t a = m.indices[3 * triangle], b = m.indices[3 * triangle + 1],
                   c = m.indices[3 * triangle + 2];
    return 0.5f * std::fabs((uv[2 * b] - uv[2 * a]) * (uv[2 * c + 1] - uv[2 * a + 1]) -
                            (uv[2 * c] - uv[2 * a]) * (uv[2 * b + 1] - uv[2 * a + 1]));
}

bool covers(const host::Mesh& m, size_t triangle, P2 p) {
    const P2 a = corner(m, m.indices[3 * triangle]), b = corner(m, m.indices[3 * triangle + 1]),
             c = corner(m, m.indices[3 * triangle + 2]);
    return area2(a, b, p) > 0 && area2(b, c, p) > 0 && area2(c, a, p) > 0;
}

// Faces in the z = 0 plane facing +z, and points (in the loaded part's
// units) inside the face and outside it.
struct FlatFaceCase {
    const char* name;
    const char* obj;
    float area;  // of the face after scaling
    P2 inside;
    P2 outside;  // in a notch or a hole of the face
};
TQS_NAMED_CASE(FlatFaceCase)

class ObjFlatFace : public testing::TestWithParam<FlatFaceCase> {};

// Every triangle faces the face's side, the triangles add up to the face's
// area (so none overlaps and none spills out) and the notch or hole stays
// open. A fan from the first corner fails each of these faces.
TEST_P(ObjFlatFace, IsTriangulatedOnItsPlane) {
    const FlatFaceCase& c = GetParam();
    const Loaded l = load(c.obj);
    ASSERT_TRUE(l.ok) << l.error;
    float total = 0;
    bool inside = false;
    for (size_t t = 0; t < l.mesh.indices.size() / 3; ++t) {
        const float a =
            area2(corner(l.mesh, l.mesh.indices[3 * t]), corner(l.mesh, l.mesh.indices[3 * t + 1]),
                  corner(l.mesh, l.mesh.indices[3 * t + 2]));
        EXPECT_GT(a, 0.0f) << "triangle " << t << " faces away";
        total += 0.5f * a;
        EXPECT_FALSE(covers(l.mesh, t, c.outside)) << "triangle " << t << " fills the gap";
        inside = inside || covers(l.mesh, t, c.inside);
    }
    EXPECT_NEAR(total, c.area, 1e-5f);
    EXPECT_TRUE(inside);
    EXPECT_EQ(l.report.faces, 1u);
}

const FlatFaceCase kFlatFaces[] = {
    // An L of area 3, written from the corner (2,1) whose fan crosses the
    // notch [1,2]x[1,2]. Box centre (1,1), farthest corners at sqrt(2), so
    // the scale is 1/sqrt(2): area 3/2; the notch point (1.3,1.3) lands at
    // (0.3/sqrt(2), 0.3/sqrt(2)) = (0.2121, 0.2121), the point (0.3,1.6) of
    // the upper arm at (-0.7/sqrt(2), 0.6/sqrt(2)) = (-0.4950, 0.4243).
    {"L_shape",
     "v 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0\nf 1 2 3 4 5 6\n",
     1.5f,
     {-0.4950f, 0.4243f},
     {0.2121f, 0.2121f}},
    // A square ring, outer side 4, hole of side 2, written as one face that
    // goes round the outside, over a bridge to the hole, round the hole the
    // other way and back: corners 1 and 5 coincide twice. Area 16 - 4 = 12;
    // farthest corner at 2 sqrt(2), scale 1/(2 sqrt(2)), area 12/8 = 1.5.
    // The hole point (0.5, 0.3) lands at (0.1768, 0.1061); the ring point
    // (1.5, 0) at (0.5303, 0).
    {"square_ring",
     "v -2 -2 0\nv 2 -2 0\nv 2 2 0\nv -2 2 0\nv -1 -1 0\nv -1 1 0\nv 1 1 0\nv 1 -1 0\n"
     "f 1 2 3 4 1 5 6 7 8 5\n",
     1.5f,
     {0.5303f, 0.0f},
     {0.1768f, 0.1061f}},
    // A comb: a base [0,3]x[0,1] with teeth [0,1]x[1,3] and [2,3]x[1,3],
    // written from the gap's floor (2,1). Area 3 + 2 + 2 = 7; box centre
    // (1.5, 1.5), farthest corners at sqrt(4.5), scale 1/sqrt(4.5): area
    // 7/4.5 = 1.55556. The gap point (1.3, 2) lands at (-0.2/2.1213,
    // 0.5/2.1213) = (-0.0943, 0.2357); the tooth
    // point (0.3, 2.2) at (-1.2/2.1213, 0.7/2.1213) = (-0.5657, 0.3300).
    {"comb",
     "v 2 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\nv 0 0 0\nv 3 0 0\nv 3 3 0\nv 2 3 0\n"
     "f 1 2 3 4 5 6 7 8\n",
     1.55556f,
     {-0.5657f, 0.3300f},
     {-0.0943f, 0.2357f}},
};
INSTANTIATE_TEST_SUITE_P(Faces, ObjFlatFace, testing::ValuesIn(kFlatFaces), tqs::test::CaseName());

// A quad whose fourth corner stands off the plane of the other three: two
// triangles, both facing up (+z) like the face.
TEST(ObjMesh, NonPlanarQuadGivesTwoTrianglesFacingItsSide) {
    const Loaded l = load("v 0 0 0\nv 1 0 0.2\nv 1 1 0\nv 0 1 0.2\nf 1 2 3 4\n");
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.mesh.indices.size(), 6u);
    for (size_t t = 0; t < 2; ++t) {
        EXPECT_GT(
            area2(corner(l.mesh, l.mesh.indices[3 * t]), corner(l.mesh, l.mesh.indices[3 * t + 1]),
                  corner(l.mesh, l.mesh.indices[3 * t + 2])),
            0.0f)
            << t;
    }
}

// A cube of side 2 (quads, no normals, no map coordinates) scaled by
// 1/sqrt(3): each face a square of side 2/sqrt(3), so each triangle has an
// area of 2/3 on the part and, projected along its face's axis at one
// repeat per unit, 2/3 in map coordinates. A projection onto x, y for every
// face gives the top and side faces coordinates without area: streaks.
TEST(ObjMesh, GeneratedMapCoordinatesFollowEveryFace) {
    const Loaded l = load(
        "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
        "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n");
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.mesh.indices.size(), 36u);
    // Corners shared by faces of different axes stay apart: 6 x 4.
    EXPECT_EQ(l.mesh.vertexCount(), 24u);
    for (size_t t = 0; t < 12; ++t) {
        const float area = mapArea(l.mesh, t);
        EXPECT_NEAR(area, 2.0f / 3.0f, 1e-5f) << "triangle " << t;
    }
    EXPECT_EQ(l.report.vertices, 8u);
    EXPECT_EQ(l.report.faces, 6u);
    EXPECT_EQ(l.report.triangles, 12u);
    EXPECT_TRUE(l.report.normalsGenerated);
    EXPECT_TRUE(l.report.mapCoordsGenerated);
    EXPECT_FALSE(l.report.mapCoordsDegenerate);
    for (size_t v = 0; v < l.mesh.vertexCount(); ++v) {
        float along = 0;
        for (int k = 0; k < 3; ++k) {
            along += l.mesh.tangents[4 * v + k] * l.mesh.normals[3 * v + k];
        }
        EXPECT_NEAR(along, 0.0f, 1e-5f) << "tangent " << v << " leaves the surface";
    }
}

// A square in the y-z plane (x = 0) gets the y-z projection: its two
// triangles span 2 units of map area each. Sides 2, farthest corner at
// sqrt(2): scale 1/sqrt(2), triangle area 2 / 2 = 1 on the part and in the
// map.
TEST(ObjMesh, APartInTheYzPlaneGetsCoordinatesAcrossIt) {
    const Loaded l = load("v 0 -1 -1\nv 0 1 -1\nv 0 1 1\nv 0 -1 1\nf 1 2 3 4\n");
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.mesh.indices.size(), 6u);
    for (size_t t = 0; t < 2; ++t) {
        const float area = mapArea(l.mesh, t);
        EXPECT_NEAR(area, 1.0f, 1e-5f) << t;
    }
}

// Coordinates near the float range's end: centre (0, 0, 0), farthest
// corners (+-3e38, -3e38) at 3e38 sqrt(2) = 4.243e38 (beyond the float
// range, so only a double holds it): scaled, (-0.7071, -0.7071), (0.7071,
// -0.7071) and (0, 0.7071).
TEST(ObjMesh, HugeCoordinatesAreScaledInDouble) {
    const Loaded l = load("v -3e38 -3e38 0\nv 3e38 -3e38 0\nv 0 3e38 0\nf 1 2 3\n");
    ASSERT_TRUE(l.ok) << l.error;
    const float expected[3][2] = {{-0.7071f, -0.7071f}, {0.7071f, -0.7071f}, {0.0f, 0.7071f}};
    ASSERT_EQ(l.mesh.vertexCount(), 3u);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_NEAR(l.mesh.positions[3 * v], expected[v][0], 1e-4f) << v;
        EXPECT_NEAR(l.mesh.positions[3 * v + 1], expected[v][1], 1e-4f) << v;
    }
}

// Every face's corners share one map coordinate: loaded, but said.
TEST(ObjMesh, CoordinatesWithoutAreaAreReported) {
    const Loaded l = load("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nf 1/1 2/1 3/1\n");
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_TRUE(l.report.mapCoordsDegenerate);
    EXPECT_FALSE(l.report.mapCoordsGenerated);
    EXPECT_NE(host::describeObjReport(l.report).find("WARNING"), std::string::npos);
}

// Hostile files: refused in one line naming the face, the kind of index,
// the index as written and how many the file defines. Each would read or
// write outside the loader's arrays if let through.
struct BadObjCase {
    const char* name;
    const char* obj;
    const char* says[3];  // each part of the one line
};
TQS_NAMED_CASE(BadObjCase)

class ObjRefused : public testing::TestWithParam<BadObjCase> {};

TEST_P(ObjRefused, InOneLineNamingTheCause) {
    const BadObjCase& c = GetParam();
    const Loaded l = load(c.obj);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error.find('\n'), std::string::npos) << l.error;
    for (const char* part : c.says) {
        EXPECT_NE(l.error.find(part), std::string::npos) << "\"" << part << "\" in: " << l.error;
    }
}

#define TRIANGLE "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
const BadObjCase kBadObjs[] = {
    {"vertex_beyond_the_end",
     TRIANGLE "f 1 2 1000000\n",
     {"face 1 (line 4)", "vertex index 1000000", "defines 3"}},
    {"largest_int",
     TRIANGLE "f 1 2 2147483647\n",
     {"face 1", "vertex index 2147483647", "defines 3"}},
    {"beyond_int",
     TRIANGLE "f 1 2 99999999999999999999\n",
     {"face 1", "vertex index 99999999999999999999", "defines 3"}},
    {"relative_before_the_start",
     TRIANGLE "f -5 -6 -7\n",
     {"face 1", "vertex index -5", "only 3 precede"}},
    {"relative_before_any_vertex",
     "f -1 -2 -3\n" TRIANGLE,
     {"face 1 (line 1)", "vertex index -1", "only 0 precede"}},
    {"zero", TRIANGLE "f 0 1 2\n", {"face 1", "vertex index 0", "defines 3"}},
    {"normal_beyond_the_end",
     TRIANGLE "vn 0 0 1\nf 1//9 2//9 3//9\n",
     {"face 1", "normal index 9", "defines 1"}},
    {"map_coordinate_beyond_the_end",
     TRIANGLE "vt 0 0\nf 1/1 2/2 3/1\n",
     {"face 1", "map coordinate index 2", "defines 1"}},
    {"second_face",
     TRIANGLE "f 1 2 3\nf 3 2 4\n",
     {"face 2 (line 5)", "vertex index 4", "defines 3"}},
    {"not_a_number", TRIANGLE "f 1 2 x\n", {"face 1", "vertex index x", "not a number"}},
    {"beyond_the_float_range",
     "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 1e39", "beyond the float range (about 3.4e38)"}},
    {"normal_beyond_the_float_range",
     TRIANGLE "vn 0 -1e39 0\nf 1//1 2//1 3//1\n",
     {"line 4: normal 1 ", "has -1e39", "beyond the float range"}},
    // Words that are not numbers of the grammar, wherever they stand.
    {"infinity",
     "v inf 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has inf,", "not a number"}},
    {"infinity_spelt_out",
     TRIANGLE "v 0 0 -Infinity\nf 1 2 3\n",
     {"line 4: vertex 4 ", "has -Infinity,", "not a number"}},
    {"not_a_number_word",
     "v 0 nan 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has nan,", "not a number"}},
    {"a_word",
     TRIANGLE "vt abc 0\nf 1/1 2/1 3/1\n",
     {"line 4: map coordinate 1 ", "has abc,", "not a number"}},
    {"normal_infinite",
     TRIANGLE "vn 0 0 -inf\nf 1//1 2//1 3//1\n",
     {"line 4: normal 1 ", "has -inf,", "not a number"}},
    {"hexadecimal",
     "v 0x1p3 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 0x1p3,", "not a number"}},
    {"decimal_comma",
     "v 1,5 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 1,5,", "not a number"}},
    // The sign after the mantissa, as in the assimp test data's
    // number_formats.obj.
    {"sign_before_the_e",
     TRIANGLE "v 1 2 3.1+e2\nf 1 2 3\n",
     {"line 4: vertex 4 ", "has 3.1+e2,", "not a number"}},
    {"exponent_without_digits",
     "v 1e 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 1e,", "not a number"}},
    {"a_point_alone",
     "v . 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has .,", "not a number"}},
    {"a_sign_alone",
     "v 0 - 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has -,", "not a number"}},
    {"trailing_letters",
     "v 1.5f 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 1.5f,", "not a number"}},
    // Numbers missing, or more than the line takes.
    {"vertex_of_two",
     "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 2 numbers", "takes 3 (x y z), 4 (x y z w) or 6"}},
    {"vertex_of_five",
     "v 0 0 0 1 1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     {"line 1: vertex 1 ", "has 5 numbers", "takes 3"}},
    {"empty_map_coordinate",
     TRIANGLE "vt\nf 1/1 2/1 3/1\n",
     {"line 4: map coordinate 1 ", "has 0 numbers", "takes 1 to 3"}},
    {"normal_of_four",
     TRIANGLE "vn 0 0 1 0\nf 1//1 2//1 3//1\n",
     {"line 4: normal 1 ", "has 4 numbers", "takes 3 (x y z)"}},
};
#undef TRIANGLE
INSTANTIATE_TEST_SUITE_P(Files, ObjRefused, testing::ValuesIn(kBadObjs), tqs::test::CaseName());

// Numbers as the grammar takes them, written in a map coordinate (which
// the loader keeps as written) of the first corner of one triangle.
struct NumberCase {
    const char* name;
    const char* written;
    float value;
};
TQS_NAMED_CASE(NumberCase)

class ObjNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ObjNumber, IsReadAsWritten) {
    const NumberCase& c = GetParam();
    const Loaded l = load(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt ") + c.written +
                          " 0.25\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.mesh.vertexCount(), 3u);
    // The first vertex made is the face's first corner.
    EXPECT_EQ(l.mesh.mapCoords[0], c.value);
    EXPECT_EQ(l.mesh.mapCoords[1], 0.25f);
}

const NumberCase kNumbers[] = {
    {"integer", "3", 3.0f},
    {"point_at_the_end", "2.", 2.0f},
    {"point_at_the_start", ".5", 0.5f},
    {"plus_sign", "+1.25", 1.25f},
    {"minus_sign", "-0.75", -0.75f},
    {"exponent", "2.e1", 20.0f},
    {"capital_exponent", "1E2", 100.0f},
    {"signed_exponent", "-3.1e+2", -310.0f},
    {"negative_exponent", "5e-1", 0.5f},
    {"leading_zeros", "007.50", 7.5f},
    {"largest_float", "3.4028234e38", 3.4028234e38f},
    // Finite and small: within double, or below it (read as zero).
    {"below_float", "1e-50", 0.0f},
    {"below_double", "1e-400", 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Files, ObjNumber, testing::ValuesIn(kNumbers), tqs::test::CaseName());

// Faces without area give no triangle, and the load line counts them: two
// triangles and one whose corners lie on a line. A file of nothing but such
// faces is said to be that.
TEST(ObjMesh, FacesOfZeroAreaAreCounted) {
    const Loaded mixed = load(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
        "f 1 2 3\nf 1 3 4\nf 1 2 5\n");
    ASSERT_TRUE(mixed.ok) << mixed.error;
    EXPECT_EQ(mixed.mesh.indices.size(), 6u);
    EXPECT_EQ(host::describeObjReport(mixed.report),
              "5 vertices, 3 faces (2 triangles, 1 face of zero area dropped); normals generated; "
              "map coordinates generated (box projection, 1 repeat per unit of the part scaled "
              "to radius 1)");

    const Loaded flat = load("v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 3 3\nf 1 2 3\nf 4 4 4\n");
    EXPECT_FALSE(flat.ok);
    EXPECT_NE(flat.error.find("holds 2 faces, all of zero area"), std::string::npos) << flat.error;
    EXPECT_EQ(flat.error.find("no face"), std::string::npos) << flat.error;
}

// A face that crosses itself on its plane takes the fallback, and the load
// line says so.
TEST(ObjMesh, AFaceThatCrossesItselfIsSaid) {
    const Loaded l = load("v 0 0 0\nv 2 2 0\nv 2 0 0\nv 0 3 0\nf 1 2 3 4\n");
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.mesh.indices.size(), 6u);
    EXPECT_NE(host::describeObjReport(l.report).find(
                  "1 face not simple on its plane (crossing or touching itself), cut as a "
                  "fan from the first corner"),
              std::string::npos)
        << host::describeObjReport(l.report);
}

// Large faces through the whole loader: a star of 4000 corners at radius 1
// and 0.5 in turn (2000 triangles from the centre, each 1/2 * 0.5 *
// sin(pi / 2000)), and a round ring written as one face over a bridge,
// outside 2000 corners at radius 1, hole 1999 corners at radius 0.5 (n/2
// sin(2 pi / n) each). Both are centred on the origin with radius 1, so the
// loader's scale is 1; every triangle faces +z, the areas add up, and there
// are n - 2 + 2h triangles for n distinct corners and h holes.
struct BigFaceCase {
    const char* name;
    std::string obj;
    double area;
    size_t triangles;
};
TQS_NAMED_CASE(BigFaceCase)

constexpr double kPi = 3.14159265358979323846;

std::string circle(size_t n, double radius, bool clockwise) {
    std::ostringstream out;
    out.precision(17);
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * static_cast<double>(clockwise ? n - i : i) / n;
        out << "v " << radius * std::cos(a) << " " << radius * std::sin(a) << " 0\n";
    }
    return out.str();
}

std::vector<BigFaceCase> bigFaces() {
    std::ostringstream star;
    star.precision(17);
    for (size_t i = 0; i < 4000; ++i) {
        const double a = 2 * kPi * static_cast<double>(i) / 4000, r = i % 2 == 0 ? 1.0 : 0.5;
        star << "v " << r * std::cos(a) << " " << r * std::sin(a) << " 0\n";
    }
    star << "f";
    for (size_t i = 1; i <= 4000; ++i) {
        star << " " << i;
    }
    std::ostringstream ring;
    ring << circle(2000, 1.0, false) << circle(1999, 0.5, true) << "f";
    for (size_t i = 1; i <= 2000; ++i) {
        ring << " " << i;
    }
    ring << " 1";
    for (size_t i = 1; i <= 1999; ++i) {
        ring << " " << 2000 + i;
    }
    ring << " 2001\n";
    return {
        {"star_of_4000", star.str() + "\n", 2000 * 0.5 * std::sin(kPi / 2000), 3998},
        {"ring_of_2000_and_1999", ring.str(),
         1000 * std::sin(2 * kPi / 2000) - 1999 / 2.0 * 0.25 * std::sin(2 * kPi / 1999), 3999},
    };
}

class ObjBigFace : public testing::TestWithParam<BigFaceCase> {};

TEST_P(ObjBigFace, CoversItsAreaOnce) {
    const BigFaceCase& c = GetParam();
    const Loaded l = load(c.obj);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.report.faces, 1u);
    EXPECT_EQ(l.report.triangles, c.triangles);
    ASSERT_EQ(l.mesh.indices.size(), 3 * c.triangles);
    double total = 0;
    for (size_t t = 0; t < c.triangles; ++t) {
        const double a =
            area2(corner(l.mesh, l.mesh.indices[3 * t]), corner(l.mesh, l.mesh.indices[3 * t + 1]),
                  corner(l.mesh, l.mesh.indices[3 * t + 2]));
        EXPECT_GT(a, 0.0) << "triangle " << t << " faces away";
        total += 0.5 * a;
    }
    // Float corners: about 1e-7 of each coordinate.
    EXPECT_NEAR(total, c.area, 1e-5);
}
INSTANTIATE_TEST_SUITE_P(Faces, ObjBigFace, testing::ValuesIn(bigFaces()), tqs::test::CaseName());

// Files made elsewhere: the OBJ test data of Debian's assimp-testmodels
// (scripts/install-deps.sh installs it). The counts come from the files'
// lines (v lines, f lines of three corners) and, for the spider, from the
// zero-area triangles counted by hand in its faces; number_formats.obj
// writes 3.1+e2 on its line 11, its eighth vertex.
struct ThirdPartyCase {
    const char* name;
    const char* file;  // under /usr/share/assimp/models
    bool loads;
    const char* says;  // the start of the load line, or a part of the error
    const char* saysNot;
};
TQS_NAMED_CASE(ThirdPartyCase)

class ObjThirdParty : public testing::TestWithParam<ThirdPartyCase> {};

TEST_P(ObjThirdParty, LoadsOrIsRefusedAsItDeserves) {
    const ThirdPartyCase& c = GetParam();
    const std::string path = std::string("/usr/share/assimp/models/") + c.file;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        GTEST_SKIP() << path << " is missing: scripts/install-deps.sh installs assimp-testmodels";
    }
    host::Mesh mesh;
    std::string error;
    host::ObjReport report;
    const bool ok = host::loadObjMesh(path, mesh, error, &report);
    ASSERT_EQ(ok, c.loads) << error;
    const std::string said = ok ? host::describeObjReport(report) : error;
    if (ok) {
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
    } else {
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_EQ(said.find(c.saysNot), std::string::npos) << said;
}

const ThirdPartyCase kThirdParty[] = {
    {"wuson", "OBJ/WusonOBJ.obj", true, "2117 vertices, 3732 faces (3732 triangles)", "not simple"},
    {"spider", "OBJ/spider.obj", true,
     "762 vertices, 1368 faces (1312 triangles, 56 faces of zero area dropped)", "not simple"},
    // One face of 66 corners over a bridge: 64 distinct corners, one hole.
    {"concave_ring", "OBJ/concave_polygon.obj", true, "64 vertices, 1 face (64 triangles)",
     "not simple"},
    {"number_formats", "OBJ/number_formats.obj", false,
     "number_formats.obj: line 11: vertex 8 has 3.1+e2, which is not a number", "face"},
    {"point_cloud", "OBJ/point_cloud.obj", false, "holds no face", "zero area"},
    {"malformed", "invalid/malformed.obj", false,
     "face 1 (line 23) has vertex index 12, but the file defines 8", "number"},
};
INSTANTIATE_TEST_SUITE_P(Assimp, ObjThirdParty, testing::ValuesIn(kThirdParty),
                         tqs::test::CaseName());

// The progress line, with its times set to none: a line a step of 65536
// lines, faces or triangles, naming the stage and how far it is; with its
// first line an hour away, none.
TEST(ObjMesh, SaysHowFarALongLoadIs) {
    const TempFolder tmp("tqs_obj");
    const std::string path = tmp / "many.obj";
    {
        std::ofstream out(path);
        out << "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (int i = 0; i < 70000; ++i) {
            out << "f 1 2 3\n";
        }
    }
    std::vector<std::string> lines;
    host::ObjProgress progress{[&](const std::string& line) { lines.push_back(line); },
                               std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    host::Mesh mesh;
    std::string error;
    ASSERT_TRUE(host::loadObjMesh(path, mesh, error, nullptr, progress)) << error;
    const char* expected[] = {"reading: byte 524280 of 560024 after ",
                              "triangulating: face 0 of 70000 after ",
                              "triangulating: face 65536 of 70000 after ",
                              "building vertices: triangle 0 of 70000 after ",
                              "building vertices: triangle 65536 of 70000 after "};
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - 2), " s") << lines[i];
    }

    lines.clear();
    progress.after = std::chrono::hours(1);
    ASSERT_TRUE(host::loadObjMesh(path, mesh, error, nullptr, progress)) << error;
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace itest
