/*
 * Places the character records of a text block along lines or down columns, and answers questions
 * about their boxes. Layout walks the records with a pen matrix, breaks lines and hands each
 * record's matrix to a visitor. UpdateLayout runs that walk with CUpdateCallback to store boxes
 * and bounds, then turns the recorded line widths into the alignment offsets that later walks
 * apply. It does so when m_layoutDirty is set, so the queries call it before they read a box.
 * Stored boxes leave out the placement in the block's box, which GetPlacementOffset supplies.
 */
#include <algorithm>
#include <cmath>

#include "platform/GdiPlus.h"
#include "text/TextBlock.h"
#include "text/TextLayoutCache.h"

namespace PDF::Text {

namespace {

// The face name in a LOGFONTW has room for 32 characters, the terminating null included.
constexpr size_t kMaxFaceName = 31;
constexpr LONG kWeightBold = 700;
constexpr LONG kWeightNormal = 400;
constexpr BYTE kDefaultCharset = 1;

}  // namespace

// The style's size plays no part, so one result serves a face at all sizes; WidthCache relies on
// this when it looks up a face by name and flags.
LOGFONTW LogFontOf(const CTextStyle& style) {
    LOGFONTW logFont{};
    SetFaceName(logFont, std::wstring_view(style.faceName).substr(0, kMaxFaceName));
    logFont.lfWeight = (style.styleFlags & CTextStyle::kBold) ? kWeightBold : kWeightNormal;
    logFont.lfItalic = (style.styleFlags & CTextStyle::kItalic) ? TRUE : FALSE;
    logFont.lfCharSet = kDefaultCharset;
    return logFont;
}

namespace {

// Descent is negative below the baseline: ascent 0.9 and descent -0.3 give -0.3 / 1.2 = -0.25.
// Equal values would divide by zero, so they give 0.
double DescentShare(double ascent, double descent) {
    return ascent == descent ? 0 : descent / (ascent - descent);
}

// A box keeps its lower left corner and its size, with y growing upwards, so the rectangle's
// bottom becomes y.
CharBox ToBox(const Rect& rect) {
    return {static_cast<float>(rect.left), static_cast<float>(rect.bottom), static_cast<float>(rect.Width()),
            static_cast<float>(rect.Height())};
}

Rect ToRect(const CharBox& box) {
    return {box.x, box.y, box.x + box.width, box.y + box.height};
}

CharBox Unite(const CharBox& a, const CharBox& b) {
    return ToBox(ToRect(a).United(ToRect(b)));
}

/// The font information of a style whose glyphs run down a column, or null.
IFontInfo* ColumnFont(const CTextStyle& style) {
    IFontInfo* font = style.GetFontInfo();
    return font && font->IsVertical() ? font : nullptr;
}

// Line breaks and tabs have no glyph, so the font is not asked for their vertical metrics.
bool IsGlyph(const CTextChar& record) {
    return !(record.flags & (CharFlag::kLineBreak | CharFlag::kTab));
}

/// What moves the pen besides the glyph itself: character spacing, word spacing after a space of page content,
/// and the record's extra advance.
double SpacingOf(const CTextChar& record) {
    const CTextStyle& style = *record.style.Get();
    const double wordSpacing = (record.flags & CharFlag::kWordSpace) ? style.wordSpacing : 0;
    // The two spacings are lengths, while the extra advance is in ems. At size 10, spacings of 0.5
    // and 2 with an extra advance of 0.1 give 3.5.
    return style.characterSpacing + wordSpacing + style.size * record.extraAdvance;
}

/// How far a record `width` ems wide moves the pen along its line.
double LineAdvance(const CTextChar& record, double width) {
    const CTextStyle& style = *record.style.Get();
    // The horizontal scale narrows the spacing along with the glyph: width 0.5 at size 10 with
    // spacing 1 and scale 0.8 moves the pen by 4.8.
    return (width * style.size + SpacingOf(record)) * style.horizontalScale;
}

/// The refresh visitor: gives each record its box and gathers the text bounds.
class CUpdateCallback final : public ITextCallback {
public:
    explicit CUpdateCallback(CTextBlock& block, std::vector<CTextChar>& records) : m_block(block), m_records(records) {}

