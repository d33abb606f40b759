/*
 * Paints an open popup note: its frame, heading, date, close button, grip and body text and,
 * during editing, a line to the parent annotation. DrawNote refreshes the cached state, works out
 * the window rectangle and hands it to the frame and then, unless the note is being edited, to the
 * text. Both steps start from the caller's page space and set up their own transform, so neither
 * may leave its changes on the graphics object. Heading and date are drawn as GDI+ strings, the
 * body by a text block that FillNoteText loads with rich or plain text.
 */
#include <cmath>
#include <memory>

#include "base/Strings.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "dom/annotations/Popup.h"
#include "platform/GdiPlus.h"
#include "text/RichText.h"
#include "text/TextBlock.h"

// The picture of an open note window, in the window's own frame: origin at its top left corner, y down the screen,
// one unit a page unit at zoom 1, so that the window keeps its size on screen at every zoom.
namespace PDF::DOM::Annotations {
namespace {

constexpr double kCornerRadius = 8;
// The white panel stands 5 units in from the left and right edges, 35 below the top and 15 above
// the bottom. The two heading lines fit above it and the date below, so their positions in
// DrawNoteFrame depend on these values.
constexpr float kPanelInset = 5;
constexpr float kPanelTop = 35;
constexpr float kPanelBottomMargin = 15;
constexpr float kTextInset = 3;
// Serves both as the connector's width and as the growth of the two rectangles it joins, in units
// at zoom 1.
constexpr float kConnectorGrowth = 7;
constexpr float kCloseButtonRadius = 6;
/// Half the diagonal of the cross, so that its arms are 3 units long.
constexpr float kCrossHalf = 2.1213202f;
constexpr float kGripDot = 2;
constexpr Gdiplus::ARGB kPanelBorder = 0xFFDCDCDC;
constexpr Gdiplus::ARGB kGrey = 0xFF646464;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
/// The border is this much of the fill: 200 in 255.
constexpr double kBorderShade = 0.78431374;
constexpr double kLineHeight = 1.2;

struct NoteColors {
    Gdiplus::Color fill;
    Gdiplus::Color border;
    Gdiplus::Color text;
};

// Components run from 0 to 1, and the added 0.5 rounds to the nearest byte: 1 at the border shade
// gives 200.5, cut to 200. The scale must not exceed 1, or a full component would no longer fit
// the byte.
Gdiplus::Color Opaque(const RGB& color, double scale) {
    const auto byte = [scale](double component) { return static_cast<BYTE>(component * 255 * scale + 0.5); };
    return Gdiplus::Color(0xFF, byte(color.red), byte(color.green), byte(color.blue));
}

// Text is white on a fill whose weighted brightness is below 0.5 and grey otherwise: pure red
// scores 0.3 and gets white, pure green scores 0.59 and gets grey.
NoteColors ColorsOf(const CPDFAnnotation& note) {
    RGB color;
    note.GetColor(color);
    const bool dark = 0.3 * color.red + 0.59 * color.green + 0.11 * color.blue < 0.5;
    return {Opaque(color, 1), Opaque(color, kBorderShade), Gdiplus::Color(dark ? kWhite : kGrey)};
}

// y grows upwards in these rectangles, so growing raises the top and lowers the bottom.
AnnotRect Grown(const AnnotRect& rect, double by) {
    return {rect.left - by, rect.top + by, rect.right + by, rect.bottom - by};
}

Point Centre(const AnnotRect& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Runs clockwise from the top left in a frame whose y points down, where arc angles also count
// clockwise from the right. Each corner arc fills a quarter of a 16 unit square, so a box narrower
// or lower than 16 would make the straight edges run backwards.
void AddRoundedBox(Gdiplus::GraphicsPath& path, float w, float h) {
    const auto r = static_cast<float>(kCornerRadius);
    const float d = 2 * r;
    path.AddLine(r, 0.f, w - r, 0.f);
    path.AddArc(w - d, 0.f, d, d, -90, 90);
    path.AddLine(w, r, w, h - r);
    path.AddArc(w - d, h - d, d, d, 0, 90);
    path.AddLine(w - r, h, r, h);
    path.AddArc(0.f, h - d, d, d, 90, 90);
    path.AddLine(0.f, h - r, 0.f, r);
    path.AddArc(0.f, 0.f, d, d, 180, 90);
    path.CloseFigure();
}

/// The short date and the time of the user's locale; empty when the system cannot format the date.
std::wstring FormatNoteDate(const SYSTEMTIME& date) {
    wchar_t day[80];
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, day, static_cast<int>(std::size(day))) <= 0)
        return {};
    std::wstring text = day;
    wchar_t time[80];
    // When only the time cannot be formatted, the date is returned alone.
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &date, nullptr, time, static_cast<int>(std::size(time))) > 0) {
        text += L' ';
        text += time;
    }
    return text;
}

