// OBJ parts through tinyobjloader: the tangents OBJ cannot hold, computed
// from the map coordinates, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host/Mesh.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace itest {
namespace {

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

}  // namespace
}  // namespace itest