    bool OnChar(int index, const CTextChar& record, double width, const Matrix& glyph) override {
        if (!record.style) return true;
        const CharBox box = m_block.GetGlyphBox(record, width, glyph);
        // The first box is taken as it is; uniting it with the empty initial bounds could stretch
        // them to the origin.
        m_bounds = m_seen ? Unite(m_bounds, box) : box;
        m_seen = true;
        // Layout visits a line break at index 0 twice, before and after the break. Both visits
        // count in the bounds, but the stored box stays that of the first line.
        if (index == m_lastIndex) return true;  // the first line of text that starts with a line break
        m_lastIndex = index;
        CTextChar& target = m_records[index];
        target.box = box;
        // Layout sets kWrapped before it calls the visitor, so the flag is already right here. The
        // last box of one line must not be stretched to the first of the next.
        const bool startsLine = target.flags & (CharFlag::kLineBreak | CharFlag::kWrapped);
        if (index > 0 && !startsLine) {
            CharBox& previous = m_records[index - 1].box;
            if (ColumnFont(*record.style.Get())) {
                // Down a column the box above reaches down to this one.
                const float top = box.y + box.height;
                // The upper edge stays put: a box at y 0 with height 10 above one whose top is -2
                // becomes 12 high with y -2. The height is worked out first, as it needs the old
                // y.
                previous.height = previous.y + previous.height - top;
                previous.y = top;
            } else {
                // Closes the gap that spacing leaves, so neighbouring boxes meet: from x 10 to a
                // next box at 16 the width is 6.
                previous.width = box.x - previous.x;
            }
        }
        return true;
    }