// Draws single strings in one face and colour, with sizes in the units of the frame. It holds the
// graphics object by reference, so that object has to outlive it.
class NoteTexts {
public:
    NoteTexts(Gdiplus::Graphics& graphics, const std::wstring& face, Gdiplus::Color color)
        : m_graphics(graphics), m_face(face), m_brush(color) {
        const Gdiplus::Unit unit = graphics.GetPageUnit();
        // Fonts are made in points, which GDI+ scales by the resolution when the page unit is the
        // pixel. The factor cancels this: size 12 at 96 dots per inch becomes 9 points, which is
        // 12 pixels again.
        if (unit == Gdiplus::UnitDisplay || unit == Gdiplus::UnitPixel) m_factor = 72 / graphics.GetDpiY();
        // GenericTypographic returns a shared object, so the flag is set on a clone of it.
        std::unique_ptr<Gdiplus::StringFormat> format(Gdiplus::StringFormat::GenericTypographic()->Clone());
        format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        m_format = std::move(format);
    }

    void Draw(const std::wstring& text, float size, float x, float y) {
        if (text.empty()) return;
        Gdiplus::FontFamily family(m_face.c_str());
        std::unique_ptr<Gdiplus::FontFamily> fallback;
        const Gdiplus::FontFamily* chosen = &family;
        // A face that GDI+ cannot find is replaced by the generic sans serif, so the text still
        // appears. `fallback` owns that clone and has to live until the font is made.
        if (family.GetLastStatus() != Gdiplus::Ok) {
            fallback.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
            chosen = fallback.get();
        }
        const Gdiplus::Font font(chosen, size * m_factor, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
        m_graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(x, y), m_format.get(),
                              &m_brush);
    }

private:
    Gdiplus::Graphics& m_graphics;
    std::wstring m_face;
    Gdiplus::SolidBrush m_brush;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
    float m_factor = 1;
};

}  // namespace

std::pair<Point, Point> NoteConnector(const AnnotRect& from, const AnnotRect& to) {
    // The part of the line between the centres that leaves `from`, up to where it enters `to`.
    Point start = Centre(from);
    Point exit = Centre(to);
    // Clipping to `from` pulls `exit` back from the centre of `to` to the edge of `from`. With
    // `from` spanning x 0 to 10 and `to` 20 to 30 at the same height, the centres are at 5 and 25,
    // `exit` becomes 10 and the second clip makes `entry` 20.
    ClipSegmentToRect(start.x, start.y, exit.x, exit.y, from);
    Point entry = exit;
    Point end = Centre(to);
    ClipSegmentToRect(entry.x, entry.y, end.x, end.y, to);
    return {exit, entry};
}

void CPDFPopupAnnotation::DrawNote(Gdiplus::Graphics& graphics, CPDFPage* page, const RECT& client, bool editing,
                                   double zoom, double rotation) {
    // Comes before m_open is read, so that the test sees the refreshed state. A zoom of 0 is
    // turned away because both drawing steps divide by it.
    CacheState();
    if (!m_open || zoom == 0) return;
    Gdiplus::Matrix current;
    graphics.GetTransform(&current);
    const AnnotRect window = GetDeviceRect(client, zoom, rotation, Win::FromGdiPlus(current));
    DrawNoteFrame(graphics, page, editing, window, zoom, rotation);
    if (!editing) DrawNoteText(window, zoom, rotation, graphics);
}

