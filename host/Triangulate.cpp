#include "host/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

namespace host {
namespace {

double orient(Point2 a, Point2 b, Point2 c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The sweep runs from the top down; on one height from left to right (as if
// the sweep line were turned a little), so no two distinct points tie.
bool above(Point2 a, Point2 b) {
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

bool samePoint(Point2 a, Point2 b) {
    return a.x == b.x && a.y == b.y;
}

// All corners turn left and the edges go round once: the x and y steps each
// change sign at most twice.
bool isConvex(const std::vector<Point2>& p) {
    const size_t n = p.size();
    int xChanges = 0, yChanges = 0;
    double lastDx = 0, lastDy = 0;
    for (size_t i = 0; i <= n; ++i) {
        const Point2 a = p[i % n], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (i < n && orient(a, b, c) < 0) {
            return false;
        }
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (dx != 0) {
            xChanges += lastDx != 0 && (dx > 0) != (lastDx > 0);
            lastDx = dx;
        }
        if (dy != 0) {
            yChanges += lastDy != 0 && (dy > 0) != (lastDy > 0);
            lastDy = dy;
        }
    }
    // The loop above looks at the first edge twice, so a round trip counts
    // its closing change as well.
    return xChanges <= 2 && yChanges <= 2;
}

double twiceArea(const std::vector<Point2>& p, const std::vector<uint32_t>& loop) {
    double sum = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Point2 a = p[loop[i]], b = p[loop[(i + 1) % loop.size()]];
        sum += (a.x - b.x) * (a.y + b.y);
    }
    return sum;
}

class Sweep {
  public:
    Sweep(const std::vector<Point2>& p, std::vector<size_t>& out,
          const std::function<void(size_t, size_t)>& step)
        : p_(p), out_(out), step_(step) {}

    // False when the polygon is not simple; out is then as it was.
    bool run() {
        const size_t mark = out_.size();
        if (!splitRings() || !sweep() || !cutPieces() || !checkArea(mark)) {
            out_.resize(mark);
            return false;
        }
        return true;
    }

  private:
    struct Vertex {
        uint32_t corner;      // into p_
        uint32_t prev, next;  // into vertices_, along the ring
    };

    // The rings between repeated positions: a ring with a hole written as one
    // face over a bridge becomes its outer and inner rings, the bridge (two
    // corners there and back) a ring of two that is left out.
    bool splitRings() {
        const size_t n = p_.size();
        std::vector<uint32_t> order(n);
        for (uint32_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return p_[a].x < p_[b].x || (p_[a].x == p_[b].x && p_[a].y < p_[b].y);
        });
        std::vector<uint32_t> place(n);  // one number per distinct position
        uint32_t places = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && !samePoint(p_[order[i]], p_[order[i - 1]])) {
                ++places;
            }
            place[order[i]] = places;
        }
        ++places;
        std::vector<std::vector<uint32_t>> rings;
        if (places == n) {
            rings.emplace_back(order.size());
            for (uint32_t i = 0; i < n; ++i) {
                rings.back()[i] = i;
            }
        } else {
            std::vector<int64_t> onStack(places, -1);
            std::vector<uint32_t> stack;
            auto close = [&](size_t from) {
                if (stack.size() - from >= 3) {
                    rings.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(from),
                                       stack.end());
                }
                for (size_t k = from + 1; k < stack.size(); ++k) {
                    onStack[place[stack[k]]] = -1;
                }
                stack.resize(from + 1);
            };
            for (uint32_t i = 0; i < n; ++i) {
                const int64_t seen = onStack[place[i]];
                if (seen >= 0) {
                    close(static_cast<size_t>(seen));
                } else {
                    onStack[place[i]] = static_cast<int64_t>(stack.size());
                    stack.push_back(i);
                }
            }
            if (stack.size() >= 3) {
                rings.push_back(stack);
            }
            // A position left in two rings (a figure eight, a hole touching
            // the outside) is a touch the sweep does not take.
            std::vector<bool> used(places, false);
            for (const std::vector<uint32_t>& ring : rings) {
                for (uint32_t c : ring) {
                    if (used[place[c]]) {
                        return false;
                    }
                    used[place[c]] = true;
                }
            }
        }
        for (const std::vector<uint32_t>& ring : rings) {
            const uint32_t first = static_cast<uint32_t>(vertices_.size());
            const uint32_t count = static_cast<uint32_t>(ring.size());
            for (uint32_t k = 0; k < count; ++k) {
                vertices_.push_back(
                    {ring[k], first + (k + count - 1) % count, first + (k + 1) % count});
            }
            area2_ += twiceArea(p_, ring);
        }
        return !vertices_.empty() && area2_ > 0;
    }

