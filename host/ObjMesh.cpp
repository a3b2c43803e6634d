/*
 * Loads a Wavefront OBJ file into a Mesh centred on the origin and scaled to radius 1. Two readers
 * share the work: readFaces checks and resolves the face indices, and tinyobjloader supplies the
 * coordinate arrays they point into, so their counts are compared before an index is used. Faces
 * are then cut into triangles, corners merged into vertices, missing normals and map coordinates
 * generated, and tangents derived last from the finished vertices. A failure returns false with a
 * message and leaves the caller's mesh and report untouched.
 */
#include "host/ObjMesh.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

namespace host {
namespace {

// Geometry is computed in double and cast to float when it enters the Mesh. The zero defaults
// matter: vectors of V3 serve as running sums without being cleared first.
struct V3 {
    double x = 0, y = 0, z = 0;
};

V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Lengths up to 1e-12 count as no direction, so sums that cancel out yield the fallback instead of
// a division by almost zero.
V3 normalizedOr(V3 a, V3 fallback) {
    const double len = std::sqrt(dot(a, a));
    return len > 1e-12 ? a * (1.0 / len) : fallback;
}
double component(V3 a, int axis) {
    return axis == 0 ? a.x : axis == 1 ? a.y : a.z;
}

// Reads the i-th triple of a flat x y z array. Nothing is checked here: i must be below v.size() /
// 3.
template <typename T>
V3 at(const std::vector<T>& v, size_t i) {
    return {static_cast<double>(v[3 * i]), static_cast<double>(v[3 * i + 1]),
            static_cast<double>(v[3 * i + 2])};
}

// Any unit vector at right angles to n.
V3 perpendicular(V3 n) {
    // The starting axis must not be nearly parallel to n, or little would remain after the
    // projection. With |n.x| below 0.9 at least about 0.43 of the x axis is left; otherwise y is
    // used. For n = (0, 0, 1) the result is (1, 0, 0).
    const V3 axis = std::fabs(n.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
    return normalizedOr(axis - n * dot(n, axis), V3{1, 0, 0});
}

// One corner of a face: zero-based indices, -1 where the corner has none.
struct Corner {
    int v = -1, vt = -1, vn = -1;
};

// Face f owns the corners from starts[f] up to, but not including, starts[f + 1]. A quad followed
// by a triangle gives starts {0, 4, 7}, so the face count is starts.size() - 1.
struct Faces {
    std::vector<Corner> corners;
    std::vector<size_t> starts;  // first corner of each face, plus the end
};

struct Counts {
    long long v = 0, vt = 0, vn = 0;
};

// The keyword of an OBJ line ("v", "vt", "f", ...), after leading blanks.
std::string keyword(const std::string& line, size_t& rest) {
    const size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        rest = line.size();
        return "";
    }
    // A carriage return ends the word too, since the file is opened in binary and Windows line
    // ends keep theirs. rest is left just after the word, where the arguments begin.
    const size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
    rest = end;
    return line.substr(begin, end - begin);
}

// Uses the same keyword test as readFaces, so these totals agree with its running counts. Whole
// words are compared, so a vt line does not count as v.
Counts countDefinitions(const std::string& text) {
    Counts c;
    std::istringstream in(text);
    std::string line;
    size_t rest = 0;
    while (std::getline(in, line)) {
        const std::string k = keyword(line, rest);
        c.v += k == "v";
        c.vt += k == "vt";
        c.vn += k == "vn";
    }
    return c;
}

// Reads the faces as written, resolving relative indices against the
// definitions before them and checking every index against what the file
// defines. tinyobjloader itself warns only about the largest vertex index,
// after it has stored the others.
bool readFaces(const std::string& text, const std::string& path, Faces& faces, std::string& error) {
    // The totals are needed up front because a positive index may point to a definition further
    // down the file, while a negative one counts back from those already read.
    const Counts total = countDefinitions(text);
    Counts before;
    std::istringstream in(text);
    std::string line;
    size_t lineNumber = 0, faceNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t rest = 0;
        const std::string k = keyword(line, rest);
        before.v += k == "v";
        before.vt += k == "vt";
        before.vn += k == "vn";
        if (k != "f") {
            continue;
        }
        // Counts the f lines dropped below as well, so the number in a message matches the text.
        ++faceNumber;
        std::istringstream words(line.substr(rest));
        std::vector<Corner> face;
        std::string word;
        while (words >> word) {
            Corner corner;
            size_t field = 0, pos = 0;
            // Splits v/vt/vn at the slashes. The <= lets an empty last field through: 1//3 yields
            // 1, empty and 3. An empty map coordinate or normal keeps its -1, while an empty
            // vertex index goes on to the error.
            while (pos <= word.size() && field < 3) {
                const size_t slash = std::min(word.find('/', pos), word.size());
                const std::string written = word.substr(pos, slash - pos);
                pos = slash + 1;
                const int kind = static_cast<int>(field++);
                if (written.empty() && kind != 0) {
                    continue;
                }
                static const char* kNames[] = {"vertex", "map coordinate", "normal"};
                const long long defined[] = {total.v, total.vt, total.vn};
                const long long preceding[] = {before.v, before.vt, before.vn};
                char* end = nullptr;
                // strtoll reports overflow through errno but does not reset it, so it is cleared
                // first.
                errno = 0;
                const long long value = std::strtoll(written.c_str(), &end, 10);
                const bool number = !written.empty() && *end == '\0';
                const bool inRange =
                    number && errno == 0 && value != 0 &&
                    (value > 0 ? value <= defined[kind] : -value <= preceding[kind]);
                if (!inRange) {
                    std::ostringstream why;
                    why << path << ": face " << faceNumber << " (line " << lineNumber << ") has "
                        << kNames[kind] << " index " << (written.empty() ? "(none)" : written);
                    if (!number) {
                        why << ", which is not a number";
                    } else if (value < 0) {
                        why << ", but only " << preceding[kind] << " precede it";
                    } else {
                        why << ", but the file defines " << defined[kind];
                    }
                    error = why.str();
                    return false;
                }
                // With 8 vertices read so far, 1 resolves to 0 and -1 to 7, the latest one. Zero
                // was refused above because OBJ counts from 1.
                const int resolved =
                    static_cast<int>(value > 0 ? value - 1 : preceding[kind] + value);
                (kind == 0 ? corner.v : kind == 1 ? corner.vt : corner.vn) = resolved;
            }
            face.push_back(corner);
        }
        // Faces of one or two corners have no area and are dropped without an error.
        if (face.size() >= 3) {
            faces.corners.insert(faces.corners.end(), face.begin(), face.end());
            faces.starts.push_back(faces.corners.size() - face.size());
        }
    }
    faces.starts.push_back(faces.corners.size());
    return true;
}

// A face's normal by Newell's method: the sum over its edges, whose length
// is twice the area; it holds for non-planar and concave faces alike.
V3 newellNormal(const std::vector<V3>& p) {
    // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane, the edge from (1,1) to (0,1)
    // alone adds to z: (1 - 0) * (1 + 1) = 2. The result points to +z because the corners run
    // counter-clockwise.
    V3 n;
    for (size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Ties go to the lower axis, so (0, 2, 2) gives 1. A zero normal gives 0.
int dominantAxis(V3 n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    return ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
}

struct P2 {
    double u, v;
};

// Twice the signed area: positive when a, b, c turn counter-clockwise, zero when they lie in line
// or coincide. (0,0), (1,0), (0,1) gives 1.
double area2(P2 a, P2 b, P2 c) {
    return (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
}

bool same(P2 a, P2 b) {
    return a.u == b.u && a.v == b.v;
}

// Inside the counter-clockwise triangle abc or on its border.
bool inTriangle(P2 p, P2 a, P2 b, P2 c) {
    return area2(a, b, p) >= 0 && area2(b, c, p) >= 0 && area2(c, a, p) >= 0;
}

// Ear clipping of one face on the plane across its normal's dominant axis.
// Corners that coincide (a ring written as one face with a bridge to its
// hole visits the bridge's ends twice) never block an ear. Appends triangles
// of face-local corner numbers, counter-clockwise about the normal;
// triangles without area are left out.
void clipEars(const std::vector<V3>& p, V3 normal, std::vector<size_t>& out) {
    // Dropping the axis the normal leans on most keeps the projection from collapsing to a line.
    // Taking the other two in cyclic order preserves the turning sense for a positive component;
    // for a negative one, swapping u and v mirrors it back. Below, a positive turn therefore means
    // a convex corner.
    const int axis = dominantAxis(normal);
    const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
    const bool flip = component(normal, axis) < 0;
    std::vector<P2> q(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        q[i] = {component(p[i], uAxis), component(p[i], vAxis)};
        if (flip) {
            std::swap(q[i].u, q[i].v);
        }
    }
    std::vector<size_t> ring(p.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        ring[i] = i;
    }
    auto emit = [&](size_t a, size_t b, size_t c) {
        if (area2(q[a], q[b], q[c]) != 0) {
            out.insert(out.end(), {a, b, c});
        }
    };
    // One corner leaves the ring per pass. In the square 0 1 2 3, corner 0 is an ear at once:
    // triangle (3, 0, 1) is emitted, 0 is erased, and the remaining (1, 2, 3) is handled after the
    // loop.
    while (ring.size() > 3) {
        const size_t n = ring.size();
        size_t ear = n, flat = n, convex = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const size_t a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            const double turn = area2(q[a], q[b], q[c]);
            if (turn == 0) {
                flat = flat == n ? i : flat;
                continue;
            }
            if (turn < 0) {
                continue;
            }
            convex = convex == n ? i : convex;
            bool blocked = false;
            // A ring corner inside the candidate would leave part of the outline covered by this
            // triangle, so the ear is refused.
            for (size_t j = 0; j < n && !blocked; ++j) {
                const P2 r = q[ring[j]];
                if (same(r, q[a]) || same(r, q[b]) || same(r, q[c])) {
                    continue;
                }
                blocked = inTriangle(r, q[a], q[b], q[c]);
            }
            ear = blocked ? n : i;
        }
        // No ear: a straight or doubled-back corner goes without a triangle;
        // failing that (a face that crosses itself) a convex corner is cut
        // anyway, so every face ends.
        const bool cut = ear != n || flat == n;
        const size_t i = ear != n ? ear : flat != n ? flat : convex != n ? convex : 0;
        if (cut) {
            emit(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]);
        }
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Positive area is required here, so a leftover wound the other way is dropped.
    if (ring.size() == 3 && area2(q[ring[0]], q[ring[1]], q[ring[2]]) > 0) {
        emit(ring[0], ring[1], ring[2]);
    }
}

// per is the number of coordinates in one definition. It turns a flat index into the 1-based
// number for the message: index 7 with per 3 gives 7 / 3 + 1 = 3, the third vertex.
bool allFinite(const std::vector<tinyobj::real_t>& values, size_t per, const char* kind,
               const std::string& path, std::string& error) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            std::ostringstream why;
            why << path << ": " << kind << " " << i / per + 1
                << " has a coordinate that is not a finite number (beyond the float range "
                   "of about 3.4e38, or not a number)";
            error = why.str();
            return false;
        }
    }
    return true;
}