bool CPDFPopupAnnotation::DrawNoteFrame(Gdiplus::Graphics& graphics, CPDFPage* page, bool editing,
                                        const AnnotRect& window, double zoom, double rotation) {
    const CPDFMarkupAnnotation* parent = GetParentAnnotation();
    const CPDFAnnotation& note = GetNoteObject();
    const NoteColors colors = ColorsOf(note);
    const auto w = static_cast<float>(window.right - window.left);
    const auto h = static_cast<float>(window.top - window.bottom);

    // The connector's points are in page space, so it is drawn before the window's transform is
    // set, and the opaque box then covers whatever lies beneath it. Dividing by the zoom keeps its
    // width on screen: 3.5 page units at zoom 2.
    if (parent && editing) {
        const double growth = kConnectorGrowth / zoom;
        const AnnotRect from = Grown(parent->GetDisplayRect(page, zoom, rotation), growth);
        const AnnotRect to = Grown(ToDisplayRect(window, page, zoom, rotation), growth);
        const auto [start, end] = NoteConnector(from, to);
        Gdiplus::Pen pen(colors.fill, static_cast<float>(growth));
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        graphics.DrawLine(&pen, Win::ToGdiPlus(start), Win::ToGdiPlus(end));
    }

    const Win::SavedGraphicsState saved(graphics);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    // GDI+ puts each new transform in front of the earlier ones, so a point of the frame is first
    // rotated, then scaled and flipped, then moved to the window's corner. The negative y scale
    // turns the frame's downward y into the page's upward one. At zoom 2 a width of 200 covers 100
    // page units, which is 200 on screen again.
    graphics.TranslateTransform(static_cast<float>(window.left), static_cast<float>(window.top));
    graphics.ScaleTransform(static_cast<float>(1 / zoom), static_cast<float>(-1 / zoom));
    graphics.RotateTransform(static_cast<float>(-rotation));
    graphics.IntersectClip(Gdiplus::RectF(0, 0, w, h));

    Gdiplus::GraphicsPath box;
    AddRoundedBox(box, w, h);
    const Gdiplus::SolidBrush fill(colors.fill);
    const Gdiplus::Pen border(colors.border, 1);
    graphics.FillPath(&fill, &box);
    graphics.DrawPath(&border, &box);

    const Gdiplus::SolidBrush white{Gdiplus::Color(kWhite)};
    const Gdiplus::Pen panelBorder{Gdiplus::Color(kPanelBorder), 1};
    // A window of 200 by 150 gets a panel of 190 by 100.
    const Gdiplus::RectF panel(kPanelInset, kPanelTop, w - 2 * kPanelInset, h - kPanelTop - kPanelBottomMargin);
    graphics.FillRectangle(&white, panel);
    graphics.DrawRectangle(&panelBorder, panel);

    const DocumentSettings& settings = GetDocument().GetSettings();
    NoteTexts texts(graphics, settings.defaultFontName, colors.text);
    // The subject belongs to the parent and is left out without one, while title and date come
    // from the note object.
    if (parent) texts.Draw(parent->GetSubject().value_or(std::wstring()), 12, 6, 4);
    texts.Draw(note.GetTitle().value_or(std::wstring()), 11, 6, 19);
    texts.Draw(FormatNoteDate(note.GetModifiedDate()), 10, 6, h - 13);

    const auto closeX = static_cast<float>(w - kCloseButtonInset);
    const auto closeY = static_cast<float>(kCloseButtonInset);
    // GDI+ takes an ellipse by its bounding box, so the radius is subtracted from the centre.
    const Gdiplus::RectF button(closeX - kCloseButtonRadius, closeY - kCloseButtonRadius, 2 * kCloseButtonRadius,
                                2 * kCloseButtonRadius);
    graphics.FillEllipse(&white, button);
    graphics.DrawEllipse(&border, button);
    Gdiplus::Pen cross{Gdiplus::Color(kGrey), 1};
    cross.SetStartCap(Gdiplus::LineCapRound);
    cross.SetEndCap(Gdiplus::LineCapRound);
    graphics.DrawLine(&cross, closeX - kCrossHalf, closeY - kCrossHalf, closeX + kCrossHalf, closeY + kCrossHalf);
    graphics.DrawLine(&cross, closeX - kCrossHalf, closeY + kCrossHalf, closeX + kCrossHalf, closeY - kCrossHalf);

    // A triangle of dots in the bottom right corner, around the grip's anchor.
    const Gdiplus::SolidBrush dots(colors.text);
    // Distances of each dot's top left corner from the right and bottom edges: three dots at 6
    // above the bottom, two at 9 and one at 12. With a size of 2, the corner dot ends 4 units from
    // both edges.
    const float offsets[][2] = {{6, 12}, {9, 9}, {6, 9}, {12, 6}, {6, 6}, {9, 6}};
    for (const auto& offset : offsets)
        graphics.FillEllipse(&dots, w - offset[0], h - offset[1], kGripDot, kGripDot);
    return true;
}

