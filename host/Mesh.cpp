/*
 * Builds procedural triangle meshes, measures them and draws them through OpenGL client arrays.
 * Each shape is made of vertex grids: a generator computes points, normals, map coordinates and
 * surface directions, addVertex turns the directions into a signed tangent, and addGrid joins the
 * points into triangles. The four vertex arrays grow together, so one index addresses the same
 * vertex in each. A grid's base index must be taken before its first vertex is added.
 */
#include "host/Mesh.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr float kPi = 3.14159265358979f;

struct V3 {
    float x, y, z;
};

V3 sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 scale(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 normalize(V3 a) {
    const float len = std::sqrt(dot(a, a));
    return len > 0 ? scale(a, 1.0f / len) : a;
}

// Appends one vertex. dPds and dPdt are the surface's directions of
// increasing s and t; the tangent is dPds made orthogonal to the normal, and
// w says whether cross(normal, tangent) runs along t (+1) or against it.
void addVertex(Mesh& m, V3 p, V3 n, float s, float t, V3 dPds, V3 dPdt) {
    const V3 tangent = normalize(sub(dPds, scale(n, dot(n, dPds))));
    // On an outward wall at angle 0 the normal is +z and the tangent +x, so their cross product is
    // +y; t runs down towards -y, and w becomes -1.
    const float w = dot(cross(n, tangent), dPdt) < 0.0f ? -1.0f : 1.0f;
    m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
    m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
    m.mapCoords.insert(m.mapCoords.end(), {s, t});
    m.tangents.insert(m.tangents.end(), {tangent.x, tangent.y, tangent.z, w});
}

// Indices of a (columns + 1) x (rows + 1) vertex grid starting at base. The
// grid's vertex order decides the winding; `flip` reverses it.
void addGrid(Mesh& m, uint32_t base, int columns, int rows, bool flip) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // a and b are neighbours in one row, d and e the same columns in the next. With 96
            // columns a row holds 97 vertices, so a = base + 97 starts row 1.
            const uint32_t a = base + static_cast<uint32_t>(r * (columns + 1) + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(columns + 1);
            const uint32_t e = d + 1;
            if (flip) {
                m.indices.insert(m.indices.end(), {a, b, d, b, e, d});
            } else {
                m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
            }
        }
    }
}

// A cylinder wall of radius r from y0 to y1; outward or facing the axis.
void addWall(Mesh& m, float r, float y0, float y1, bool outward, int segments, float grain) {
    const uint32_t base = static_cast<uint32_t>(m.vertexCount());
    // Both coordinates advance by grain per unit of length, so the map is not stretched: at radius
    // 0.3 and grain 1.2, s ends near 2.26.
    const float circumference = 2.0f * kPi * r;
    for (int j = 0; j <= 1; ++j) {
        // The top row comes first; with the angle growing from +z towards +x, the unflipped grid
        // then winds counter-clockwise seen from outside.
        const float y = j == 0 ? y1 : y0;
        // The last column repeats the first one's position with s at its full value. Reusing the
        // first column would run the map backwards across the last cell.
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const V3 radial = {std::sin(a), 0.0f, std::cos(a)};
            const V3 n = outward ? radial : scale(radial, -1.0f);
            const V3 around = {std::cos(a), 0.0f, -std::sin(a)};
            addVertex(m, {r * radial.x, y, r * radial.z}, n,
                      grain * circumference * static_cast<float>(i) / static_cast<float>(segments),
                      grain * (1.0f - y), around, {0.0f, -1.0f, 0.0f});
        }
    }
    addGrid(m, base, segments, 1, !outward);
}

// A flat ring between radii r0 < r1 at height y, facing up or down.
void addRing(Mesh& m, float r0, float r1, float y, bool up, int segments, float grain) {
    const uint32_t base = static_cast<uint32_t>(m.vertexCount());
    const V3 n = {0.0f, up ? 1.0f : -1.0f, 0.0f};
    for (int j = 0; j <= 1; ++j) {
        // Outer radius first: unflipped, this order winds for a view from below, so an upward ring
        // has addGrid flip it.
        const float r = j == 0 ? r1 : r0;
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const V3 p = {r * std::sin(a), y, r * std::cos(a)};
            addVertex(m, p, n, grain * p.x, grain * p.z, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        }
    }
    addGrid(m, base, segments, 1, up);
}

}  // namespace

