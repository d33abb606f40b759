#pragma once

namespace MV_PDF_LIB {

struct PDF_Point {
    double x;
    double y;
};

struct PDF_Size {
    double width;
    double height;
};

/// Each operation says which space it uses: PDF user space, where `top` is greater than `bottom`,
/// or the page's own, measured downwards from the top-left corner of its crop box.
struct PDF_Rect {
    double left;
    double top;
    double right;
    double bottom;
};

struct PDF_Quad {
    PDF_Point points[4];
};

}  // namespace MV_PDF_LIB
