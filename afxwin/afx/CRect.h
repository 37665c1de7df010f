// A rectangle of screen cells: left and top inside, right and bottom just outside.
#pragma once

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool PtInRect(int row, int col) const { return row >= top && row < bottom && col >= left && col < right; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};
