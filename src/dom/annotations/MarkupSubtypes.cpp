/*
 * Reads and edits the dictionary entries behind ink strokes, carets, attached files, movies, notes
 * and sounds, and paints a movie's poster. The classes hold no fields of their own: a getter looks
 * its key up again on each call, so an edit shows in the next read. Ink edits by index work on the
 * stored arrays directly, while a transform goes through the vectors of GetStrokes and SetStrokes.
 * A movie keeps its file and poster in one /Movie dictionary, created when something is first
 * written to it. Note states are translated in both directions through a single table.
 */
#include "dom/annotations/MarkupSubtypes.h"

#include <memory>

#include "base/Limits.h"
#include "document/Document.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "pages/Image.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Annotations {
namespace {

/// Replaces the element at `index` by a new number; nothing past the end.
void ReplaceNumber(CPDFArray& array, size_t index, double value) {
    // A new number is put in rather than the old one changed, so an element of another type is
    // replaced as well.
    array.SetAt(index, array.GetStore().New<CPDFNumber>(value));
}

}  // namespace

// Null both without /InkList and for an element that is no array, so callers need a single check.
// The pointer is writable although the method is const: SetPoint, InsertPoint and RemovePoint edit
// through it.
CPDFArray* CPDFInkAnnotation::GetStroke(size_t stroke) const {
    const CPDFArray* strokes = GetArray("InkList");
    return strokes ? strokes->GetArray(stroke) : nullptr;
}

size_t CPDFInkAnnotation::GetStrokeCount() const {
    const CPDFArray* strokes = GetArray("InkList");
    return strokes ? strokes->GetCount() : 0;
}

size_t CPDFInkAnnotation::GetStrokePointCount(size_t stroke) const {
    const CPDFArray* points = GetStroke(stroke);
    // Whole pairs only: 5 numbers count as 2 points, although GetStrokes reads the fifth as a
    // third point (x, 0).
    return points ? points->GetCount() / 2 : 0;
}

Point CPDFInkAnnotation::GetPoint(size_t stroke, size_t point) const {
    const CPDFArray* points = GetStroke(stroke);
    if (!points) return {};
    // Point n takes the numbers 2n and 2n + 1, so point 2 is read from elements 4 and 5.
    return {points->GetNumberOr(2 * point), points->GetNumberOr(2 * point + 1)};
}

void CPDFInkAnnotation::SetPoint(size_t stroke, size_t point, Point value) {
    CPDFArray* points = GetStroke(stroke);
    if (!points) return;
    ReplaceNumber(*points, 2 * point, value.x);
    ReplaceNumber(*points, 2 * point + 1, value.y);
    points->MarkModified();
}

void CPDFInkAnnotation::AddStroke(size_t index) {
    // The list is created when missing, so a first stroke has to come from here or from
    // SetStrokes; InsertPoint does nothing without an existing stroke.
    CPDFArray* strokes = GetOrCreateArray("InkList");
    strokes->Insert(index, GetStore().New<CPDFArray>());
}

void CPDFInkAnnotation::InsertPoint(size_t stroke, size_t point, Point value) {
    CPDFArray* points = GetStroke(stroke);
    if (!points) return;
    // Clamped so that the pair lands at the end at the latest: point 5 in a stroke of 4 numbers
    // gives 4, and x and y go to 4 and 5.
    const size_t at = std::min(2 * point, points->GetCount());
    points->Insert(at, GetStore().New<CPDFNumber>(value.x));
    points->Insert(at + 1, GetStore().New<CPDFNumber>(value.y));
}

void CPDFInkAnnotation::RemoveStroke(size_t stroke) {
    CPDFArray* strokes = GetArray("InkList");
    if (!strokes || stroke >= strokes->GetCount()) return;
    strokes->RemoveAt(stroke);
    strokes->MarkModified();
}

void CPDFInkAnnotation::RemovePoint(size_t stroke, size_t point) {
    CPDFArray* points = GetStroke(stroke);
    if (!points) return;
    // Both passes remove at the same index, because taking out x moves y down into its place. The
    // bound is checked again each time, since an odd last number has no y after it.
    for (int i = 0; i < 2; ++i) {
        if (2 * point < points->GetCount()) points->RemoveAt(2 * point);
    }
}

