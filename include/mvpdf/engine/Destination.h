#pragma once

#include <stdint.h>

namespace PDF {
class CPDFPage;
}

namespace PDF::DOM::Actions {

/// How a destination's page is brought into view, and which of its numbers count.
enum class Fit : int32_t {
    /// `left` and `top` at the corner of the window, at `zoom`.
    XYZ = 0,
    /// The whole page.
    Page = 1,
    /// The page's width, from `top`.
    Width = 3,
    /// The page's height, from `left`.
    Height = 4,
    /// The rectangle `left`, `top`, `right`, `bottom`.
    Rectangle = 5,
    /// As Page, Width and Height, for the bounds of the page's content.
    Content = 6,
    ContentWidth = 7,
    ContentHeight = 8,
};

/// A view of a page, in PDF user space. As constructed it leads nowhere.
struct Destination {
    /// A page of the same document, or null.
    CPDFPage* page = nullptr;
    /// Counts when `page` is null; -1 for none.
    int32_t pageIndex = -1;
    Fit fit = Fit::Page;
    /// 1 is actual size; 0 keeps the present zoom.
    double zoom = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

}  // namespace PDF::DOM::Actions
