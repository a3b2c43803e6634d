/*
 * Turns the text of an OBJ file into an indexed triangle mesh, centred on its bounding box and
 * scaled to radius 1. loadObjMesh drives the work: it reads the file, has parse collect
 * definitions and faces, cuts the faces into triangles, merges equal corners into vertices and
 * derives tangents from the map coordinates. The order matters: later steps use the indices
 * unchecked because parse has checked them, and summed normals need all triangles before the first
 * vertex is made. Mesh and report are written last, so a failed load leaves both as they were and
 * sets error.
 */
#include "host/ObjMesh.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <sys/stat.h>

#include "host/Triangulate.h"

namespace host {
namespace {

// The zero defaults matter: the sums of normals and map directions below start from
// default-constructed values.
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
// The fallback covers vectors too short to have a usable direction, such as a sum of normals that
// cancel out, and avoids a division by zero.
V3 normalizedOr(V3 a, V3 fallback) {
    const double len = std::sqrt(dot(a, a));
    return len > 1e-12 ? a * (1.0 / len) : fallback;
}
// Picks a coordinate by number, 0 for x, 1 for y and 2 for z, so that projections can work with
// axes computed modulo 3.
double component(V3 a, int axis) {
    return axis == 0 ? a.x : axis == 1 ? a.y : a.z;
}

// Reads the i-th triple of a flat array, widened to double; it serves both the parsed doubles and
// the finished mesh's floats. The caller keeps i in range.
template <typename T>
V3 at(const std::vector<T>& v, size_t i) {
    return {static_cast<double>(v[3 * i]), static_cast<double>(v[3 * i + 1]),
            static_cast<double>(v[3 * i + 2])};
}

// Any unit vector at right angles to n.
V3 perpendicular(V3 n) {
    // The helper axis must not be nearly parallel to n, or little would be left after removing the
    // part along n. For a unit n with |x| of 0.9 or more, |y| is at most about 0.44, so the y axis
    // is far enough away: n = (1, 0, 0) gives (0, 1, 0).
    const V3 axis = std::fabs(n.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
    return normalizedOr(axis - n * dot(n, axis), V3{1, 0, 0});
}

// One corner of a face: zero-based indices, -1 where the corner has none.
struct Corner {
    int v = -1, vt = -1, vn = -1;
};

// Faces of any size lie end to end in one array. A triangle followed by a quad gives starts 0, 3,
// 7, so face f runs from starts[f] up to, not including, starts[f + 1].
struct Faces {
    std::vector<Corner> corners;
    std::vector<size_t> starts;  // first corner of each face, plus the end
};

// parse keeps two of these: the totals of the whole file, which bound positive indices, and the
// counts so far, which bound and resolve negative ones.
struct Counts {
    long long v = 0, vt = 0, vn = 0;
};

// What the file's lines define, as written: three numbers per vertex and
// per normal, two per map coordinate, all finite and within the float range.
struct Parsed {
    std::vector<double> positions, mapCoords, normals;
    Faces faces;
};

// Counting '\r' as blank lets files with CRLF line ends parse like the others, as lines are split
// at '\n' alone.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of one line, up to a '#' that starts a word.
struct Words {
    const char* p;
    const char* end;
    bool next(const char*& begin, const char*& stop) {
        while (p < end && blank(*p)) {
            ++p;
        }
        // A '#' inside a word does not end the line: "1#2" stays one word and then fails as a
        // number.
        if (p == end || *p == '#') {
            return false;
        }
        begin = p;
        while (p < end && !blank(*p)) {
            ++p;
        }
        stop = p;
        return true;
    }
};

// The one number grammar: an optional sign, digits with an optional point
// (at least one digit in all) and an optional exponent of e or E, an
// optional sign and digits. "inf", "nan", hexadecimal and words are not
// numbers.
bool isDecimal(const char* s, const char* end) {
    const char* p = s;
    if (p < end && (*p == '+' || *p == '-')) {
        ++p;
    }
    size_t digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        ++p;
        ++digits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
    }
    // Rejects a lone sign or point, while "5." and ".5" both pass with one digit.
    if (digits == 0) {
        return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* exponent = p;
        while (p < end && *p >= '0' && *p <= '9') {
            ++p;
        }
        // An exponent mark without digits, as in "1e" or "1e+", makes the whole word invalid.
        if (p == exponent) {
            return false;
        }
    }
    return p == end;
}

// The power of ten of a decimal number's first significant digit (a
// number beyond double's range has a large one, one too small to tell from
// zero a negative one).
long long decimalOrder(const char* s, const char* end) {
    // Digits before the point raise the order from the first significant one on; zeros after the
    // point lower it until one is seen. "123" ends at 3 and returns 2, while "0.001" ends at -2
    // and returns -3.
    long long order = 0;
    bool seenPoint = false, significant = false;
    const char* p = s;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (*p >= '0' && *p <= '9') {
            if (!significant && *p != '0') {
                significant = true;
            }
            if (significant && !seenPoint) {
                ++order;
            } else if (!significant && seenPoint) {
                --order;
            }
        }
    }
    long long exponent = 0;
    if (p < end) {
        ++p;
        const bool negative = p < end && *p == '-';
        p += p < end && (*p == '-' || *p == '+');
        // Stopping once the exponent reaches 100000 keeps an absurdly long one from overflowing,
        // and such a value still decides the sign of the result for ordinary mantissas.
        for (; p < end && exponent < 100000; ++p) {
            exponent = exponent * 10 + (*p - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    return order - 1 + exponent;
}

enum class Number { Ok, NotANumber, BeyondFloat };

// Checks the grammar first, because from_chars also takes words such as "inf" and "nan". A number
// outside double's range is then sorted into too large or too small by its decimal order: "1e400"
// has order 400 and is refused, "1e-400" has order -400 and becomes 0.
Number readNumber(const char* s, const char* end, double& value) {
    if (!isDecimal(s, end)) {
        return Number::NotANumber;
    }
    // from_chars does not accept a leading plus sign, so it is skipped here.
    const char* digits = *s == '+' ? s + 1 : s;
    const auto [stop, ec] = std::from_chars(digits, end, value);
    if (ec == std::errc::result_out_of_range) {
        if (decimalOrder(digits, end) >= 0) {
            return Number::BeyondFloat;
        }
        value = 0;  // smaller than any double: zero, as in float
        return Number::Ok;
    }
    if (ec != std::errc() || stop != end) {
        return Number::NotANumber;
    }
    // A value can fit a double and still be too large for the float it ends up as, such as 1e39.
    return std::fabs(value) > std::numeric_limits<float>::max() ? Number::BeyondFloat : Number::Ok;
}

// Calls back at most once a second, from the first second on.
class Progress {
  public:
    // Keeps a reference to the callback, which must therefore outlive this object.
    explicit Progress(const ObjProgress& callback)
        : callback_(callback), start_(std::chrono::steady_clock::now()), last_(start_) {}
    void operator()(const char* stage, size_t done, size_t total) {
        if (!callback_.line) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // The first line waits for callback_.after since the start; later ones also need
        // callback_.every since the last line. Calls that come too soon are dropped, not queued.
        if (now - start_ < callback_.after || (calls_ > 0 && now - last_ < callback_.every)) {
            return;
        }
        ++calls_;
        last_ = now;
        std::ostringstream line;
        line << stage << " " << done << " of " << total << " after "
             << std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count() / 1000.0
             << " s";
        callback_.line(line.str());
    }

  private:
    const ObjProgress& callback_;
    std::chrono::steady_clock::time_point start_, last_;
    size_t calls_ = 0;
};

// Loops ask for progress once per 65536 items, so the clock is not read on each pass.
constexpr size_t kProgressStep = 1 << 16;

// The keyword of a line and where the rest begins.
struct Line {
    const char* begin;
    const char* end;
};

// Visits the lines in place, without copying, and numbers them from 1. A last line without '\n' is
// visited too. The visitor cannot stop the walk, which is why parse carries a failed flag.
template <typename Visit>
void eachLine(const std::string& text, Visit visit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    size_t number = 0;
    while (p < end) {
        const char* eol =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        eol = eol == nullptr ? end : eol;
        visit(Line{p, eol}, ++number);
        p = eol + 1;
    }
}

// The numbers 0 to 2 also index the name tables in parse, so their order must match there.
// Keywords other than these four give -1 and their lines are skipped.
int kindOf(const char* begin, const char* end) {
    const size_t n = static_cast<size_t>(end - begin);
    if (n == 1 && begin[0] == 'v') {
        return 0;
    }
    if (n == 2 && begin[0] == 'v' && begin[1] == 't') {
        return 1;
    }
    if (n == 2 && begin[0] == 'v' && begin[1] == 'n') {
        return 2;
    }
    if (n == 1 && begin[0] == 'f') {
        return 3;
    }
    return -1;
}

// Reads the definitions and faces as written: every number against the
// grammar above, relative indices resolved against the definitions before
// them and every index checked against what the file defines.
bool parse(const std::string& text, const std::string& path, Parsed& out, std::string& error,
           Progress& progress) {
    // A first pass only counts the definitions. Positive indices may point to definitions further
    // down the file, so the totals must be known before the first face is checked; they also size
    // the arrays.
    Counts total;
    eachLine(text, [&](Line line, size_t) {
        Words words{line.begin, line.end};
        const char *b = nullptr, *e = nullptr;
        if (words.next(b, e)) {
            const int kind = kindOf(b, e);
            total.v += kind == 0;
            total.vt += kind == 1;
            total.vn += kind == 2;
        }
    });
    out.positions.reserve(3 * static_cast<size_t>(total.v));
    out.mapCoords.reserve(2 * static_cast<size_t>(total.vt));
    out.normals.reserve(3 * static_cast<size_t>(total.vn));
    Counts before;
    size_t faceNumber = 0;
    bool failed = false;
    std::vector<Corner> face;
    const size_t size = text.size();
    eachLine(text, [&](Line line, size_t lineNumber) {
        // Keeps the first error: the remaining lines are walked but not read.
        if (failed) {
            return;
        }
        if (lineNumber % kProgressStep == 0) {
            progress("reading: byte", static_cast<size_t>(line.begin - text.data()), size);
        }
        Words words{line.begin, line.end};
        const char *b = nullptr, *e = nullptr;
        if (!words.next(b, e)) {
            return;
        }
        const int kind = kindOf(b, e);
        auto fail = [&](const std::string& why) {
            error = path + ": " + why;
            failed = true;
        };
        if (kind >= 0 && kind <= 2) {
            static const char* kNames[] = {"vertex", "map coordinate", "normal"};
            static const char* kTakes[] = {"3 (x y z), 4 (x y z w) or 6 (x y z r g b)",
                                           "1 to 3 (u, v, w)", "3 (x y z)"};
            long long& count = kind == 0 ? before.v : kind == 1 ? before.vt : before.vn;
            // Counted before the numbers are read, so that messages number the definitions from 1.
            ++count;
            double values[7] = {0, 0, 0, 0, 0, 0, 0};
            size_t n = 0;
            while (words.next(b, e)) {
                double value = 0;
                const Number read = readNumber(b, e, value);
                if (read != Number::Ok) {
                    std::ostringstream why;
                    why << "line " << lineNumber << ": " << kNames[kind] << " " << count << " has "
                        << std::string(b, e)
                        << (read == Number::NotANumber
                                ? ", which is not a number (a decimal number with an optional "
                                  "sign, point and exponent, such as -1.5 or 2.5e-3)"
                                : ", a finite number beyond the float range (about 3.4e38)");
                    fail(why.str());
                    return;
                }
                // Surplus numbers are still checked and counted, so the message can give the true
                // count, but they are not stored beyond the array's 7 places.
                if (n < 7) {
                    values[n] = value;
                }
                ++n;
            }
            // Five numbers fit no vertex form and are refused. The w or colour of a vertex is
            // checked as a number and then dropped.
            const bool fits = kind == 0   ? n == 3 || n == 4 || n == 6
                              : kind == 1 ? n >= 1 && n <= 3
                                          : n == 3;
            if (!fits) {
                std::ostringstream why;
                why << "line " << lineNumber << ": " << kNames[kind] << " " << count << " has " << n
                    << (n == 1 ? " number" : " numbers") << "; a " << kNames[kind] << " takes "
                    << kTakes[kind];
                fail(why.str());
                return;
            }
            if (kind == 0) {
                out.positions.insert(out.positions.end(), {values[0], values[1], values[2]});
            } else if (kind == 1) {
                // A missing second coordinate is the 0 the array started with: "vt 0.5" is stored
                // as (0.5, 0).
                out.mapCoords.insert(out.mapCoords.end(), {values[0], values[1]});
            } else {
                out.normals.insert(out.normals.end(), {values[0], values[1], values[2]});
            }
            return;
        }
        if (kind != 3) {
            return;
        }
        ++faceNumber;
        face.clear();
        while (words.next(b, e)) {
            Corner corner;
            const char* pos = b;
            // Splits a corner such as "7/2/3" at its slashes. When no slash is left, pos moves
            // past e and ends the loop, so fields not written keep -1.
            for (int field = 0; field < 3 && pos <= e; ++field) {
                const char* slash =
                    static_cast<const char*>(std::memchr(pos, '/', static_cast<size_t>(e - pos)));
                slash = slash == nullptr ? e : slash;
                const std::string written(pos, slash);
                pos = slash + 1;
                // An empty field is allowed for the map coordinate and the normal, as in "7//3".
                // An empty vertex goes on to be refused below, so each stored corner has a valid
                // v.
                if (written.empty() && field != 0) {
                    continue;
                }
                static const char* kNames[] = {"vertex", "map coordinate", "normal"};
                const long long defined[] = {total.v, total.vt, total.vn};
                const long long preceding[] = {before.v, before.vt, before.vn};
                char* stop = nullptr;
                // strtoll reports overflow through errno but does not clear it on success, so it
                // must be reset before each call.
                errno = 0;
                const long long value = std::strtoll(written.c_str(), &stop, 10);
                const bool number = !written.empty() && *stop == '\0';
                // Indices count from 1, so 0 is refused. A positive one may reach any definition
                // in the file, a negative one only those before this line: with 5 vertices so far,
                // -5 is the lowest allowed.
                const bool inRange =
                    number && errno == 0 && value != 0 &&
                    (value > 0 ? value <= defined[field] : -value <= preceding[field]);
                if (!inRange) {
                    std::ostringstream why;
                    why << "face " << faceNumber << " (line " << lineNumber << ") has "
                        << kNames[field] << " index " << (written.empty() ? "(none)" : written);
                    if (!number) {
                        why << ", which is not a number";
                    } else if (value < 0) {
                        why << ", but only " << preceding[field] << " precede it";
                    } else {
                        why << ", but the file defines " << defined[field];
                    }
                    fail(why.str());
                    return;
                }
                // Converts to zero-based: 3 becomes 2, and -1 after 5 vertices becomes 5 - 1 = 4,
                // the latest one.
                const int resolved =
                    static_cast<int>(value > 0 ? value - 1 : preceding[field] + value);
                (field == 0 ? corner.v : field == 1 ? corner.vt : corner.vn) = resolved;
            }
            face.push_back(corner);
        }
        // Faces with fewer than three corners are left out after their indices were checked. They
        // still use up a number in faceNumber, which serves the messages.
        if (face.size() >= 3) {
            out.faces.starts.push_back(out.faces.corners.size());
            out.faces.corners.insert(out.faces.corners.end(), face.begin(), face.end());
        }
    });
    // The closing entry is added even without faces, so that starts.size() - 1 is the face count.
    out.faces.starts.push_back(out.faces.corners.size());
    return !failed;
}

// A face's normal by Newell's method: the sum over its edges, whose length
// is twice the area; it holds for non-planar and concave faces alike.
V3 newellNormal(const std::vector<V3>& p) {
    V3 n;
    // The modulo closes the polygon from the last corner to the first. For the unit square (0,0),
    // (1,0), (1,1), (0,1) in the xy plane only the third edge adds to z: (1 - 0) * (1 + 1) = 2,
    // twice the area.
    for (size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

int dominantAxis(V3 n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties go to the earlier axis, so (1, 1, 0) gives 0. A fixed rule keeps the choice repeatable
    // for diagonal faces.
    return ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
}

struct Triangle {
    Corner c[3];
    int axis;  // 0-5: dominant axis and its sign, for generated coordinates
};

// The drawn vertices made for one position, a list per position (most
// have one): normal, map coordinate and, for generated coordinates, the
// projection axis.
struct Made {
    int vn, vt, axis;
    uint32_t next;  // the position's next vertex, or kNone
};
constexpr uint32_t kNone = 0xFFFFFFFFu;

}  // namespace

// Builds a one-line summary; the optional parts appear only when their count or flag is set.
std::string describeObjReport(const ObjReport& r) {
    std::ostringstream line;
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    line << count(r.vertices, "vertex", "vertices") << ", " << count(r.faces, "face", "faces")
         << " (" << count(r.triangles, "triangle", "triangles");
    if (r.zeroAreaFaces > 0) {
        line << ", " << count(r.zeroAreaFaces, "face", "faces") << " of zero area dropped";
    }
    line << ")";
    if (r.fannedFaces > 0) {
        line << "; " << count(r.fannedFaces, "face", "faces")
             << " not simple on its plane (crossing or touching itself), cut as a fan from the "
                "first corner";
    }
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

// Returns false with error set on failure. The mesh is built in a local and moved out at the end,
// so the caller's mesh is replaced only on success; report may be null.
bool loadObjMesh(const std::string& path, Mesh& mesh, std::string& error, ObjReport* report,
                 const ObjProgress& onProgress) {
    Progress progress(onProgress);
    // A FIFO or device would block the read or never end: regular files only.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read " + path +
                (S_ISDIR(info.st_mode) ? ": it is a folder"
                                       : ": not a regular file (a FIFO, device or socket)");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that comes up short sets the end and fail bits but not bad, so a file that shrank is
    // not an error here.
    if (file.bad()) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));  // shorter if it shrank meanwhile
    Parsed parsed;
    if (!parse(text, path, parsed, error, progress)) {
        return false;
    }
    const Faces& faces = parsed.faces;
    const std::vector<double>& positions = parsed.positions;
    const size_t positionCount = positions.size() / 3;
    // Must come before the bounding box, which starts from the first position.
    if (positionCount == 0) {
        error = path + " holds no vertex";
        return false;
    }

    // Centre and scale in double: coordinates near the float range's end
    // would overflow the distances in float.
    V3 lo = at(positions, 0), hi = lo;
    for (size_t i = 1; i < positionCount; ++i) {
        const V3 p = at(positions, i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V3 centre = (lo + hi) * 0.5;
    // The centre and radius take in all vertices, including those no face uses. Vertices at
    // (0,0,0) and (4,0,0) give centre (2,0,0) and radius 2, and end up at x = -1 and x = 1.
    double radius = 0.0;
    for (size_t i = 0; i < positionCount; ++i) {
        const V3 d = at(positions, i) - centre;
        radius = std::max(radius, std::sqrt(dot(d, d)));
    }
    // A radius of 0 means that all vertices coincide; scale 1 avoids dividing by zero and leaves
    // the zero-area check below to report it.
    const double scale = radius > 0.0 ? 1.0 / radius : 1.0;
    std::vector<V3> scaled(positionCount);
    for (size_t i = 0; i < positionCount; ++i) {
        scaled[i] = (at(positions, i) - centre) * scale;
    }

    // Triangles, and face normals summed per position (weighted by area)
    // for the corners without a normal.
    std::vector<Triangle> triangles;
    std::vector<V3> smooth(positionCount);
    bool anyMissingNormal = false, anyMissingCoords = false, anyCoords = false;
    std::vector<V3> polygon;
    std::vector<Point2> flat;
    std::vector<size_t> local;
    size_t zeroArea = 0, fanned = 0;
    const size_t faceCount = faces.starts.size() - 1;
    for (size_t f = 0; f < faceCount; ++f) {
        if (f % kProgressStep == 0) {
            progress("triangulating: face", f, faceCount);
        }
        const Corner* corners = &faces.corners[faces.starts[f]];
        const size_t n = faces.starts[f + 1] - faces.starts[f];
        polygon.clear();
        for (size_t k = 0; k < n; ++k) {
            polygon.push_back(scaled[static_cast<size_t>(corners[k].v)]);
            anyMissingNormal = anyMissingNormal || corners[k].vn < 0;
            anyMissingCoords = anyMissingCoords || corners[k].vt < 0;
            anyCoords = anyCoords || corners[k].vt >= 0;
        }
        const V3 normal = newellNormal(polygon);
        const int axis = dominantAxis(normal);
        local.clear();
        // A zero normal gives no plane to project on. The face then keeps an empty local and is
        // counted as zero area.
        if (dot(normal, normal) > 0) {
            // On the plane across the normal's dominant axis, turned so the
            // face runs counter-clockwise seen from its normal's side.
            const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
            const bool flip = component(normal, axis) < 0;
            flat.resize(n);
            for (size_t k = 0; k < n; ++k) {
                flat[k] = {component(polygon[k], uAxis), component(polygon[k], vAxis)};
                if (flip) {
                    std::swap(flat[k].x, flat[k].y);
                }
            }
            const auto step = [&](size_t done, size_t total) {
                progress(("triangulating face " + std::to_string(f + 1) + " of " +
                          std::to_string(faceCount) + ": corner")
                             .c_str(),
                         done, total);
            };
            fanned += triangulatePolygon(flat, local, step) == Triangulation::Fan;
        }
        if (local.empty()) {
            ++zeroArea;
        }
        // local holds three corner numbers per triangle, relative to this face.
        for (size_t t = 0; t + 2 < local.size(); t += 3) {
            // The axis code is twice the dominant axis plus 1 for the negative side: a face
            // towards -y gets 2 * 1 + 1 = 3. All triangles of a face share it, so generated
            // coordinates do not break inside the face.
            Triangle tri{{corners[local[t]], corners[local[t + 1]], corners[local[t + 2]]},
                         2 * axis + (component(normal, axis) < 0 ? 1 : 0)};
            const V3 p0 = polygon[local[t]];
            // The cross product is left unnormalized: its length is twice the triangle's area,
            // which gives large triangles more weight in the summed normal.
            const V3 area = cross(polygon[local[t + 1]] - p0, polygon[local[t + 2]] - p0);
            for (const Corner& c : tri.c) {
                smooth[static_cast<size_t>(c.v)] = smooth[static_cast<size_t>(c.v)] + area;
            }
            triangles.push_back(tri);
        }
    }
    // Tested before the empty triangle list, so that a file without faces gets its own message
    // rather than one about zero area.
    if (faceCount == 0) {
        error = path + " holds no face";
        return false;
    }
    if (triangles.empty()) {
        std::ostringstream why;
        why << path << " holds " << faceCount << (faceCount == 1 ? " face" : " faces")
            << ", all of zero area (their corners lie on one line or in one point), so "
               "nothing can be drawn";
        error = why.str();
        return false;
    }

    // One vertex per distinct corner: position, normal, map coordinate and,
    // for generated coordinates, the projection's axis.
    Mesh m;
    // Holds the head of each position's list in made. Searching only that list keeps the lookup
    // short, as corners at other positions can't match.
    std::vector<uint32_t> firstMade(positionCount, kNone);
    std::vector<Made> made;
    made.reserve(positionCount);
    m.indices.reserve(3 * triangles.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        if (t % kProgressStep == 0) {
            progress("building vertices: triangle", t, triangles.size());
        }
        const Triangle& tri = triangles[t];
        for (const Corner& c : tri.c) {
            // Corners with their own map coordinate use -1, so they share a vertex whatever way
            // their faces look. Generated coordinates depend on the axis, so a cube corner without
            // map coordinates or normals becomes three vertices, one for each face direction.
            const int axis = c.vt >= 0 ? -1 : tri.axis;
            uint32_t found = firstMade[static_cast<size_t>(c.v)];
            while (found != kNone &&
                   (made[found].vn != c.vn || made[found].vt != c.vt || made[found].axis != axis)) {
                found = made[found].next;
            }
            if (found == kNone) {
                const V3 p = scaled[static_cast<size_t>(c.v)];
                // File normals are scaled to unit length, and missing ones come from the summed
                // face normals. Where either has no length, +z stands in.
                const V3 n =
                    c.vn >= 0
                        ? normalizedOr(at(parsed.normals, static_cast<size_t>(c.vn)), V3{0, 0, 1})
                        : normalizedOr(smooth[static_cast<size_t>(c.v)], V3{0, 0, 1});
                // This t is a map coordinate and hides the triangle counter t within the block.
                double s = 0, t = 0;
                if (c.vt >= 0) {
                    s = parsed.mapCoords[2 * static_cast<size_t>(c.vt)];
                    t = parsed.mapCoords[2 * static_cast<size_t>(c.vt) + 1];
                } else {
                    // The two other axes in cyclic order, s mirrored on the
                    // negative side so the grain reads alike from outside.
                    const int dominant = axis / 2;
                    const double sign = axis % 2 == 0 ? 1.0 : -1.0;
                    // For code 3 (towards -y) the dominant axis is 1 and sign is -1, so s follows
                    // -z and t follows x. For code 4 (towards +z) s follows x and t follows y.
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
                // The index is taken before the push, when made.size() is the new vertex's number.
                // The new entry then goes in front of the position's list and points to the old
                // head.
                found = static_cast<uint32_t>(made.size());
                made.push_back({c.vn, c.vt, axis, firstMade[static_cast<size_t>(c.v)]});
                firstMade[static_cast<size_t>(c.v)] = found;
            }
            m.indices.push_back(found);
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
        // Twice the triangle's signed area in map space. With ds and dt as the directions of s and
        // t, e1 = s1 * ds + t1 * dt and e2 = s2 * ds + t2 * dt; the lines below solve this pair.
        // For s1 = 1, t1 = 0, s2 = 0, t2 = 1 the det is 1, ds is e1 and dt is e2.
        const double det = s1 * t2 - s2 * t1;
        if (std::fabs(det) < 1e-12) {
            continue;  // no map direction on a triangle with degenerate coordinates
        }
        // c / 3 finds the source triangle because the indices were pushed three per triangle in
        // the same order. Generated coordinates are left out, so that they can't hide file
        // coordinates without area; the first corner decides.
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
        // Removing the part along the normal puts the tangent in the surface plane. A vertex whose
        // triangles gave no map direction gets an arbitrary perpendicular instead, so a unit
        // tangent is stored in either case.
        const V3 tangent = normalizedOr(alongS[v] - n * dot(n, alongS[v]), perpendicular(n));
        // The sign records whether cross(n, tangent) points along increasing t. Mirrored map
        // coordinates give -1; a zero sum gives +1.
        const float w = dot(cross(n, tangent), alongT[v]) < 0.0 ? -1.0f : 1.0f;
        m.tangents.insert(m.tangents.end(),
                          {static_cast<float>(tangent.x), static_cast<float>(tangent.y),
                           static_cast<float>(tangent.z), w});
    }
    if (report != nullptr) {
        report->vertices = positionCount;
        report->faces = faceCount;
        report->triangles = triangles.size();
        report->zeroAreaFaces = zeroArea;
        report->fannedFaces = fanned;
        report->normalsGenerated = anyMissingNormal;
        report->mapCoordsGenerated = anyMissingCoords;
        // Set when the file's faces use map coordinates but no triangle counted above spans any
        // area in them.
        report->mapCoordsDegenerate = anyCoords && !coordsSpanArea;
    }
    mesh = std::move(m);
    return true;
}

}  // namespace host