void CPDFPopupAnnotation::DrawNoteText(const AnnotRect& window, double zoom, double rotation,
                                       Gdiplus::Graphics& graphics) {
    const auto w = static_cast<float>(window.right - window.left);
    const auto h = static_cast<float>(window.top - window.bottom);
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    Text::CTextBlock block;
    FillNoteText(block);
    // The width is the panel's less the text inset on both sides, w - 10 - 6. A window of 200 by
    // 150 leaves 184 by 92 for the text. These numbers have to follow the panel constants when
    // those change.
    block.SetBoxSize(w - 16, h - 58);
    graphics.TranslateTransform(static_cast<float>(window.left), static_cast<float>(window.top));
    // Unlike in the frame, y is not flipped here and grows upwards, so the rotation has the
    // opposite sign to give the same turn on the page.
    graphics.ScaleTransform(static_cast<float>(1 / zoom), static_cast<float>(1 / zoom));
    graphics.RotateTransform(static_cast<float>(rotation));
    // Moves the origin to the panel's bottom left corner: for a height of 150 that is 135 below
    // the window's top. The clip then reaches up from there over the panel.
    graphics.TranslateTransform(kPanelInset, kPanelBottomMargin - h);
    graphics.IntersectClip(Gdiplus::RectF(0, 0, w - 2 * kPanelInset, h - kPanelTop - kPanelBottomMargin));
    block.DrawInBox(&graphics, Point{kTextInset, kTextInset}, Text::DrawFlag::kGdiPlus | Text::DrawFlag::kDrawString);
}

// Returns true when the body came from rich text and false when it came from the plain contents.
// The default style is set before either kind of text is added.
bool CPDFPopupAnnotation::FillNoteText(MV_Text::IText& block) {
    const CPDFAnnotation& note = GetNoteObject();
    const DocumentSettings& settings = GetDocument().GetSettings();
    const Text::StyleRef style(new Text::CTextStyle);
    style->faceName = settings.defaultFontName;
    style->size = settings.defaultFontSize;
    style->styleFlags = static_cast<int>(settings.defaultFontStyle);
    style->lineHeight = kLineHeight * settings.defaultFontSize;
    block.SetCharStyle(-1, style.Get());
    block.SetVerticalPlacement(1);
    block.SetWrapMode(0);
    block.SetHorizontalPlacement(1);
    // Only a markup annotation has rich text, so this test has to guard the cast. An empty rich
    // text falls through to the plain contents.
    if (note.IsMarkup()) {
        const std::wstring rich = static_cast<const CPDFMarkupAnnotation&>(note).GetRichText();
        if (!rich.empty()) {
            ParseRichText(CCssPropertyTable(), block, rich, nullptr);
            return true;
        }
    }
    // Each line end, CR, LF or CR LF, is one line break.
    block.AppendText(NormaliseLineEnds(note.GetContents()));
    return false;
}

}  // namespace PDF::DOM::Annotations