Mesh makeSphere(int slices, int stacks, float repeat) {
    Mesh m;
    for (int j = 0; j <= stacks; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float theta = kPi * v;
        for (int i = 0; i <= slices; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(slices);
            const float phi = 2.0f * kPi * u;
            const V3 p = {std::sin(theta) * std::sin(phi), std::cos(theta),
                          std::sin(theta) * std::cos(phi)};
            // The true derivative's factor sin(theta) is left out; with it the vector would vanish
            // at the poles and leave no tangent.
            const V3 dPdphi = {std::cos(phi), 0.0f, -std::sin(phi)};
            const V3 dPdtheta = {std::cos(theta) * std::sin(phi), -std::sin(theta),
                                 std::cos(theta) * std::cos(phi)};
            // On a unit sphere the position is also the normal. Pole to pole is half the way
            // around, so with repeat 6, s ends at 6 and t at 3.
            addVertex(m, p, p, repeat * u, repeat * 0.5f * v, dPdphi, dPdtheta);
        }
    }
    addGrid(m, 0, slices, stacks, false);
    return m;
}

// The parts share no vertices where they meet, so each rim keeps two normals and shades as a sharp
// edge. With 96 segments each of the six parts has 194 vertices and 192 triangles.
Mesh makeBushing(int segments) {
    constexpr float grain = 1.2f;
    Mesh m;
    // Flange.
    addWall(m, 1.0f, -0.6f, -0.35f, true, segments, grain);
    addRing(m, 0.55f, 1.0f, -0.35f, true, segments, grain);
    addRing(m, 0.3f, 1.0f, -0.6f, false, segments, grain);
    // Boss.
    addWall(m, 0.55f, -0.35f, 0.5f, true, segments, grain);
    addRing(m, 0.3f, 0.55f, 0.5f, true, segments, grain);
    // Bore.
    addWall(m, 0.3f, -0.6f, 0.5f, false, segments, grain);
    return m;
}

Mesh makeMeshByName(const std::string& name) {
    if (name == "sphere") {
        return makeSphere(96, 48, 6.0f);
    }
    if (name == "bushing") {
        return makeBushing(96);
    }
    return Mesh();
}

Bounds boundingSphere(const Mesh& mesh) {
    Bounds b;
    const size_t n = mesh.vertexCount();
    if (n == 0) {
        return b;
    }
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = hi[k] = mesh.positions[static_cast<size_t>(k)];
    }
    for (size_t i = 1; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double v = mesh.positions[3 * i + static_cast<size_t>(k)];
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    }
    double centre[3], farthest = 0.0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5 * (lo[k] + hi[k]);
        b.centre[k] = static_cast<float>(centre[k]);
    }
    for (size_t i = 0; i < n; ++i) {
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = mesh.positions[3 * i + static_cast<size_t>(k)] - centre[k];
            d2 += d * d;
        }
        farthest = std::max(farthest, d2);
    }
    b.radius = static_cast<float>(std::sqrt(farthest));
    return b;
}

// glDrawElements reads straight from the mesh's vectors, so they must not change until it returns.
// A bound buffer object would make OpenGL take these pointers as offsets.
void drawMesh(const Mesh& mesh, const GlFunctions& gl) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    if (gl.clientActiveTexture != nullptr) {
        // The array's enable and pointer belong to the selected client unit, so unit 0 is selected
        // again before the map coordinates are set. Without this entry point the tangents are not
        // sent.
        gl.clientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, 0, mesh.tangents.data());
        gl.clientActiveTexture(GL_TEXTURE0);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.mapCoords.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT,
                   mesh.indices.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (gl.clientActiveTexture != nullptr) {
        // Left enabled, unit 1 would keep reading this mesh's tangents in later draws.
        gl.clientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.clientActiveTexture(GL_TEXTURE0);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace host
