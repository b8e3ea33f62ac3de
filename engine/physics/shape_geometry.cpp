/*
 * Turns polygon outlines into convex pieces and answers area, bounds, distance and swept-circle
 * questions about those pieces. DecomposePolygon cleans an outline, puts it in counter-clockwise
 * order, cuts it into triangles and merges these into larger convex pieces. The inside and
 * edge-normal tests further down rely on that order, so TransformPiece restores it under mirroring
 * maps. CastCircle first asks DistanceToPiece about an overlap at the start and only then solves
 * for the time of first touch. The functions share no state; results depend on their arguments
 * alone.
 */
#include "engine/physics/shape_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qv::phys {
namespace {

constexpr float kLinearSlop = 0.005f;  // Box2D's b2_linearSlop: corners closer than half of it merge

// Positive when the path a, b, c turns left at b, negative for a right turn, zero when straight:
// (0,0), (1,0), (1,1) gives 1.
float Cross3(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - b); }

// Shoelace sum: a counter-clockwise unit square gives 1, the same corners reversed give -1. It
// adds up in double because far from the origin large products nearly cancel.
float SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& w = p[(i + 1) % n];
        a += static_cast<double>(u.x) * w.y - static_cast<double>(w.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// The segments cross when each one's ends lie on opposite sides of the other. An end with an
// orientation within eps of zero counts as on the other's line, and the box test then decides
// whether it lies within the segment.
bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
    auto orient = [](Vec2 p, Vec2 q, Vec2 r) { return Vec2::Cross(q - p, r - p); };
    auto onSeg = [eps](Vec2 p, Vec2 q, Vec2 r) {  // r on segment pq, given collinear
        return std::min(p.x, q.x) - eps <= r.x && r.x <= std::max(p.x, q.x) + eps &&
               std::min(p.y, q.y) - eps <= r.y && r.y <= std::max(p.y, q.y) + eps;
    };
    float o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    auto sgn = [eps](float v) { return v > eps ? 1 : (v < -eps ? -1 : 0); };
    int s1 = sgn(o1), s2 = sgn(o2), s3 = sgn(o3), s4 = sgn(o4);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    if (s1 == 0 && onSeg(a, b, c)) return true;
    if (s2 == 0 && onSeg(a, b, d)) return true;
    if (s3 == 0 && onSeg(c, d, a)) return true;
    if (s4 == 0 && onSeg(c, d, b)) return true;
    return false;
}

bool SelfIntersects(const std::vector<Vec2>& p, float eps) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // neighbouring edges share a corner by construction
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) return true;
        }
    }
    return false;
}

// Flat corners pass within eps. Turns alone can't tell a plain outline from a star winding round
// twice, so DecomposePolygon runs SelfIntersects first.
bool IsConvexCCW(const std::vector<Vec2>& p, float eps) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross3(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) < -eps) return false;
    return true;
}

// Points on the border count as inside, so a corner touching a candidate ear also blocks it.
bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Vec2::Cross(b - a, q - a) >= -eps && Vec2::Cross(c - b, q - b) >= -eps &&
           Vec2::Cross(a - c, q - c) >= -eps;
}

// The piece's corner array is fixed and no size is checked here: callers must pass at most
// kMaxPieceVertices points.
ConvexPiece MakePolygonPiece(const std::vector<Vec2>& pts) {
    ConvexPiece piece;
    piece.count = static_cast<int>(pts.size());
    for (int i = 0; i < piece.count; ++i) piece.v[i] = pts[static_cast<size_t>(i)];
    return piece;
}

}  // namespace

float PieceArea(const ConvexPiece& piece) {
    if (piece.circle) return kPi * piece.radius * piece.radius;
    return SignedArea(std::vector<Vec2>(piece.v, piece.v + piece.count));
}

ConvexPiece TransformPiece(const ConvexPiece& piece, const Mat2D& m) {
    ConvexPiece out = piece;
    if (piece.circle) {
        out.center = m.Apply(piece.center);
        // The lengths of the mapped x and y axes. Scales of 2 and 3 turn radius 1 into 3.
        float sx = std::sqrt(m.a * m.a + m.b * m.b);
        float sy = std::sqrt(m.c * m.c + m.d * m.d);
        out.radius = piece.radius * std::max(sx, sy);
        return out;
    }
    // A negative determinant mirrors the piece and so reverses its winding; reading the corners
    // backwards makes it counter-clockwise again.
    bool flip = m.Det() < 0;
    for (int i = 0; i < piece.count; ++i) {
        int src = flip ? piece.count - 1 - i : i;
        out.v[i] = m.Apply(piece.v[src]);
    }
    return out;
}

