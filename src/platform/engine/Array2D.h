#pragma once
// A two-dimensional array indexed (x, y), x the column: the shape of the board's cells.

#include <cstddef>
#include <vector>

namespace Engine {

template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int width, int height) : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t size() const { return cells_.size(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // GetLength(0) is the width (x), GetLength(1) the height (y).
    int GetLength(int dimension) const { return dimension == 0 ? width_ : height_; }

    T& operator()(int x, int y) { return cells_[Index(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[Index(x, y)]; }

    auto begin() { return cells_.begin(); }
    auto end() { return cells_.end(); }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
    int width_ = 0, height_ = 0;
    std::vector<T> cells_;
};

}  // namespace Engine
