#pragma once

namespace MV_PDF_LIB {

/// A point, in the space that each operation names.
struct PDF_Point {
    double x;
    double y;
};

/// A width and a height, in points unless the operation says otherwise.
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

/// A quadrilateral: its four corners in order around it.
struct PDF_Quad {
    PDF_Point points[4];
};

}  // namespace MV_PDF_LIB
