/*
 * Turns points into text positions and arrow directions into new caret positions, working on the
 * boxes and wrap flags that the layout leaves in the records. Both public methods refresh the
 * layout first, as an edit makes those stale. Lines are not stored: CaretLineStart finds them by
 * walking back.
 */
#include <algorithm>

#include "text/TextBlock.h"

namespace PDF::Text {

int CTextBlock::HitTest(float x, float y) {
    UpdateLayout();
    const Point offset = GetPlacementOffset();
    // The boxes lack the placement offset, so it is taken off the point instead.
    const double px = x - offset.x;
    const double py = y - offset.y;
    int result = -1;
    for (int i = 0; i < GetLength(); ++i) {
        const CTextChar& record = m_chars[i];
        if (record.IsLineBreak()) continue;
        const CharBox& box = record.box;
        if (box.x <= px && px < box.x + box.width && box.y <= py && py < box.y + box.height) return i;
        // Moves on past each record whose top is not below the point. With "ab", a break and "cd",
        // a point to the right of "ab" gives 2, the break, because the tops of "cd" lie below it.
        if (py <= box.y + box.height) result = i + 1;
    }
    return result;
}

/// The first index of the line that holds `index`: after a line break, or a record that the layout wrapped.
int CTextBlock::CaretLineStart(int index) const {
    for (int i = std::min(index, GetLength()); i > 0; --i) {
        // The length itself is a valid caret index but has no record to read. A break belongs to
        // the line it ends.
        if (i < GetLength() && (m_chars[i].flags & CharFlag::kWrapped)) return i;
        if (m_chars[i - 1].IsLineBreak()) return i;
    }
    return 0;
}

int CTextBlock::GetCaretTarget(int index, int direction) {
    UpdateLayout();
    const int length = GetLength();
    if (length == 0) return 0;
    switch (direction) {
        case kLeft: return std::max(index - 1, 0);
        case kRight: return std::min(index + 1, length);
        case kUp:
        case kDown: break;
        default: return index;
    }
    index = std::clamp(index, 0, length);
    // A line break's box starts the line after it, so a caret on one stands behind the record before it.
    const bool behindPrevious = index == length || m_chars[index].IsLineBreak();
    double caretX = 0;
    if (!behindPrevious) {
        caretX = m_chars[index].box.x;
    } else if (index > 0) {
        const CharBox& box = m_chars[index - 1].box;
        caretX = box.x + box.width;
    }
    const int lineStart = CaretLineStart(index);
    if (direction == kUp) {
        if (lineStart == 0) return 0;
        const int previousStart = CaretLineStart(lineStart - 1);
        // A line ended by a break is entered from behind at the break, a wrapped one at the start
        // of the next line. With boxes 10 wide and a caret at 15, the walk back from position 3
        // stops at 1.
        int position = m_chars[lineStart - 1].IsLineBreak() ? lineStart - 1 : lineStart;
        while (position > previousStart) {
            const CharBox& box = m_chars[position - 1].box;
            if (box.x + box.width <= caretX) break;
            --position;
        }
        return position;
    }
    int next = index;
    // Stops at the last index of the current line; if that is the end of the text, there is no
    // line below.
    while (next < length && CaretLineStart(next + 1) == lineStart)
        ++next;
    if (next >= length) return length;
    const int nextStart = next + 1;
    for (int i = nextStart; i < length; ++i) {
        const CTextChar& record = m_chars[i];
        // The first record of a wrapped line carries the flag itself, so only a later one marks
        // the line's end.
        if (record.IsLineBreak() || (i > nextStart && (record.flags & CharFlag::kWrapped))) return i;
        // A tenth of the width is forgiven: a caret at 20.8 still lands before a box 10 wide that
        // starts at 20.
        if (record.box.x >= caretX - 0.1 * record.box.width) return i;
    }
    return length;
}

}  // namespace PDF::Text
