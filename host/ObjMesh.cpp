#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include "host/Mesh.h"

namespace host {
namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 normalizedOr(V3 a, V3 fallback) {
    const float len = std::sqrt(dot(a, a));
    return len > 1e-12f ? a * (1.0f / len) : fallback;
}

V3 at(const std::vector<float>& v, size_t i) {
    return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}

// Any unit vector at right angles to n.
V3 perpendicular(V3 n) {
    const V3 axis = std::fabs(n.x) < 0.9f ? V3{1, 0, 0} : V3{0, 1, 0};
    return normalizedOr(axis - n * dot(n, axis), V3{1, 0, 0});
}

}  // namespace

bool loadObjMesh(const std::string& path, Mesh& mesh, std::string& error) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(path, config)) {
        error = reader.Error().empty() ? "cannot read " + path : reader.Error();
        while (!error.empty() && error.back() == '\n') {
            error.pop_back();
        }
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const size_t positionCount = attrib.vertices.size() / 3;
    if (positionCount == 0) {
        error = path + " holds no vertex";
        return false;
    }

    // Centre and scale first: the planar map coordinates use the result.
    V3 lo = at(attrib.vertices, 0), hi = lo;
    for (size_t i = 1; i < positionCount; ++i) {
        const V3 p = at(attrib.vertices, i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (size_t i = 0; i < positionCount; ++i) {
        const V3 d = at(attrib.vertices, i) - centre;
        radius = std::max(radius, std::sqrt(dot(d, d)));
    }
    const float scale = radius > 0.0f ? 1.0f / radius : 1.0f;
    auto position = [&](int index) { return (at(attrib.vertices, index) - centre) * scale; };

    // Face normals summed per position, for the corners without a normal.
    std::vector<V3> smooth(positionCount);
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const std::vector<tinyobj::index_t>& idx = shape.mesh.indices;
        for (size_t c = 0; c + 2 < idx.size(); c += 3) {
            const V3 p0 = position(idx[c].vertex_index);
            const V3 faceNormal = cross(position(idx[c + 1].vertex_index) - p0,
                                        position(idx[c + 2].vertex_index) - p0);
            for (size_t k = 0; k < 3; ++k) {
                smooth[idx[c + k].vertex_index] = smooth[idx[c + k].vertex_index] + faceNormal;
            }
        }
    }

    // One vertex per distinct (position, normal, map coordinate) corner.
    Mesh m;
    std::map<std::tuple<int, int, int>, uint32_t> corners;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        for (const tinyobj::index_t& i : shape.mesh.indices) {
            const auto key = std::make_tuple(i.vertex_index, i.normal_index, i.texcoord_index);
            auto found = corners.find(key);
            if (found == corners.end()) {
                const V3 p = position(i.vertex_index);
                const V3 n = i.normal_index >= 0
                                 ? normalizedOr(at(attrib.normals, i.normal_index), V3{0, 0, 1})
                                 : normalizedOr(smooth[i.vertex_index], V3{0, 0, 1});
                float s = p.x, t = p.y;
                if (i.texcoord_index >= 0) {
                    s = attrib.texcoords[2 * i.texcoord_index];
                    t = attrib.texcoords[2 * i.texcoord_index + 1];
                }
                m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
                m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
                m.mapCoords.insert(m.mapCoords.end(), {s, t});
                found = corners.emplace(key, static_cast<uint32_t>(corners.size())).first;
            }
            m.indices.push_back(found->second);
        }
    }
    if (m.indices.empty()) {
        error = path + " holds no face";
        return false;
    }

    // Directions of increasing s and t per triangle, summed per vertex.
    const size_t count = m.vertexCount();
    std::vector<V3> alongS(count), alongT(count);
    for (size_t c = 0; c + 2 < m.indices.size(); c += 3) {
        const uint32_t a = m.indices[c], b = m.indices[c + 1], d = m.indices[c + 2];
        const V3 e1 = at(m.positions, b) - at(m.positions, a);
        const V3 e2 = at(m.positions, d) - at(m.positions, a);
        const float s1 = m.mapCoords[2 * b] - m.mapCoords[2 * a];
        const float t1 = m.mapCoords[2 * b + 1] - m.mapCoords[2 * a + 1];
        const float s2 = m.mapCoords[2 * d] - m.mapCoords[2 * a];
        const float t2 = m.mapCoords[2 * d + 1] - m.mapCoords[2 * a + 1];
        const float det = s1 * t2 - s2 * t1;
        if (std::fabs(det) < 1e-12f) {
            continue;  // no map direction on a triangle with degenerate coordinates
        }
        const V3 ds = (e1 * t2 - e2 * t1) * (1.0f / det);
        const V3 dt = (e2 * s1 - e1 * s2) * (1.0f / det);
        for (uint32_t v : {a, b, d}) {
            alongS[v] = alongS[v] + ds;
            alongT[v] = alongT[v] + dt;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        const V3 n = at(m.normals, v);
        const V3 tangent = normalizedOr(alongS[v] - n * dot(n, alongS[v]), perpendicular(n));
        const float w = dot(cross(n, tangent), alongT[v]) < 0.0f ? -1.0f : 1.0f;
        m.tangents.insert(m.tangents.end(), {tangent.x, tangent.y, tangent.z, w});
    }
    mesh = std::move(m);
    return true;
}

}  // namespace host
