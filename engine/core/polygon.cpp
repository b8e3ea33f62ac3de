/*
 * Measures polygons and cuts them into triangles by removing one convex corner at a time, provided
 * no other remaining vertex lies in it.
 */
#include "engine/core/polygon.hpp"

namespace qv {
namespace {
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Matching signs on all three edges mean inside; a zero is neither sign, so points on the
    // border count as inside.
    float d1 = Vec2::Cross(b - a, p - a), d2 = Vec2::Cross(c - b, p - b), d3 = Vec2::Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
}  // namespace

float PolygonArea2(const Vec2* p, int n) {
    float a = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) a += Vec2::Cross(p[j], p[i]);
    return a;
}

void TriangulatePolygon(const Vec2* pts, int n, std::vector<int>& idx) {
    if (n < 3) return;
    std::vector<int> v(static_cast<size_t>(n));
    bool ccw = PolygonArea2(pts, n) > 0;
    // Clockwise input is walked backwards, so the convexity test below can assume
    // counter-clockwise order.
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = ccw ? i : n - 1 - i;
    int guard = 0;
    while (v.size() > 3 && guard++ < 4 * n) {
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            int a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            if (Vec2::Cross(pts[b] - pts[a], pts[c] - pts[b]) <= 0) continue;
            bool inside = false;
            for (int k : v)
                if (k != a && k != b && k != c && InTriangle(pts[k], pts[a], pts[b], pts[c])) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            // For a counter-clockwise unit square the first ear is {3, 0, 1}, and the closing fan
            // adds {1, 2, 3}.
            idx.insert(idx.end(), {a, b, c});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: fan the rest rather than loop
    }
    for (size_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {v[0], v[i], v[i + 1]});
}

}  // namespace qv
