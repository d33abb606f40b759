/*
 * Fills an annotation's appearance stream by picking a generator for its subtype and running it
 * over the stream; for text markup the result also carries the bound of the marks. Two further
 * functions work from the document's template pack: one builds a standard appearance for a type
 * and icon name, the other tells whether the pack has such an icon. The last turns the pack's
 * movie poster into a GDI+ bitmap, passing its memory from owner to owner on the way.
 */
#include <cstring>
#include "dom/annotations/FreeText.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "dom/annotations/Subtypes.h"

#include "dom/tools/CanvasAppearances.h"
#include "dom/tools/FreeTextAppearance.h"
#include "dom/tools/GeometryAppearance.h"
#include "dom/tools/MarkupAppearance.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "objects/Objects.h"
#include "objects/filters/PngCheck.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

// The generators behind the annotation classes' appearance updates, chosen by subtype.
namespace PDF::DOM::Annotations {
namespace {

using namespace Tools;

// The cast is unchecked: the caller must have matched the annotation's type to Class first, as the
// switch in BuildSubtypeAppearance does.
template <class Class>
const Class& AsClass(const CPDFAnnotation& annotation) {
    return static_cast<const Class&>(annotation);
}

GeneratedAppearance Drawn(CAppearance&& generator, CPDFStream& stream) {
    generator.Build(&stream, nullptr);
    return {true, std::nullopt};
}

// Unlike Drawn, this also returns the generator's mark bound, read once Build has run.
template <class Generator>
GeneratedAppearance DrawTextMarkup(const CPDFAnnotation& annotation, CPDFStream& stream) {
    Generator generator(annotation);
    generator.Build(&stream, nullptr);
    return {true, generator.GetMarkBound()};
}

}  // namespace

GeneratedAppearance BuildSubtypeAppearance(CPDFAnnotation& annotation, CPDFStream& stream) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::Line: return Drawn(CLineAppearance(AsClass<CPDFLineAnnotation>(annotation)), stream);
        case AnnotationType::Square:
        case AnnotationType::Circle:
            return Drawn(CSquareCircleAppearance(AsClass<CPDFGeometryAnnotation>(annotation),
                                                 annotation.IsType(AnnotationType::Square)),
                         stream);
        case AnnotationType::Polygon:
        case AnnotationType::PolyLine:
            return Drawn(CPolygonPolyLineAppearance(AsClass<CPDFPolygonPolyLineAnnotation>(annotation)), stream);
        case AnnotationType::Ink: return Drawn(CInkAppearance(&AsClass<CPDFInkAnnotation>(annotation)), stream);
        case AnnotationType::Highlight: return DrawTextMarkup<CHighlightAppearance>(annotation, stream);
        case AnnotationType::Underline: return DrawTextMarkup<CUnderlineAppearance>(annotation, stream);
        case AnnotationType::StrikeOut: return DrawTextMarkup<CStrikeOutAppearance>(annotation, stream);
        case AnnotationType::Squiggly: return DrawTextMarkup<CSquigglyAppearance>(annotation, stream);
        case AnnotationType::FreeText:
            return Drawn(CFreeTextAppearance(AsClass<CPDFFreeTextAnnotation>(annotation)), stream);
        case AnnotationType::Caret: return Drawn(CCaretAppearance(AsClass<CPDFCaretAnnotation>(annotation)), stream);
        // Other subtypes leave the stream untouched and get a default-initialised result.
        default: return {};
    }
}

bool BuildStandardAppearance(CPDFStream& stream, AnnotationType type, std::string_view icon, uint32_t color,
                             double opacity) {
    CStandardAnnotationAppearance generator(ToMask(type), std::string(icon), color, opacity);
    generator.Build(&stream, nullptr);
    // The subtype generators above are reported as drawn without asking; this one is asked after
    // Build.
    return generator.IsBuilt();
}

// Asking can add to the document: the lookup parses the icon into it on first use. The key colour
// is dropped, as only the presence of the icon matters.
bool HasStandardAppearance(CPDFDocument& document, AnnotationType type, std::string_view icon) {
    uint32_t keyColor = 0;
    return GetStandardTemplates(document).GetTemplate(icon, document, ToMask(type), keyColor) != nullptr;
}

std::unique_ptr<Gdiplus::Bitmap> LoadMoviePoster(CPDFDocument& document) {
    const std::optional<Bytes> bytes = GetStandardTemplates(document).ReadNamedStream("Movie", "Poster");
    // An empty entry stops here, since a movable block of zero bytes would have no memory to lock.
    if (!bytes || bytes->empty()) return nullptr;
    Win::UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes->size()));
    if (!memory || IsDamagedPng(*bytes)) return nullptr;
    void* locked = GlobalLock(memory.Get());
    if (!locked) return nullptr;
    std::memcpy(locked, bytes->data(), bytes->size());
    GlobalUnlock(memory.Get());
    Win::ComPtr<IStream> stream;
    // TRUE makes the stream free the block on its last release. Until this call succeeds, `memory`
    // owns the block and frees it on the early returns.
    if (FAILED(CreateStreamOnHGlobal(memory.Get(), TRUE, stream.Put()))) return nullptr;
    // Ownership has passed to the stream, so the handle is let go here; otherwise the block would
    // be freed twice.
    static_cast<void>(memory.Detach());
    auto poster = std::make_unique<Gdiplus::Bitmap>(stream.Get());
    if (poster->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return poster;
}

}  // namespace PDF::DOM::Annotations