    Point2 at(uint32_t v) const { return p_[vertices_[v].corner]; }

    // Edge e runs from vertex e to its next; its ends in sweep order, kept
    // apart from the rings for the status's comparisons.
    struct Edge {
        Point2 top, bottom;
        uint32_t upper, lower;  // vertices
    };
    uint32_t upper(uint32_t e) const { return edges_[e].upper; }
    uint32_t lower(uint32_t e) const { return edges_[e].lower; }
    // The polygon lies to the right of an edge that runs down.
    bool runsDown(uint32_t e) const { return upper(e) == e; }

    // Left to right along the sweep line through the vertex being swept,
    // which is the upper end of every edge being inserted: an edge already
    // there is compared with that point, two edges from it by direction.
    struct Order {
        const Sweep* s;
        bool operator()(uint32_t a, uint32_t b) const { return s->leftOf(a, b); }
    };
    bool leftOf(uint32_t a, uint32_t b) const {
        if (a == b) {
            return false;
        }
        const Edge& ea = edges_[a];
        const Edge& eb = edges_[b];
        const bool aHere = ea.upper == current_, bHere = eb.upper == current_;
        if (aHere && bHere) {
            const double turn = orient(ea.top, ea.bottom, eb.bottom);
            return turn != 0 ? turn > 0 : a < b;
        }
        if (aHere || bHere) {
            const Edge& old = aHere ? eb : ea;
            const double side = orient(old.top, old.bottom, here_);
            if (side == 0) {
                touched_ = true;
                return aHere ? false : a < b;
            }
            // Seen down the old edge, the point lies on its left (east)
            // when side > 0: the old edge is then left of the new one.
            return aHere ? side < 0 : side > 0;
        }
        // Not asked for by insertion; kept consistent all the same.
        return a < b;
    }