struct Triangle {
    Corner c[3];
    // Twice the axis, plus 1 for a negative component: a normal along -y gives 3.
    int axis;  // 0-5: dominant axis and its sign, for generated coordinates
};

}  // namespace

// A cube of quads reads "8 vertices, 6 faces (12 triangles)"; each flag that is set appends its
// note to the same line.
std::string describeObjReport(const ObjReport& r) {
    std::ostringstream line;
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    line << count(r.vertices, "vertex", "vertices") << ", " << count(r.faces, "face", "faces")
         << " (" << count(r.triangles, "triangle", "triangles") << ")";
    if (r.normalsGenerated) {
        line << "; normals generated";
    }
    if (r.mapCoordsGenerated) {
        line << "; map coordinates generated (box projection, " << kGeneratedGrain
             << " repeat per unit of the part scaled to radius 1)";
    }
    if (r.mapCoordsDegenerate) {
        line << "; WARNING: the map coordinates span no area on any face (all corners share "
                "one coordinate), so the maps cannot follow the surface: the part shows no "
                "bumps";
    }
    return line.str();
}

bool loadObjMesh(const std::string& path, Mesh& mesh, std::string& error, ObjReport* report) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    Faces faces;
    if (!readFaces(text, path, faces, error)) {
        return false;
    }
    tinyobj::ObjReaderConfig config;
    // Polygons are cut later by clipEars from the corners readFaces stored; from this reader only
    // the attribute arrays are used.
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, "", config)) {
        error = reader.Error().empty() ? "cannot read " + path : path + ": " + reader.Error();
        // Keeps the message on one line: trailing newlines go, inner ones become spaces.
        error.erase(error.find_last_not_of('\n') + 1);
        std::replace(error.begin(), error.end(), '\n', ' ');
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    if (!allFinite(attrib.vertices, 3, "vertex", path, error) ||
        !allFinite(attrib.texcoords, 2, "map coordinate", path, error) ||
        !allFinite(attrib.normals, 3, "normal", path, error)) {
        return false;
    }
    // Corner indices were checked against the text's own counts. Equal counts here are what puts
    // them within the attribute arrays, whose bounds at() does not check.
    const Counts counts = countDefinitions(text);
    const size_t positionCount = attrib.vertices.size() / 3;
    if (static_cast<long long>(positionCount) != counts.v ||
        static_cast<long long>(attrib.texcoords.size() / 2) != counts.vt ||
        static_cast<long long>(attrib.normals.size() / 3) != counts.vn) {
        error = path +
                ": tinyobjloader read other vertex, map coordinate or normal counts "
                "than the file's lines show";
        return false;
    }
    if (positionCount == 0) {
        error = path + " holds no vertex";
        return false;
    }

    // Centre and scale in double: coordinates near the float range's end
    // would overflow the distances in float.
    V3 lo = at(attrib.vertices, 0), hi = lo;
    for (size_t i = 1; i < positionCount; ++i) {
        const V3 p = at(attrib.vertices, i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // With x from -2 to 6 and the other axes at 0, the centre is 2, the radius 4 and the scale
    // 0.25, so the ends land on -1 and 1. Vertices that no face uses count too.
    const V3 centre = (lo + hi) * 0.5;
    double radius = 0.0;
    for (size_t i = 0; i < positionCount; ++i) {
        const V3 d = at(attrib.vertices, i) - centre;
        radius = std::max(radius, std::sqrt(dot(d, d)));
    }
    // Vertices that all coincide have radius 0 and keep scale 1, which avoids dividing by zero.
    const double scale = radius > 0.0 ? 1.0 / radius : 1.0;
    std::vector<V3> scaled(positionCount);
    for (size_t i = 0; i < positionCount; ++i) {
        scaled[i] = (at(attrib.vertices, i) - centre) * scale;
    }

    // Triangles, and face normals summed per position (weighted by area)
    // for the corners without a normal.
    std::vector<Triangle> triangles;
    std::vector<V3> smooth(positionCount);
    bool anyMissingNormal = false, anyMissingCoords = false, anyCoords = false;
    std::vector<V3> polygon;
    std::vector<size_t> local;
    const size_t faceCount = faces.starts.size() - 1;
    for (size_t f = 0; f < faceCount; ++f) {
        const Corner* corners = &faces.corners[faces.starts[f]];
        const size_t n = faces.starts[f + 1] - faces.starts[f];
        polygon.clear();
        for (size_t k = 0; k < n; ++k) {
            polygon.push_back(scaled[static_cast<size_t>(corners[k].v)]);
            anyMissingNormal = anyMissingNormal || corners[k].vn < 0;
            anyMissingCoords = anyMissingCoords || corners[k].vt < 0;
            anyCoords = anyCoords || corners[k].vt >= 0;
        }
        // Taken from the whole face, so its triangles share one projection axis and generated
        // coordinates do not break inside a face.
        const V3 normal = newellNormal(polygon);
        const int axis = dominantAxis(normal);
        local.clear();
        clipEars(polygon, normal, local);
        for (size_t t = 0; t + 2 < local.size(); t += 3) {
            Triangle tri{{corners[local[t]], corners[local[t + 1]], corners[local[t + 2]]},
                         2 * axis + (component(normal, axis) < 0 ? 1 : 0)};
            const V3 p0 = polygon[local[t]];
            // Left unnormalised, because its length of twice the triangle's area is the weight.
            // Triangles with normals of their own add to the sum as well, and it is kept per
            // position, so smoothing runs across map seams.
            const V3 area = cross(polygon[local[t + 1]] - p0, polygon[local[t + 2]] - p0);
            for (const Corner& c : tri.c) {
                smooth[static_cast<size_t>(c.v)] = smooth[static_cast<size_t>(c.v)] + area;
            }
            triangles.push_back(tri);
        }
    }
    // Also reached when the faces present had too few corners or no area.
    if (triangles.empty()) {
        error = path + " holds no face";
        return false;
    }

    // One vertex per distinct corner: position, normal, map coordinate and,
    // for generated coordinates, the projection's axis.
    Mesh m;
    std::map<std::tuple<int, int, int, int>, uint32_t> vertexOf;
    for (const Triangle& tri : triangles) {
        for (const Corner& c : tri.c) {
            // Corners with a coordinate from the file use -1, so differing projection axes do not
            // split them. A cube without normals or map coordinates has 8 positions but gets 24
            // vertices, as each position meets three axes.
            const int axis = c.vt >= 0 ? -1 : tri.axis;
            const auto key = std::make_tuple(c.v, c.vn, c.vt, axis);
            auto found = vertexOf.find(key);
            if (found == vertexOf.end()) {
                const V3 p = scaled[static_cast<size_t>(c.v)];
                const V3 n =
                    c.vn >= 0
                        ? normalizedOr(at(attrib.normals, static_cast<size_t>(c.vn)), V3{0, 0, 1})
                        : normalizedOr(smooth[static_cast<size_t>(c.v)], V3{0, 0, 1});
                double s = 0, t = 0;
                if (c.vt >= 0) {
                    s = attrib.texcoords[2 * static_cast<size_t>(c.vt)];
                    t = attrib.texcoords[2 * static_cast<size_t>(c.vt) + 1];
                } else {
                    // The two other axes in cyclic order, s mirrored on the
                    // negative side so the grain reads alike from outside.
                    const int dominant = axis / 2;
                    const double sign = axis % 2 == 0 ? 1.0 : -1.0;
                    s = kGeneratedGrain * sign * component(p, (dominant + 1) % 3);
                    t = kGeneratedGrain * component(p, (dominant + 2) % 3);
                }
                m.positions.insert(
                    m.positions.end(),
                    {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
                m.normals.insert(m.normals.end(), {static_cast<float>(n.x), static_cast<float>(n.y),
                                                   static_cast<float>(n.z)});
                m.mapCoords.insert(m.mapCoords.end(),
                                   {static_cast<float>(s), static_cast<float>(t)});
                // The map's size before the insertion is the index of the vertex just appended,
                // since each new key appends exactly one.
                found = vertexOf.emplace(key, static_cast<uint32_t>(vertexOf.size())).first;
            }
            m.indices.push_back(found->second);
        }
    }

    // Directions of increasing s and t per triangle, summed per vertex.
    const size_t count = m.vertexCount();
    std::vector<V3> alongS(count), alongT(count);
    bool coordsSpanArea = false;
    for (size_t c = 0; c + 2 < m.indices.size(); c += 3) {
        const uint32_t a = m.indices[c], b = m.indices[c + 1], d = m.indices[c + 2];
        const V3 e1 = at(m.positions, b) - at(m.positions, a);
        const V3 e2 = at(m.positions, d) - at(m.positions, a);
        const double s1 = m.mapCoords[2 * b] - m.mapCoords[2 * a];
        const double t1 = m.mapCoords[2 * b + 1] - m.mapCoords[2 * a + 1];
        const double s2 = m.mapCoords[2 * d] - m.mapCoords[2 * a];
        const double t2 = m.mapCoords[2 * d + 1] - m.mapCoords[2 * a + 1];
        // Solves e1 = ds * s1 + dt * t1 and e2 = ds * s2 + dt * t2. With edges (1,0,0) and
        // (0,1,0), s1 = t2 = 2 and s2 = t1 = 0, det is 4 and ds is (0.5, 0, 0): half a unit of
        // length per unit of s.
        const double det = s1 * t2 - s2 * t1;
        if (std::fabs(det) < 1e-12) {
            continue;  // no map direction on a triangle with degenerate coordinates
        }
        // Indices were pushed three per triangle in the order of triangles, so c / 3 finds the
        // source. Generated coordinates do not count, or they would hide a file whose own
        // coordinates are degenerate.
        coordsSpanArea = coordsSpanArea || triangles[c / 3].c[0].vt >= 0;
        const V3 ds = (e1 * t2 - e2 * t1) * (1.0 / det);
        const V3 dt = (e2 * s1 - e1 * s2) * (1.0 / det);
        for (uint32_t v : {a, b, d}) {
            alongS[v] = alongS[v] + ds;
            alongT[v] = alongT[v] + dt;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        const V3 n = at(m.normals, v);
        // Removes the part along the normal. A vertex that received no map direction gets an
        // arbitrary perpendicular, so the array still holds a unit tangent.
        const V3 tangent = normalizedOr(alongS[v] - n * dot(n, alongS[v]), perpendicular(n));
        // Mirrored map coordinates give -1; a missing t direction gives +1.
        const float w = dot(cross(n, tangent), alongT[v]) < 0.0 ? -1.0f : 1.0f;
        m.tangents.insert(m.tangents.end(),
                          {static_cast<float>(tangent.x), static_cast<float>(tangent.y),
                           static_cast<float>(tangent.z), w});
    }
    if (report != nullptr) {
        report->vertices = positionCount;
        report->faces = faceCount;
        report->triangles = triangles.size();
        report->normalsGenerated = anyMissingNormal;
        report->mapCoordsGenerated = anyMissingCoords;
        // Without coordinates in the file there is nothing to call degenerate; that case is
        // reported as generated.
        report->mapCoordsDegenerate = anyCoords && !coordsSpanArea;
    }
    mesh = std::move(m);
    return true;
}

}  // namespace host
