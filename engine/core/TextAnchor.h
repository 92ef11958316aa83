#pragma once

namespace engine {

// Where text sits in its box: three rows of three columns, top row first.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 1 or 2: left, centre or right; top, middle or bottom.
inline int AnchorColumn(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
inline int AnchorRow(TextAnchor a) {
    return static_cast<int>(a) / 3;
}
// The offset of something `extent` long placed in `space` at a column or row of 0, 1 or 2
// (measured from the left or top).
inline float AnchorOffset(int part, float space, float extent) {
    return part == 0 ? 0.0f : part == 1 ? (space - extent) * 0.5f : space - extent;
}

}  // namespace engine