    // Segments that meet beyond a shared end (or at all, without one).
    bool meet(uint32_t a, uint32_t b) const {
        const uint32_t a0 = a, a1 = vertices_[a].next, b0 = b, b1 = vertices_[b].next;
        const Point2 p = at(a0), q = at(a1), r = at(b0), s = at(b1);
        auto sharedEnd = [&](uint32_t shared, uint32_t x, uint32_t y) {
            const Point2 o = at(shared), u = at(x), w = at(y);
            return orient(o, u, w) == 0 &&
                   (u.x - o.x) * (w.x - o.x) + (u.y - o.y) * (w.y - o.y) > 0;
        };
        if (a1 == b0) {
            return sharedEnd(a1, a0, b1);
        }
        if (b1 == a0) {
            return sharedEnd(a0, a1, b0);
        }
        const double d1 = orient(p, q, r), d2 = orient(p, q, s);
        const double d3 = orient(r, s, p), d4 = orient(r, s, q);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
            ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
            return true;
        }
        auto onSegment = [](Point2 a, Point2 b, Point2 c) {  // c on ab, given collinear
            return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) &&
                   std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
        };
        return (d1 == 0 && onSegment(p, q, r)) || (d2 == 0 && onSegment(p, q, s)) ||
               (d3 == 0 && onSegment(r, s, p)) || (d4 == 0 && onSegment(r, s, q));
    }

    using Status = std::set<uint32_t, Order>;

    bool neighboursMeet(Status::iterator it) const {
        if (it != status_.begin() && meet(*std::prev(it), *it)) {
            return true;
        }
        const auto after = std::next(it);
        return after != status_.end() && meet(*it, *after);
    }

    void diagonal(uint32_t a, uint32_t b) { diagonals_.emplace_back(a, b); }

    // The edge left of the swept vertex must run down (the polygon to its
    // right, the vertex inside): anything else is not a simple polygon.
    bool leftEdge(Status::iterator first, uint32_t& edge) const {
        if (first == status_.begin()) {
            return false;
        }
        edge = *std::prev(first);
        return runsDown(edge);
    }

    // Monotone pieces by the diagonals from split and merge vertices, with
    // every edge in the status so that crossings are found on the way
    // (neighbours are compared whenever they become neighbours).
    bool sweep() {
        const uint32_t n = static_cast<uint32_t>(vertices_.size());
        std::vector<uint32_t> order(n);
        for (uint32_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return above(at(a), at(b)); });
        edges_.resize(n);
        for (uint32_t e = 0; e < n; ++e) {
            const uint32_t next = vertices_[e].next;
            const bool down = above(at(e), at(next));
            const uint32_t u = down ? e : next, l = down ? next : e;
            edges_[e] = {at(u), at(l), u, l};
        }
        helper_.assign(n, 0);
        isMerge_.assign(n, false);
        slot_.assign(n, status_.end());
        size_t swept = 0;
        for (uint32_t v : order) {
            if (step_ && ++swept % 65536 == 0) {
                step_(swept, n);
            }
            current_ = v;
            here_ = at(v);
            const uint32_t in = vertices_[v].prev, out = v;  // edges prev->v and v->next
            const Point2 here = at(v);
            const bool prevAbove = above(at(in), here);
            const bool nextAbove = above(at(vertices_[v].next), here);
            const double turn = orient(at(in), here, at(vertices_[v].next));
            if (prevAbove == nextAbove && turn == 0) {
                return false;  // a spike: two edges on one line back to back
            }
            // Out of the status: the edges that end here.
            Status::iterator left = status_.end(), right = status_.end();
            bool haveNeighbours = false;
            if (prevAbove || nextAbove) {
                Status::iterator a = prevAbove ? slot_[in] : slot_[out];
                Status::iterator b = a;
                if (prevAbove && nextAbove) {
                    b = slot_[out];
                    if (std::next(a) == b) {
                    } else if (std::next(b) == a) {
                        std::swap(a, b);
                    } else {
                        return false;  // an edge passes between them
                    }
                }
                right = std::next(b);
                left = a == status_.begin() ? status_.end() : std::prev(a);
                haveNeighbours = true;
                status_.erase(a, right);
            }
            // Into it: the edges that start here.
            Status::iterator first = status_.end();
            for (uint32_t e : {in, out}) {
                const bool starts = e == in ? !prevAbove : !nextAbove;
                if (!starts) {
                    continue;
                }
                const auto placed = status_.insert(e);
                if (touched_ || !placed.second || neighboursMeet(placed.first)) {
                    return false;
                }
                slot_[e] = placed.first;
                if (first == status_.end() || std::next(placed.first) == first) {
                    first = placed.first;
                } else if (std::next(first) != placed.first) {
                    return false;  // an edge between two that start here
                }
            }
            if (haveNeighbours && first == status_.end() && left != status_.end() &&
                right != status_.end() && meet(*left, *right)) {
                return false;
            }
            if (first != status_.end()) {
                // Both sides of the edges inserted must be where the removed
                // ones were (or the vertex lies between them).
                if (haveNeighbours) {
                    const Status::iterator before =
                        first == status_.begin() ? status_.end() : std::prev(first);
                    if (before != left) {
                        return false;
                    }
                }
            } else {
                first = right;
            }
            uint32_t ej = 0;
            if (!prevAbove && !nextAbove) {
                if (turn > 0) {  // start
                    helper_[out] = v;
                } else {  // split
                    if (!leftEdge(first, ej)) {
                        return false;
                    }
                    diagonal(v, helper_[ej]);
                    helper_[ej] = v;
                    helper_[out] = v;
                }
            } else if (prevAbove && nextAbove) {
                if (isMerge_[helper_[in]]) {
                    diagonal(v, helper_[in]);
                }
                if (turn < 0) {  // merge
                    isMerge_[v] = true;
                    if (!leftEdge(first, ej)) {
                        return false;
                    }
                    if (isMerge_[helper_[ej]]) {
                        diagonal(v, helper_[ej]);
                    }
                    helper_[ej] = v;
                }
            } else if (prevAbove) {  // running down, the polygon to the right
                if (isMerge_[helper_[in]]) {
                    diagonal(v, helper_[in]);
                }
                helper_[out] = v;
            } else {  // running up, the polygon to the left
                if (!leftEdge(first, ej)) {
                    return false;
                }
                if (isMerge_[helper_[ej]]) {
                    diagonal(v, helper_[ej]);
                }
                helper_[ej] = v;
            }
        }
        return true;
    }

    // Half-edge direction sort around a vertex: counter-clockwise from +x.
    static bool before(Point2 d1, Point2 d2) {
        const bool h1 = d1.y < 0 || (d1.y == 0 && d1.x < 0);
        const bool h2 = d2.y < 0 || (d2.y == 0 && d2.x < 0);
        if (h1 != h2) {
            return h2;
        }
        return d1.x * d2.y - d1.y * d2.x > 0;
    }

    // The pieces between the diagonals, each walked counter-clockwise and
    // cut into triangles.
    bool cutPieces() {
        const uint32_t n = static_cast<uint32_t>(vertices_.size());
        if (diagonals_.empty()) {
            // A hole's top is a split vertex, so with no diagonal there is
            // one ring, and it is monotone.
            std::vector<uint32_t> piece;
            uint32_t v = 0;
            do {
                piece.push_back(v);
                v = vertices_[v].next;
            } while (v != 0 && piece.size() <= n);
            return piece.size() == n && triangulateMonotone(piece);
        }
        // Half-edges: ring edge v->next is number v; diagonal k gives n+2k
        // (a->b) and n+2k+1 (b->a). Around a vertex with diagonals, its
        // neighbours sorted by direction, each with the half-edge to it.
        struct Spoke {
            uint32_t to;
            int64_t halfEdge;  // -1 for the way back along the ring
        };
        std::vector<std::vector<Spoke>> spokes(n);
        const size_t d = diagonals_.size();
        auto addSpokes = [&](uint32_t v) {
            if (spokes[v].empty()) {
                spokes[v].push_back({vertices_[v].next, v});
                spokes[v].push_back({vertices_[v].prev, -1});
            }
        };
        for (size_t k = 0; k < d; ++k) {
            const auto [a, b] = diagonals_[k];
            if (a == b) {
                return false;
            }
            addSpokes(a);
            addSpokes(b);
            spokes[a].push_back({b, static_cast<int64_t>(n + 2 * k)});
            spokes[b].push_back({a, static_cast<int64_t>(n + 2 * k + 1)});
        }
        for (uint32_t v = 0; v < n; ++v) {
            if (spokes[v].empty()) {
                continue;
            }
            const Point2 o = at(v);
            std::sort(spokes[v].begin(), spokes[v].end(), [&](const Spoke& s, const Spoke& t) {
                const Point2 a = at(s.to), b = at(t.to);
                return before({a.x - o.x, a.y - o.y}, {b.x - o.x, b.y - o.y});
            });
        }
        const size_t halfEdges = n + 2 * d;
        std::vector<bool> walked(halfEdges, false);
        auto from = [&](size_t h) -> uint32_t {
            return h < n ? static_cast<uint32_t>(h)
                         : ((h - n) % 2 == 0 ? diagonals_[(h - n) / 2].first
                                             : diagonals_[(h - n) / 2].second);
        };
        auto to = [&](size_t h) -> uint32_t {
            return h < n ? vertices_[h].next
                         : ((h - n) % 2 == 0 ? diagonals_[(h - n) / 2].second
                                             : diagonals_[(h - n) / 2].first);
        };
        // After arriving at v from u, the piece on the left goes on along
        // the spoke next clockwise from the way back to u.
        auto onward = [&](uint32_t u, uint32_t v) -> int64_t {
            if (spokes[v].empty()) {
                return v;
            }
            const std::vector<Spoke>& around = spokes[v];
            for (size_t i = 0; i < around.size(); ++i) {
                if (around[i].to == u) {
                    return around[(i + around.size() - 1) % around.size()].halfEdge;
                }
            }
            return -1;
        };
        std::vector<uint32_t> piece;
        for (size_t h = 0; h < halfEdges; ++h) {
            if (walked[h]) {
                continue;
            }
            piece.clear();
            size_t e = h;
            while (!walked[e]) {
                walked[e] = true;
                piece.push_back(from(e));
                const int64_t next = onward(from(e), to(e));
                if (next < 0 || piece.size() > n) {
                    return false;
                }
                e = static_cast<size_t>(next);
            }
            if (e != h || !triangulateMonotone(piece)) {
                return false;
            }
        }
        return true;
    }

    void emit(uint32_t a, uint32_t b, uint32_t c) {
        const double t = orient(at(a), at(b), at(c));
        if (t < 0) {
            wrongWay_ = true;
        } else if (t > 0) {
            out_.insert(out_.end(),
                        {vertices_[a].corner, vertices_[b].corner, vertices_[c].corner});
        }
    }

    // A y-monotone piece, counter-clockwise, by the stack of its reflex
    // chain. Down from the top, the ring's own order walks the left chain.
    bool triangulateMonotone(const std::vector<uint32_t>& piece) {
        const size_t k = piece.size();
        if (k < 3) {
            return false;
        }
        size_t top = 0, bottom = 0;
        for (size_t i = 1; i < k; ++i) {
            top = above(at(piece[i]), at(piece[top])) ? i : top;
            bottom = above(at(piece[bottom]), at(piece[i])) ? i : bottom;
        }
        // The left chain runs forward from the top, the right one backward;
        // each must descend all the way to the bottom.
        std::vector<uint32_t> sorted;
        std::vector<bool> onLeft;
        sorted.reserve(k);
        onLeft.reserve(k);
        sorted.push_back(piece[top]);
        onLeft.push_back(true);
        size_t l = (top + 1) % k, r = (top + k - 1) % k;
        size_t lLast = top, rLast = top;
        while (l != bottom || r != bottom) {
            const bool takeLeft = r == bottom || (l != bottom && above(at(piece[l]), at(piece[r])));
            size_t& cursor = takeLeft ? l : r;
            size_t& last = takeLeft ? lLast : rLast;
            if (!above(at(piece[last]), at(piece[cursor]))) {
                return false;  // not monotone
            }
            sorted.push_back(piece[cursor]);
            onLeft.push_back(takeLeft);
            last = cursor;
            cursor = takeLeft ? (cursor + 1) % k : (cursor + k - 1) % k;
        }
        if (!above(at(piece[lLast]), at(piece[bottom])) ||
            !above(at(piece[rLast]), at(piece[bottom]))) {
            return false;
        }
        sorted.push_back(piece[bottom]);
        onLeft.push_back(false);
        std::vector<size_t> stack = {0, 1};
        for (size_t j = 2; j + 1 < k; ++j) {
            if (onLeft[j] != onLeft[stack.back()]) {
                while (stack.size() > 1) {
                    const size_t t1 = stack.back();
                    stack.pop_back();
                    const size_t t2 = stack.back();
                    if (onLeft[j]) {
                        emit(sorted[j], sorted[t1], sorted[t2]);
                    } else {
                        emit(sorted[j], sorted[t2], sorted[t1]);
                    }
                }
                stack.clear();
                stack.push_back(j - 1);
                stack.push_back(j);
            } else {
                size_t last = stack.back();
                stack.pop_back();
                while (!stack.empty()) {
                    const size_t t = stack.back();
                    const bool inside =
                        onLeft[j] ? orient(at(sorted[t]), at(sorted[last]), at(sorted[j])) > 0
                                  : orient(at(sorted[j]), at(sorted[last]), at(sorted[t])) > 0;
                    if (!inside) {
                        break;
                    }
                    if (onLeft[j]) {
                        emit(sorted[t], sorted[last], sorted[j]);
                    } else {
                        emit(sorted[j], sorted[last], sorted[t]);
                    }
                    last = t;
                    stack.pop_back();
                }
                stack.push_back(last);
                stack.push_back(j);
            }
        }
        const size_t j = k - 1;
        const bool bottomLeft = !onLeft[stack.back()];
        while (stack.size() > 1) {
            const size_t t1 = stack.back();
            stack.pop_back();
            const size_t t2 = stack.back();
            if (bottomLeft) {
                emit(sorted[j], sorted[t1], sorted[t2]);
            } else {
                emit(sorted[j], sorted[t2], sorted[t1]);
            }
        }
        return !wrongWay_;
    }

    // The triangles cover the rings' area once: none overlaps another or
    // spills out. Each area carries a rounding error of a few units in the
    // last place of the coordinates' square, which a thin face's area may
    // not dwarf.
    bool checkArea(size_t mark) const {
        double sum = 0;
        for (size_t t = mark; t + 2 < out_.size(); t += 3) {
            sum += orient(p_[out_[t]], p_[out_[t + 1]], p_[out_[t + 2]]);
        }
        double extent = 0;
        for (const Vertex& v : vertices_) {
            extent = std::max({extent, std::fabs(p_[v.corner].x), std::fabs(p_[v.corner].y)});
        }
        const double rounding = 1e-14 * static_cast<double>(vertices_.size()) * extent * extent;
        return std::fabs(sum - area2_) <= 1e-9 * std::max(sum, area2_) + rounding;
    }

    const std::vector<Point2>& p_;
    std::vector<size_t>& out_;
    const std::function<void(size_t, size_t)>& step_;
    std::vector<Vertex> vertices_;
    double area2_ = 0;
    uint32_t current_ = 0;
    Point2 here_;
    std::vector<Edge> edges_;
    mutable bool touched_ = false;
    bool wrongWay_ = false;
    Status status_{Order{this}};
    std::vector<Status::iterator> slot_;
    std::vector<uint32_t> helper_;
    std::vector<bool> isMerge_;
    std::vector<std::pair<uint32_t, uint32_t>> diagonals_;
};

void fan(const std::vector<Point2>& p, std::vector<size_t>& out, bool turnToFace) {
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const double t = orient(p[0], p[i], p[i + 1]);
        if (t > 0) {
            out.insert(out.end(), {0, i, i + 1});
        } else if (t < 0 && turnToFace) {
            out.insert(out.end(), {0, i + 1, i});
        }
    }
}

}  // namespace

Triangulation triangulatePolygon(const std::vector<Point2>& corners, std::vector<size_t>& out,
                                 const std::function<void(size_t, size_t)>& step) {
    if (corners.size() < 3) {
        return Triangulation::Convex;
    }
    if (isConvex(corners)) {
        fan(corners, out, false);
        return Triangulation::Convex;
    }
    if (Sweep(corners, out, step).run()) {
        return Triangulation::Swept;
    }
    fan(corners, out, true);
    return Triangulation::Fan;
}

}  // namespace host
