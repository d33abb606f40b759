/*
 * Stores, reads and paints what link, watermark, screen and rich media annotations add to a plain
 * annotation. The classes keep no state of their own: getters read the annotation's dictionary on
 * each call and setters edit it, so a change shows at once. For watermarks, drawing and the
 * display rectangle take their offset from one shared calculation, which keeps the picture and its
 * reported place together. For screens, the media getters work only through a rendition action
 * under /A, which is what setting the media puts there.
 */
#include "dom/annotations/PageMarks.h"

#include <array>

#include "dom/actions/Action.h"
#include "dom/actions/Media.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Annotations {
namespace {

// The position of a name is its LinkHighlight code, so the order must match that enum: code 3 is
// written as "P" and read back as Push.
constexpr std::array<std::string_view, 4> kHighlightNames = {"N", "I", "O", "P"};

/// Dashes and gaps of a link's border, in world units, whatever the file's dash array says.
constexpr float kLinkDash = 3;

// An /A that is missing, is no action or is an action of another kind gives null, which the
// callers turn into an empty result.
Actions::CPDFAction* GetRenditionAction(const CPDFAnnotation& screen) {
    auto* action = screen.GetAs<Actions::CPDFAction>("A");
    return action && action->GetTypeCode() == Actions::kRendition ? action : nullptr;
}

}  // namespace

LinkHighlight CPDFLinkAnnotation::GetHighlightMode() const {
    const CPDFName* mode = GetName("H");
    for (size_t code = 0; mode && code < kHighlightNames.size(); ++code) {
        if (mode->GetValue() == kHighlightNames[code]) return static_cast<LinkHighlight>(code);
    }
    return LinkHighlight::Invert;
}

void CPDFLinkAnnotation::SetHighlightMode(int mode) {
    if (mode < 0 || static_cast<size_t>(mode) >= kHighlightNames.size()) return;
    RemoveKey("H");
    SetName("H", kHighlightNames[static_cast<size_t>(mode)]);
}