std::vector<std::vector<Point>> CPDFInkAnnotation::GetStrokes() const {
    std::vector<std::vector<Point>> strokes;
    const CPDFArray* list = GetArray("InkList");
    if (!list) return strokes;
    // One budget is shared by all strokes. When it runs out the outer loop still goes on, so later
    // strokes get an empty vector and indexes keep matching /InkList.
    size_t budget = limits::kInkPoints;
    for (size_t stroke = 0; stroke < list->GetCount(); ++stroke) {
        std::vector<Point>& points = strokes.emplace_back();
        const CPDFArray* numbers = list->GetArray(stroke);
        if (!numbers) continue;
        for (size_t i = 0; i < numbers->GetCount() && budget > 0; i += 2, --budget) {
            points.push_back({numbers->GetNumberOr(i), numbers->GetNumberOr(i + 1)});
        }
    }
    return strokes;
}

void CPDFInkAnnotation::ClearStrokes() {
    // The emptied array stays in the dictionary, and SetStrokes fills it again.
    if (CPDFArray* strokes = GetArray("InkList")) strokes->Clear();
}

void CPDFInkAnnotation::SetStrokes(const std::vector<std::vector<Point>>& strokes) {
    ClearStrokes();
    CPDFArray* list = GetOrCreateArray("InkList");
    for (const std::vector<Point>& stroke : strokes) {
        CPDFArray* numbers = list->AddNewArray();
        for (const Point& point : stroke) {
            numbers->AddNumber(point.x);
            numbers->AddNumber(point.y);
        }
    }
}

void CPDFInkAnnotation::Transform(const Matrix& matrix) {
    CPDFAnnotation::Transform(matrix);
    // The points are copied out first, because SetStrokes empties the list before it writes.
    std::vector<std::vector<Point>> strokes = GetStrokes();
    for (std::vector<Point>& stroke : strokes) {
        for (Point& point : stroke)
            point = matrix.Apply(point);
    }
    SetStrokes(strokes);
}

RectDifferences CPDFCaretAnnotation::GetRectDifferences() const {
    const CPDFArray* insets = GetArray("RD");
    if (!insets) return {};
    return {insets->GetNumberOr(0), insets->GetNumberOr(1), insets->GetNumberOr(2), insets->GetNumberOr(3)};
}

void CPDFCaretAnnotation::SetSymbol(int symbol) {
    // The empty name is a placeholder that the lines below overwrite for 0 and 1.
    if (!GetName("Sy")) {
        RemoveKey("Sy");
        SetName("Sy", "");
    }
    if (symbol == 0) SetName("Sy", "None");
    if (symbol == 1) SetName("Sy", "P");
}

void CPDFFileAttachmentAnnotation::GetFileSpec(FileSpec& spec) const {
    if (CPDFObject* file = Get("FS")) spec = ReadFileSpec(file);
}

void CPDFFileAttachmentAnnotation::SetFileSpec(const FileSpec& spec) {
    SetReference("FS", WriteFileSpec(GetStore(), spec));
}

CPDFDictionary* CPDFMovieAnnotation::GetMovieDictionary(bool create) {
    if (CPDFDictionary* movie = GetDictionary("Movie")) return movie;
    return create ? SetNewDictionary("Movie") : nullptr;
}

void CPDFMovieAnnotation::GetFileSpec(FileSpec& spec) const {
    const CPDFDictionary* movie = GetDictionary("Movie");
    if (CPDFObject* file = movie ? movie->Get("F") : nullptr) spec = ReadFileSpec(file);
}

void CPDFMovieAnnotation::SetFileSpec(const FileSpec& spec) {
    // An existing /Movie keeps its other entries, such as /Poster.
    GetMovieDictionary(true)->SetReference("F", WriteFileSpec(GetStore(), spec));
}

