// Loading OBJ parts with one very large face, and a part of a million
// triangles: the files are written to a temporary folder, each loaded
// RUNS times (after one unmeasured load), and one line per part gives the
// median and the largest wall time of loadObjMesh, reading and all.
//
//   tqs_bench_obj_load [RUNS] [CORNERS]
//   obj-load convex corners 1000000 triangles 999998 median_ms 812.3 max_ms 830.1
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/ObjMesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void writeRing(std::ofstream& out, size_t n, double radius, bool clockwise) {
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * static_cast<double>(clockwise ? n - i : i) / n;
        out << "v " << radius * std::cos(a) << " " << radius * std::sin(a) << " 0\n";
    }
}

// A regular polygon.
void convex(std::ofstream& out, size_t n) {
    out.precision(17);
    writeRing(out, n, 1.0, false);
    out << "f";
    for (size_t i = 1; i <= n; ++i) {
        out << " " << i;
    }
    out << "\n";
}

// Corners at radius 1 and 0.5 in turn: every other corner reflex, every
// point of the face seen from its centre.
void star(std::ofstream& out, size_t n) {
    out.precision(17);
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * static_cast<double>(i) / n, r = i % 2 == 0 ? 1.0 : 0.5;
        out << "v " << r * std::cos(a) << " " << r * std::sin(a) << " 0\n";
    }
    out << "f";
    for (size_t i = 1; i <= n; ++i) {
        out << " " << i;
    }
    out << "\n";
}

// A round ring as one face: round the outside, over a bridge to the hole,
// round the hole the other way and back (two corners written twice).
void ring(std::ofstream& out, size_t n) {
    out.precision(17);
    const size_t outer = n / 2, inner = n - outer - 2;
    writeRing(out, outer, 1.0, false);
    writeRing(out, inner, 0.5, true);
    out << "f";
    for (size_t i = 1; i <= outer; ++i) {
        out << " " << i;
    }
    out << " 1";
    for (size_t i = 1; i <= inner; ++i) {
        out << " " << outer + i;
    }
    out << " " << outer + 1 << "\n";
}

// A height field of 708 x 708 corners in triangles: 999698 triangles, with
// normals and map coordinates of its own.
void triangles(std::ofstream& out, size_t) {
    const size_t side = 708;
    for (size_t y = 0; y < side; ++y) {
        for (size_t x = 0; x < side; ++x) {
            const double u = static_cast<double>(x) / (side - 1),
                         v = static_cast<double>(y) / (side - 1);
            out << "v " << u << " " << v << " " << 0.1 * std::sin(10 * u) * std::cos(7 * v) << "\n";
            out << "vt " << u << " " << v << "\n";
        }
    }
    out << "vn 0 0 1\n";
    for (size_t y = 0; y + 1 < side; ++y) {
        for (size_t x = 0; x + 1 < side; ++x) {
            const size_t a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            out << "f " << a << "/" << a << "/1 " << b << "/" << b << "/1 " << d << "/" << d
                << "/1\n";
            out << "f " << a << "/" << a << "/1 " << d << "/" << d << "/1 " << c << "/" << c
                << "/1\n";
        }
    }
}

struct Part {
    const char* name;
    std::function<void(std::ofstream&, size_t)> write;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const size_t corners = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    char folder[] = "/tmp/tqs-bench-obj.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const Part parts[] = {
        {"convex", convex}, {"star", star}, {"ring", ring}, {"triangles", triangles}};
    int status = 0;
    for (const Part& part : parts) {
        const std::string path = std::string(folder) + "/" + part.name + ".obj";
        {
            std::ofstream out(path);
            part.write(out, corners);
        }
        std::vector<double> ms;
        host::ObjReport report;
        std::string error;
        bool ok = true;
        for (int r = 0; r <= runs && ok; ++r) {
            host::Mesh mesh;
            const auto start = std::chrono::steady_clock::now();
            ok = host::loadObjMesh(path, mesh, error, &report);
            const auto stop = std::chrono::steady_clock::now();
            if (r > 0) {
                ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            }
        }
        std::remove(path.c_str());
        if (!ok) {
            std::printf("obj-load %s failed: %s\n", part.name, error.c_str());
            status = 1;
            continue;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("obj-load %s corners %zu triangles %zu fanned %zu median_ms %.1f max_ms %.1f\n",
                    part.name, std::string(part.name) == "triangles" ? report.vertices : corners,
                    report.triangles, report.fannedFaces, ms[ms.size() / 2], ms.back());
        std::fflush(stdout);
    }
    rmdir(folder);
    return status;
}
