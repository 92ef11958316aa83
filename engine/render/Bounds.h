#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box: a centre and the half sizes along x, y and z.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds FromMinMax(Vec3 min, Vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
               p.z <= hi.z;
    }
    void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

    // The axis-aligned box around this one after the transform `m` (its eight corners).
    Bounds Transformed(const Mat4& m) const {
        Vec3 lo(0.0f), hi(0.0f);
        for (int i = 0; i < 8; ++i) {
            Vec3 corner = center + extents * Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                  i & 4 ? 1.0f : -1.0f);
            Vec3 p = Vec3(m * Vec4(corner, 1.0f));
            lo = i == 0 ? p : glm::min(lo, p);
            hi = i == 0 ? p : glm::max(hi, p);
        }
        return FromMinMax(lo, hi);
    }
};

}  // namespace engine