    bool HasBounds() const { return m_seen; }
    const CharBox& GetBounds() const { return m_bounds; }

private:
    CTextBlock& m_block;
    std::vector<CTextChar>& m_records;
    CharBox m_bounds;
    bool m_seen = false;
    int m_lastIndex = -1;
};

}  // namespace

// The returned reference lasts until the next call, which may move or erase entries in the vector.
CTextBlock::WidthCache::MeasuredFace& CTextBlock::WidthCache::FaceOf(const CTextStyle& style) {
    // The face measured last is kept at the back, where runs of one style find it first.
    if (!m_faces.empty() && m_faces.back().face.Matches(style)) return m_faces.back();
    const auto found =
        std::ranges::find_if(m_faces, [&](const MeasuredFace& entry) { return entry.face.Matches(style); });
    MeasuredFace entry;
    if (found != m_faces.end()) {
        entry = std::move(*found);
        m_faces.erase(found);
    } else {
        // Each use moves a face to the back, so the front one has gone unused the longest and
        // makes room.
        if (m_faces.size() == kMaxFaces) m_faces.erase(m_faces.begin());
        entry.face = {style.faceName, style.styleFlags};
        entry.source = std::make_unique<GlyphWidthSource>(nullptr, LogFontOf(style));
    }
    m_faces.push_back(std::move(entry));
    return m_faces.back();
}

double CTextBlock::WidthCache::GetWidth(const CTextStyle& style, wchar_t character) {
    MeasuredFace& face = FaceOf(style);
    // One lookup both finds the width and reserves its slot, so a character is measured once while
    // its face stays cached.
    const auto [slot, added] = face.widths.try_emplace(character, 0.0);
    if (added) slot->second = face.source->GetWidth(character);
    return slot->second;
}

double CTextBlock::WidthCache::GetDescentShare(const CTextStyle& style) {
    if (m_metricsFace.Matches(style)) return m_descentShare;
    m_metricsFace = {style.faceName, style.styleFlags};
    // Set before the steps that can fail, so a face without usable metrics is remembered with 0
    // and not looked up again on the next call.
    m_descentShare = 0;
    const Gdiplus::FontFamily family(style.faceName.c_str());
    if (family.GetLastStatus() != Gdiplus::Ok) return m_descentShare;
    // The flags go to GDI+ as its font style, so kBold and kItalic must keep its values, 1 and 2.
    const INT gdiStyle = style.styleFlags & (CTextStyle::kBold | CTextStyle::kItalic);
    const double em = family.GetEmHeight(gdiStyle);
    if (em <= 0) return m_descentShare;
    // GDI+ gives the descent as a positive number of design units, hence the minus sign. An em of
    // 2000 with ascent 1800 and descent 600 gives 0.9 and -0.3.
    m_descentShare = DescentShare(family.GetCellAscent(gdiStyle) / em, -family.GetCellDescent(gdiStyle) / em);
    return m_descentShare;
}

double CTextBlock::GetDescentShare(const CTextStyle& style) {
    if (IFontInfo* font = style.GetFontInfo()) return DescentShare(font->GetAscent(), font->GetDescent());
    return m_widths->GetDescentShare(style);
}

Rect CTextBlock::GetGlyphRect(const CTextChar& record, double width) {
    const CTextStyle& style = *record.style.Get();
    const double f = GetDescentShare(style);
    double height = 1;
    if (IFontInfo* column = ColumnFont(style); column && IsGlyph(record))
        height = std::abs(column->GetVerticalMetrics(record.code).advance);
    // In ems with y pointing down, which the glyph matrix flips. A share of -0.25 gives -0.75 to
    // 0.25, so at size 12 the box reaches from 3 below the baseline to 9 above it.
    return {0, -f - height, width, -f};
}

CharBox CTextBlock::GetGlyphBox(const CTextChar& record, double width, const Matrix& glyph) {
    return ToBox(glyph.Apply(GetGlyphRect(record, width)));
}

// The width is in ems, and the record must have a style unless it is a tab. A tab measures 0, so
// its advance comes from SpacingOf alone.
double CTextBlock::MeasureGlyph(const CTextChar& record) {
    if (record.IsTab()) return 0;
    const CTextStyle& style = *record.style.Get();
    if (IFontInfo* font = style.GetFontInfo()) {
        font->PrepareMeasuring();
        return font->GetCharWidth(record.code);
    }
    // The code of a marked record stands for a text in the source, so its width is the sum of that
    // text's characters.
    if ((record.flags & CharFlag::kMarked) && m_textSource) {
        double width = 0;
        for (const wchar_t character : m_textSource->GetMarkedText(record.code))
            width += m_widths->GetWidth(style, character);
        return width;
    }
    return m_widths->GetWidth(style, static_cast<wchar_t>(record.code));
}

double CTextBlock::MeasureAdvance(const CTextChar& record) {
    return LineAdvance(record, MeasureGlyph(record));
}

double CTextBlock::AlignmentShiftOf(size_t line) const {
    return m_lineOffsets.empty() ? 0 : m_lineOffsets[std::min(line, m_lineOffsets.size()) - 1];
}

void CTextBlock::Layout(const Matrix* matrix, ITextCallback& visitor) {
    const Matrix start = matrix ? *matrix : Matrix{};
    Matrix origin = start;
    const double lineStartX = start.e;
    size_t line = 1;
    double lineWidth = 0;
    // Fixed before the walk, because the widths pushed during it make m_lineOffsets non-empty.
    // While recording, lines start unshifted and their widths are collected.
    const bool recording = m_lineOffsets.empty() && (m_alignment == kPlaceCentre || m_alignment == kPlaceEnd);
    // Offsets apply whether or not a matrix is given, so that every line moves by its own offset.
    if (!m_lineOffsets.empty()) origin.e = lineStartX + m_lineOffsets[0];
    Matrix pen = origin;

    auto breakLine = [&](double shift, double lineHeight) {
        // The origin already carries the current line's offset, so the difference is added. With
        // offsets 10 and 4, the second line moves by -6 and starts at 4. `line` counts from 1, so
        // before the increment it is the index of the next line.
        if (line < m_lineOffsets.size() && !recording) shift += m_lineOffsets[line] - m_lineOffsets[line - 1];
        ++line;
        if (recording) m_lineOffsets.push_back(static_cast<float>(lineWidth));
        lineWidth = 0;
        // Multiplied on the left, the step is taken in the text's own axes, so lines of rotated
        // text stay stacked along its own vertical.
        origin = Matrix::Translation(shift, -lineHeight) * origin;
        pen = origin;
    };

    for (int i = 0; i < GetLength(); ++i) {
        CTextChar& record = m_chars[i];
        if (!record.style) {
            // A record without a style is shown to the visitor but leaves the pen where it is.
            // Here as below, a visitor that returns false ends the walk.
            if (!visitor.OnChar(i, record, 0, pen)) return;
            continue;
        }
        const CTextStyle& style = *record.style.Get();
        const Matrix glyph{style.size * style.horizontalScale, 0, 0, -style.size, 0, style.rise};
        if (record.IsLineBreak()) {
            // A break at the very start is also reported on the first line, which would otherwise
            // be empty and missing from the bounds.
            if (i == 0 && !visitor.OnChar(0, record, 0, glyph * pen)) return;
            // The line moves down before the break is reported, so a break belongs to the line it
            // starts and its style sets that line's height.
            breakLine(record.extraAdvance, style.lineHeight);
            if (!visitor.OnChar(i, record, 0, glyph * pen)) return;
            continue;
        }
        const double width = MeasureGlyph(record);
        if (IFontInfo* column = ColumnFont(style)) {
            // The glyph hangs from its vertical origin and the pen moves down the column; the line keeps its
            // width, as nothing moves along it.
            const VerticalMetrics metrics =
                IsGlyph(record) ? column->GetVerticalMetrics(record.code) : VerticalMetrics{0, 0, 0};
            // The position vector is in glyph space: the horizontal scaling scales the glyph's hanging from its
            // origin as it narrows the glyph.
            const Matrix hung = Matrix::Translation(-metrics.originX, metrics.originY) * glyph;
            if (!visitor.OnChar(i, record, width, hung * pen)) return;
            // The font's advance carries the direction, and spacing is added with its sign:
            // advance -1 at size 10 with spacing -2 moves the pen by -12. The horizontal scale has
            // no part in this.
            pen = Matrix::Translation(0, metrics.advance * style.size + SpacingOf(record)) * pen;
            continue;
        }
        const double advance = LineAdvance(record, width);
        // Where the line would start without its alignment, which a walk after the layout adds: wrapping is
        // measured from there, so that every walk breaks the lines where the layout did.
        const double x = (glyph * pen).e - (recording ? 0 : AlignmentShiftOf(line));
        // A record that would reach past the box starts the next line, wherever it stands in its word; the first
        // record of a line stays there however wide it is, rather than leave an empty line above it.
        if (m_wrapMode == kWrapAtBox && lineWidth > 0 && lineStartX + m_boxWidth < x + advance) {
            record.flags |= CharFlag::kWrapped;
            breakLine(record.extraAdvance, style.lineHeight);
        }
        if (!visitor.OnChar(i, record, width, glyph * pen)) return;
        pen = Matrix::Translation(advance, 0) * pen;
        lineWidth += advance;
    }
    // No break follows the last line, so its width is added here and the list has one entry for
    // each line.
    if (recording) m_lineOffsets.push_back(static_cast<float>(lineWidth));
}

void CTextBlock::UpdateLayout() {
    if (!m_layoutDirty) return;
    m_layoutDirty = false;
    // Layout sets kWrapped but does not clear it, so marks from an earlier box width would count
    // as line starts below.
    for (CTextChar& record : m_chars)
        record.flags &= ~CharFlag::kWrapped;
    // Layout records line widths only when this list is empty.
    m_lineOffsets.clear();
    CUpdateCallback refresh(*this, m_chars);
    Layout(nullptr, refresh);
    m_bounds = refresh.HasBounds() ? refresh.GetBounds() : CharBox{};
    for (float& offset : m_lineOffsets) {
        // The entry changes from the line's width to its shift: in bounds 100 wide, a line of 60
        // moves by 20 when centred and by 40 at the end.
        offset = m_alignment == kPlaceCentre ? (m_bounds.width - offset) * 0.5f : m_bounds.width - offset;
    }
    if (!m_lineOffsets.empty()) {
        size_t line = 0;
        // The walk stored the boxes unshifted, so they are moved here to where later walks will
        // draw their lines.
        for (CTextChar& record : m_chars) {
            if (record.flags & (CharFlag::kLineBreak | CharFlag::kWrapped)) ++line;
            if (line >= m_lineOffsets.size()) break;
            if (record.style) record.box.x += m_lineOffsets[line];
        }
    }
    // An empty block still gets a height, which CTextEdit uses for the caret when there is no
    // text.
    if (m_chars.empty()) m_bounds = {0, 0, 0, static_cast<float>(m_defaultStyle->size)};
}

Point CTextBlock::GetPlacementOffset() {
    UpdateLayout();
    const CharBox& b = m_bounds;
    Point offset;
    switch (m_horizontalPlacement) {
        case kPlaceStart: offset.x = -b.x; break;
        case kPlaceCentre: offset.x = (m_boxWidth - b.width) / 2 - b.x; break;
        case kPlaceEnd: offset.x = m_boxWidth - b.width - b.x; break;
        default: break;
    }
    switch (m_verticalPlacement) {
        // y grows upwards, so the start is the top. In a box 100 high, bounds with y -3 and height
        // 12 move by 91, which puts their upper edge at 100; the end placement moves them by 3,
        // down to 0.
        case kPlaceStart: offset.y = m_boxHeight - b.height - b.y; break;
        case kPlaceCentre: offset.y = (m_boxHeight - b.height) / 2 - b.y; break;
        case kPlaceEnd: offset.y = -b.y; break;
        default: break;
    }
    return offset;
}

Point CTextBlock::Offset(const CharBox& box) {
    const Point offset = GetPlacementOffset();
    return {box.x + offset.x, box.y + offset.y};
}

CharBox CTextBlock::GetCharBox(int index) {
    UpdateLayout();
    if (!IsValidIndex(index)) return {};
    // A copy is moved, so the stored box stays free of the placement and can be shifted afresh at
    // each call.
    CharBox box = m_chars[index].box;
    const Point moved = Offset(box);
    box.x = static_cast<float>(moved.x);
    box.y = static_cast<float>(moved.y);
    return box;
}

CharBox CTextBlock::GetTextBounds() {
    UpdateLayout();
    CharBox box = m_bounds;
    const Point moved = Offset(box);
    box.x = static_cast<float>(moved.x);
    box.y = static_cast<float>(moved.y);
    return box;
}

// Works on the bounds as laid out, without the placement offset that GetTextBounds adds.
CharBox CTextBlock::GetTransformedBounds(const Matrix* matrix) {
    UpdateLayout();
    if (!matrix || matrix->IsIdentity()) return m_bounds;
    return ToBox(matrix->Apply(ToRect(m_bounds)));
}

double CTextBlock::GetLineWidth(int line) {
    UpdateLayout();
    const int start = GetLineStart(line);
    if (start < 0) return 0;
    double width = 0;
    for (int i = start; i < GetLength() && !m_chars[i].IsLineBreak(); ++i) {
        const CTextChar& record = m_chars[i];
        // Column glyphs add nothing, since they do not move the pen along the line; a record
        // without a style has no width to measure.
        if (!record.style || ColumnFont(*record.style.Get())) continue;
        width += MeasureAdvance(record);
    }
    return width;
}

void CTextBlock::GetRangeRegion(Gdiplus::Region& region, int first, int end, Point origin) {
    // A new GDI+ region is infinite, so it is emptied before boxes are added. A range with -1, the
    // editor's mark for no selection, therefore gives an empty region.
    region.MakeEmpty();
    if (first == -1 || end == -1) return;
    UpdateLayout();
    const Point offset = GetPlacementOffset();
    for (int i = std::max(first, 0); i < std::min(end, GetLength()); ++i) {
        const CharBox& box = m_chars[i].box;
        const Gdiplus::RectF rect(static_cast<Gdiplus::REAL>(box.x + origin.x + offset.x),
                                  static_cast<Gdiplus::REAL>(box.y + origin.y + offset.y), box.width, box.height);
        region.Union(rect);
    }
}

}  // namespace PDF::Text
