#include "dom/annotations/GeneratedAppearance.h"

#include "platform/GdiPlus.h"

// No generator is linked in yet: every call answers that nothing was made, so that callers fail honestly.
namespace PDF::DOM::Annotations {

GeneratedAppearance BuildSubtypeAppearance(CPDFAnnotation& /*annotation*/, CPDFStream& /*stream*/) {
    return {};
}

bool BuildStandardAppearance(CPDFStream& /*stream*/, AnnotationType /*type*/, std::string_view /*icon*/,
                             uint32_t /*color*/, double /*opacity*/) {
    return false;
}

std::unique_ptr<Gdiplus::Bitmap> LoadMoviePoster(CPDFDocument& /*document*/) {
    return nullptr;
}

}  // namespace PDF::DOM::Annotations