bool PieceUsable(const ConvexPiece& piece) {
    if (piece.circle) return std::isfinite(piece.radius) && piece.radius > 0.f &&
                             std::isfinite(piece.center.x) && std::isfinite(piece.center.y);
    if (piece.count < 3 || piece.count > kMaxPieceVertices) return false;
    // 2.625 mm, five percent above Box2D's merge distance, so rounding doesn't let a pair through
    // that Box2D would then weld.
    const float minGap = 0.5f * kLinearSlop * 1.05f;
    for (int i = 0; i < piece.count; ++i) {
        if (!std::isfinite(piece.v[i].x) || !std::isfinite(piece.v[i].y)) return false;
        // Compares each pair, not just neighbours, since opposite corners of a thin sliver can
        // also be merged.
        for (int j = i + 1; j < piece.count; ++j)
            if (Vec2::Distance(piece.v[i], piece.v[j]) <= minGap) return false;
    }
    double area = 0;
    for (int i = 0; i < piece.count; ++i) {
        Vec2 a = piece.v[i], b = piece.v[(i + 1) % piece.count];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sum is signed, so a clockwise polygon fails here as well as one under a square
    // millimetre.
    return area * 0.5 > 1e-6;
}

// The output is cleared first and filled only on success, so a failure leaves it empty; the error
// text is written only on failure.
bool DecomposePolygon(const std::vector<Vec2>& outline, std::vector<ConvexPiece>& out, std::string& error) {
    out.clear();
    float extent = 0;
    for (Vec2 v : outline) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = "a corner is not a finite number";
            return false;
        }
        extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
    }
    // Tolerances grow with the largest coordinate because float precision is relative: an extent
    // of 10 gives eps 1e-5 and weld 1e-4. The floor keeps them above zero for tiny outlines.
    const float eps = std::max(extent, 1e-3f) * 1e-6f;
    const float weld = std::max(extent, 1e-3f) * 1e-5f;

    // drop repeated corners (and a closing copy of the first one) and corners on a straight edge
    std::vector<Vec2> p;
    for (Vec2 v : outline)
        if (p.empty() || Vec2::Distance(p.back(), v) > weld) p.push_back(v);
    while (p.size() > 1 && Vec2::Distance(p.front(), p.back()) <= weld) p.pop_back();
    // Each removal restarts the scan because it gives the neighbours new edges. Removing the tip
    // of (1,0), (2,0), (1,0) leaves two equal corners, and a later pass drops one of them.
    for (bool removed = true; removed && p.size() >= 3;) {
        removed = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            float len = (b - a).Length() * (c - b).Length();
            // Dividing the cross product by both lengths would give the sine of the turn, so the
            // limit is an angle whatever the edge lengths. A zero-length edge passes too, as both
            // sides are then 0.
            if (std::fabs(Vec2::Cross(b - a, c - b)) <= 1e-6f * len) {  // straight on, or a spike back
                p.erase(p.begin() + static_cast<long>(i));
                removed = true;
                break;
            }
        }
    }
    if (p.size() < 3) {
        error = "fewer than three distinct corners";
        return false;
    }
    float area = SignedArea(p);
    if (std::fabs(area) <= eps * std::max(extent, 1e-3f)) {
        error = "the outline has no area";
        return false;
    }
    // Ear clipping and the convexity test take left turns as convex, so a clockwise outline must
    // be reversed before them.
    if (area < 0) std::reverse(p.begin(), p.end());
    if (SelfIntersects(p, eps)) {
        error = "edges of the outline cross";
        return false;
    }
    // A convex outline with more than eight corners goes on to be split as well.
    if (IsConvexCCW(p, eps) && p.size() <= static_cast<size_t>(kMaxPieceVertices)) {
        out.push_back(MakePolygonPiece(p));
        return true;
    }

    // ear clipping into triangles (indices into p)
    std::vector<std::vector<int>> polys;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    // Each round cuts one corner off, so n corners end as n - 2 triangles, the last being the
    // three indices left over.
    while (idx.size() > 3) {
        bool clipped = false;
        size_t n = idx.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            Vec2 a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(ib)], c = p[static_cast<size_t>(ic)];
            if (Cross3(a, b, c) <= eps) continue;  // reflex or flat corner
            bool blocked = false;
            for (int k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(p[static_cast<size_t>(k)], a, b, c, eps)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            polys.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) {
            error = "the outline could not be split into convex pieces";
            return false;
        }
    }
    polys.push_back(idx);

    // merge neighbouring pieces while the union stays convex and small enough for Box2D
    auto pts = [&](const std::vector<int>& poly) {
        std::vector<Vec2> v;
        for (int k : poly) v.push_back(p[static_cast<size_t>(k)]);
        return v;
    };
    // Merging is greedy and starts over after each success, because the erase shifts the indices
    // of later pieces.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < polys.size() && !merged; ++a) {
            for (size_t b = a + 1; b < polys.size() && !merged; ++b) {
                const auto& A = polys[a];
                const auto& B = polys[b];
                for (size_t i = 0; i < A.size() && !merged; ++i) {
                    int u = A[i], v = A[(i + 1) % A.size()];
                    for (size_t j = 0; j < B.size(); ++j) {
                        // Both pieces run counter-clockwise, so a shared edge goes u to v in one
                        // and v to u in the other.
                        if (B[j] != v || B[(j + 1) % B.size()] != u) continue;
                        std::vector<int> joined;
                        // Takes A from v round to u, then B's corners strictly between u and v.
                        // Triangles {0,1,2} and {0,2,3} share edge 2-0 and join to 0,1,2,3.
                        for (size_t k = 0; k < A.size(); ++k) joined.push_back(A[(i + 1 + k) % A.size()]);
                        for (size_t k = 1; k + 1 < B.size(); ++k) joined.push_back(B[(j + 1 + k) % B.size()]);
                        if (joined.size() <= static_cast<size_t>(kMaxPieceVertices) && IsConvexCCW(pts(joined), eps)) {
                            polys[a] = joined;
                            polys.erase(polys.begin() + static_cast<long>(b));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    for (const auto& poly : polys) out.push_back(MakePolygonPiece(pts(poly)));
    return true;
}

// A point to the right of no edge is inside or on the border and gives 0. Otherwise the nearest
// edge point counts, with the projection clamped so that it stops at the corners.
float DistanceToPiece(Vec2 p, const ConvexPiece& piece) {
    if (piece.circle) return std::max(0.f, Vec2::Distance(p, piece.center) - piece.radius);
    bool inside = true;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < piece.count; ++i) {
        Vec2 a = piece.v[i], b = piece.v[(i + 1) % piece.count];
        Vec2 e = b - a;
        if (Vec2::Cross(e, p - a) < 0) inside = false;
        float len2 = e.SqrLength();
        float s = len2 > 0 ? Mathf::Clamp01(Vec2::Dot(p - a, e) / len2) : 0.f;
        best = std::min(best, Vec2::Distance(p, a + e * s));
    }
    return inside ? 0.f : best;
}

namespace {
// Closest point on the piece's surface to an outside point.
Vec2 ClosestOnSurface(Vec2 p, const ConvexPiece& piece) {
    // The point must not be the centre, which has no direction; CastCircle calls this only when
    // the distance is above zero.
    if (piece.circle) return piece.center + (p - piece.center).Normalized() * piece.radius;
    float best = std::numeric_limits<float>::max();
    Vec2 out = p;
    for (int i = 0; i < piece.count; ++i) {
        Vec2 a = piece.v[i], e = piece.v[(i + 1) % piece.count] - a;
        float len2 = e.SqrLength();
        float s = len2 > 0 ? Mathf::Clamp01(Vec2::Dot(p - a, e) / len2) : 0.f;
        Vec2 q = a + e * s;
        float dd = (p - q).SqrLength();
        if (dd < best) {
            best = dd;
            out = q;
        }
    }
    return out;
}

// Smallest t in [0, 1] with |p + t d - c| = R, p outside the circle.
bool RayCircle(Vec2 p, Vec2 d, Vec2 c, float R, float& t) {
    // Solves a quadratic in t and takes the smaller root, the entry. From (-3,0) by (4,0) to a
    // unit circle at the origin: a = 16, b = -24, cc = 8, so t = (24 - 8) / 32 = 0.5.
    Vec2 m = p - c;
    float a = Vec2::Dot(d, d);
    if (a <= 0) return false;
    float b = 2 * Vec2::Dot(m, d);
    float cc = Vec2::Dot(m, m) - R * R;
    float disc = b * b - 4 * a * cc;
    if (disc < 0) return false;
    float root = (-b - std::sqrt(disc)) / (2 * a);
    if (root < 0 || root > 1) return false;
    t = root;
    return true;
}
}  // namespace

bool CastCircle(Vec2 p, Vec2 d, float r, const ConvexPiece& piece, CastResult& out) {
    float dist = DistanceToPiece(p, piece);
    // Checked before the length of d, so a circle that doesn't move still reports an overlap.
    if (dist <= r) {
        out.t = 0;
        out.startsInside = true;
        if (dist > 0) {
            out.point = ClosestOnSurface(p, piece);
            out.normal = (p - out.point).Normalized();
        } else {
            // With the centre inside there is no outward direction to the surface, so the normal
            // opposes the motion.
            out.point = p;
            out.normal = -d.Normalized();
        }
        return true;
    }
    if (d.SqrLength() <= 0) return false;
    out.startsInside = false;
    if (piece.circle) {
        float t;
        // Growing the piece by r reduces the moving circle to a moving point.
        if (!RayCircle(p, d, piece.center, piece.radius + r, t)) return false;
        out.t = t;
        out.normal = (p + d * t - piece.center).Normalized();
        out.point = piece.center + out.normal * piece.radius;
        return true;
    }
    // Starts above the valid range, so a value still over 1 after the loop means no touch.
    // Polygons are treated as grown by r: edges shift outwards and corners become circles, and the
    // smallest t wins.
    float bestT = 2.f;
    for (int i = 0; i < piece.count; ++i) {
        Vec2 a = piece.v[i], e = piece.v[(i + 1) % piece.count] - a;
        float len = e.Length();
        if (len <= 0) continue;
        Vec2 n{e.y / len, -e.x / len};  // outward for a counter-clockwise outline
        float denom = Vec2::Dot(n, d);
        // The path can enter only through edges that face against the motion.
        if (denom < 0) {
            // Time when the centre is r away from the edge's line. For an edge at x = 1 facing +x,
            // p.x = 3, d.x = -4 and r = 0.5, t = (0.5 - 2) / -4 = 0.375, with the centre at x =
            // 1.5.
            float t = (r - Vec2::Dot(n, p - a)) / denom;
            if (t >= 0 && t <= 1 && t < bestT) {
                Vec2 contact = p + d * t - n * r;
                float s = Vec2::Dot(contact - a, e) / (len * len);
                // The small margin keeps a ray of radius 0 from slipping between two edges at
                // their corner, as the corner circles are skipped for it.
                if (s >= -1e-6f && s <= 1 + 1e-6f) {
                    bestT = t;
                    out.normal = n;
                    out.point = contact;
                }
            }
        }
        // Each edge tests its starting corner, which covers the outline once round. A radius of 0
        // must stay out because the normal is divided by r.
        if (r > 0) {
            float t;
            if (RayCircle(p, d, a, r, t) && t < bestT) {
                bestT = t;
                out.normal = (p + d * t - a) / r;
                out.point = a;
            }
        }
    }
    if (bestT > 1) return false;
    out.t = bestT;
    return true;
}

void PieceBounds(const ConvexPiece& piece, Vec2& lo, Vec2& hi) {
    if (piece.circle) {
        lo = piece.center - Vec2{piece.radius, piece.radius};
        hi = piece.center + Vec2{piece.radius, piece.radius};
        return;
    }
    // Starts from the first corner, so a polygon piece needs at least one.
    lo = hi = piece.v[0];
    for (int i = 1; i < piece.count; ++i) {
        lo = {std::min(lo.x, piece.v[i].x), std::min(lo.y, piece.v[i].y)};
        hi = {std::max(hi.x, piece.v[i].x), std::max(hi.y, piece.v[i].y)};
    }
}

}  // namespace qv::phys