// Both early returns come before the first write to the annotation, so without a usable picture it
// keeps its rectangle and gets no /Movie.
void CPDFMovieAnnotation::InitializeNew() {
    const std::unique_ptr<Gdiplus::Bitmap> picture = LoadMoviePoster(GetDocument());
    if (!picture) return;
    auto* poster = GetStore().New<CPDFImage>();
    if (!poster->SetBitmap(*picture)) return;
    GetMovieDictionary(true)->SetReference("Poster", poster);
    double width = picture->GetWidth();
    double height = picture->GetHeight();
    const double resolutionX = picture->GetHorizontalResolution();
    const double resolutionY = picture->GetVerticalResolution();
    // Pixels become points, 72 to the inch: 200 pixels at 96 per inch give 150. With a zero
    // resolution the pixel size is taken as points, which also avoids a division by zero.
    if (resolutionX != 0 && resolutionY != 0) {
        width = width * 72 / resolutionX;
        height = height * 72 / resolutionY;
    }
    AnnotRect rect = GetAnnotRect();
    rect.right = rect.left + width;
    // The top left corner stays put; y grows upwards, so the height is taken off the top.
    rect.bottom = rect.top - height;
    SetAnnotRect(rect);
}

bool CPDFMovieAnnotation::Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* /*page*/, double /*zoom*/,
                               double /*rotation*/, uint32_t /*contentFlags*/) {
    const CPDFDictionary* movie = GetMovieDictionary(false);
    CPDFImage* poster = movie ? As<CPDFImage>(movie->GetStream("Poster")) : nullptr;
    if (!graphics || !poster) return false;
    const std::shared_ptr<const Tools::CBitmapData> pixels = poster->GetPixelSource();
    const std::unique_ptr<Gdiplus::Bitmap> bitmap = pixels ? pixels->CreateBitmap() : nullptr;
    if (!bitmap) return false;
    // A negative height stands the picture upright in page space, where y grows upwards.
    const Gdiplus::RectF target(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(rect.right - rect.left),
                                static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
    graphics->DrawImage(bitmap.get(), target);
    return true;
}

}  // namespace PDF::DOM::Annotations

namespace PDF::DOM::Annotations {
namespace {

// Ties one state code to its /StateModel and /State texts. GetState searches the rows by text,
// SetState by code.
struct StateName {
    uint32_t code;
    std::wstring_view model;
    std::wstring_view state;
};

/// The first state of each model is also what a note of that model without /State is in.
constexpr StateName kStates[] = {
    {1, L"Marked", L"Unmarked"},
    {2, L"Marked", L"Marked"},
    {16, L"MigrationStatus", L"MigrationNone"},
    {32, L"MigrationStatus", L"MigrationPending"},
    {64, L"MigrationStatus", L"MigrationConfirmed"},
    {256, L"Review", L"None"},
    {512, L"Review", L"Accepted"},
    {1024, L"Review", L"Rejected"},
    {2048, L"Review", L"Cancelled"},
    {4096, L"Review", L"Completed"},
};

}  // namespace

uint32_t CPDFTextAnnotation::GetState() const {
    if (!GetString("StateModel")) return 0;
    const std::wstring model = GetText("StateModel");
    // Kept apart from the text, because an empty /State is not a missing one: it matches no row
    // and gives 0.
    const bool hasState = GetString("State") != nullptr;
    const std::wstring state = GetText("State");
    // Marks the first row of the matching model, which serves as the default: Review without
    // /State yields 256. The order of rows within a model therefore matters.
    bool first = true;
    for (const StateName& entry : kStates) {
        if (entry.model != model) continue;
        if (first && !hasState) return entry.code;
        first = false;
        if (hasState && entry.state == state) return entry.code;
    }
    return 0;
}

void CPDFTextAnnotation::SetState(uint32_t state) {
    if (state == 0) {
        RemoveKey("StateModel");
        RemoveKey("State");
        return;
    }
    // The code must equal a row exactly: 514, which is 2 and 512 together, matches none and leaves
    // both keys alone.
    for (const StateName& entry : kStates) {
        if (entry.code != state) continue;
        SetKeyText("StateModel", entry.model);
        SetKeyText("State", entry.state);
        return;
    }
}

CPDFStream& CPDFSoundAnnotation::GetSound() {
    // The raw entry is examined because only a reference that leads to a stream will do; anything
    // else falls through to the new stream below.
    if (auto* reference = As<CPDFIndirect>(GetRaw("Sound"))) {
        if (auto* stream = As<CPDFStream>(Resolve(reference))) return *stream;
    }
    auto* stream = GetStore().New<CPDFStream>();
    SetReference("Sound", stream);
    return *stream;
}

}  // namespace PDF::DOM::Annotations