bool CPDFLinkAnnotation::Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* /*page*/, double zoom,
                              double /*rotation*/, uint32_t /*contentFlags*/) {
    const double width = GetBorderWidth();
    if (!graphics || width == 0) return true;
    const uint32_t color = GetColorRGB();
    // The colour keeps red in its lowest byte, while Gdiplus::Color takes alpha, red, green, blue:
    // 0x0000FF becomes opaque pure red.
    const Gdiplus::Color opaque(0xFF, color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
    // The pen is measured in world units, so a width of 2 at zoom 4 becomes 0.5, and a transform
    // that scales by the same zoom brings it back to 2.
    auto penWidth = static_cast<float>(width / zoom);
    // A quotient too small for a float ends as 0, which would break the division for the dashes
    // below.
    if (penWidth == 0) penWidth = 1;
    Gdiplus::Pen pen(opaque, penWidth);
    if (HasBorderDash()) {
        // GDI+ counts dash lengths in pen widths, so the division cancels the pen: with a pen of
        // 0.5 the entries are 6, and 6 times 0.5 is 3 world units.
        const float dashes[] = {kLinkDash / penWidth, kLinkDash / penWidth};
        pen.SetDashPattern(dashes, 2);
    }
    const auto left = static_cast<float>(rect.left);
    const auto bottom = static_cast<float>(rect.bottom);
    // The underline is centred on the bottom edge, so half of its thickness lies below the
    // rectangle. It uses the same pen, and so is dashed when the border is.
    if (GetBorderStyle() == BorderStyle::Underline) {
        graphics->DrawLine(&pen, left, bottom, static_cast<float>(rect.right), bottom);
    } else if (!HasBorderDash()) {
        // The border lies inside the rectangle. Some GDI+ builds ignore an inset pen's alignment, and some draw pens
        // thinner than a unit a unit wide, so a solid border is filled as the frame that an inset pen would cover.
        const Gdiplus::RectF outer(left, bottom, static_cast<float>(rect.right - rect.left),
                                   static_cast<float>(rect.top - rect.bottom));
        // With alternate fill, the area covered by both rectangles stays empty, which leaves just
        // the frame between them.
        Gdiplus::GraphicsPath frame(Gdiplus::FillModeAlternate);
        frame.AddRectangle(outer);
        // The hole is cut only if something remains of it. With a pen of 1, a link 10 wide and 1.5
        // high fails the height test (1.5 > 2) and is filled whole.
        if (outer.Width > 2 * penWidth && outer.Height > 2 * penWidth) {
            frame.AddRectangle(Gdiplus::RectF(outer.X + penWidth, outer.Y + penWidth, outer.Width - 2 * penWidth,
                                              outer.Height - 2 * penWidth));
        }
        const Gdiplus::SolidBrush brush(opaque);
        graphics->FillPath(&brush, &frame);
    } else {
        // A dashed border is stroked on the centre line of the frame, which covers the pixels of an inset pen also
        // where GDI+ ignores the pen's alignment.
        const float half = penWidth / 2;
        // Moving in by half a pen keeps the stroke inside: from left 10 to right 30 with a pen of
        // 2, the path runs from 11 to 29 and the stroke covers 10 to 30.
        graphics->DrawRectangle(&pen, left + half, bottom + half, static_cast<float>(rect.right - rect.left) - penWidth,
                                static_cast<float>(rect.top - rect.bottom) - penWidth);
    }
    return true;
}

// The dictionary stays part of the annotation, so edits through the pointer change the watermark.
// Without `create` the call changes nothing and may return null.
CPDFDictionary* CPDFWatermarkAnnotation::GetFixedPrintDictionary(bool create) {
    if (CPDFDictionary* fixed = GetDictionary("FixedPrint")) return fixed;
    if (!create) return nullptr;
    CPDFDictionary* fixed = SetNewDictionary("FixedPrint");
    fixed->SetName("Type", "FixedPrint");
    return fixed;
}

FixedPrintRecord CPDFWatermarkAnnotation::GetFixedPrint() const {
    FixedPrintRecord record;
    const CPDFDictionary* fixed = GetDictionary("FixedPrint");
    if (!fixed) return record;
    // The dictionary's presence alone makes a placement, even when it holds neither /H nor /V.
    record.absent = false;
    record.horizontal = fixed->GetNumberOr("H");
    record.vertical = fixed->GetNumberOr("V");
    record.matrix = fixed->GetMatrix();
    return record;
}

void CPDFWatermarkAnnotation::SetFixedPrint(const FixedPrintRecord& record) {
    if (record.absent) {
        if (HasKey("FixedPrint")) RemoveKey("FixedPrint");
        return;
    }
    // An existing dictionary is edited in place, so its other entries survive.
    CPDFDictionary* fixed = GetFixedPrintDictionary(true);
    fixed->RemoveKey("H");
    fixed->SetNumber("H", record.horizontal);
    fixed->RemoveKey("V");
    fixed->SetNumber("V", record.vertical);
    const Matrix& m = record.matrix;
    fixed->SetNumbers("Matrix", {m.a, m.b, m.c, m.d, m.e, m.f});
}

std::optional<Point> CPDFWatermarkAnnotation::GetFixedPrintShift(const AnnotRect& rect, CPDFPage* page) const {
    const FixedPrintRecord record = GetFixedPrint();
    if (record.absent || !page) return std::nullopt;
    const Rect media = page->GetBox("MediaBox");
    // The fractions give the target corner, and the rectangle's own corner is subtracted: with a
    // media width of 600, a fraction of 0.5 and left at 100, the shift is 300 - 100 = 200.
    return Point{media.Width() * record.horizontal - rect.left, media.Height() * record.vertical - rect.bottom};
}

AnnotRect CPDFWatermarkAnnotation::GetDisplayRect(CPDFPage* page, double zoom, double rotation) const {
    AnnotRect display = ToDisplayRect(GetAnnotRect(), page, zoom, rotation);
    // The shift is measured from the converted rectangle, not from /Rect. Opposite edges move by
    // the same amount, so the size is kept.
    if (const std::optional<Point> shift = GetFixedPrintShift(display, page)) {
        display.left += shift->x;
        display.right += shift->x;
        display.top += shift->y;
        display.bottom += shift->y;
    }
    return display;
}

bool CPDFWatermarkAnnotation::Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* page, double zoom,
                                   double rotation, uint32_t contentFlags) {
    if (!graphics) return true;
    // Must come before the translation, so that the state it holds is the one without the shift.
    const Win::SavedGraphicsState saved(*graphics);
    if (const std::optional<Point> shift = GetFixedPrintShift(rect, page)) {
        graphics->TranslateTransform(static_cast<float>(shift->x), static_cast<float>(shift->y));
    }
    // `rect` is passed unshifted because the transform already carries the shift; moving both
    // would apply it twice.
    CPDFAnnotation::Draw(graphics, rect, page, zoom, rotation, contentFlags);
    return true;
}

void CPDFWatermarkAnnotation::InitializeNew() {
    const bool built = BuildNormalAppearance([this](CPDFStream& stream) {
        return BuildStandardAppearance(stream, AnnotationType::Watermark, "Appearance", GetColorRGB(), 1.0);
    });
    // The rectangle is fitted only to a picture that was built; after a failure it stays as it
    // was.
    if (built) FitRectToAppearance();
}

FileSpec CPDFScreenAnnotation::GetMediaFileSpec() const {
    const Actions::CPDFAction* rendition = GetRenditionAction(*this);
    return rendition ? Actions::GetMediaFileSpec(*rendition) : FileSpec();
}

// The action comes from the annotation's own store, and the two refer to each other through /A and
// /AN. A former action is only unlinked from /A here, not edited.
void CPDFScreenAnnotation::SetMedia(const FileSpec& file) {
    Actions::CPDFAction* rendition = Actions::NewAction(GetStore(), Actions::kRendition);
    SetReference("A", rendition);
    rendition->SetNumber("OP", 0);
    rendition->SetReference("AN", this);
    Actions::SetMediaFile(*rendition, file);
}

// The view owns no text, so don't hold it across a call that replaces the media.
std::string_view CPDFScreenAnnotation::GetContentType() const {
    const Actions::CPDFAction* rendition = GetRenditionAction(*this);
    return rendition ? Actions::GetMediaContentType(*rendition) : std::string_view();
}

// Even a caller that only wants to look adds the entry when it is missing, so calling this can
// change the document.
CPDFDictionary& CPDFRichMediaAnnotation::GetRichMediaContent() {
    return *GetOrCreateDictionary("RichMediaContent");
}

CPDFDictionary& CPDFRichMediaAnnotation::GetAssets() {
    return *GetRichMediaContent().GetOrCreateDictionary("Assets");
}

}  // namespace PDF::DOM::Annotations
