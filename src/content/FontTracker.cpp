/*
 * Follows the current font through a walk over operators and uses it to turn text into that font's
 * codes. Follow updates the font and Encode reads it, so an operator must be followed before the
 * text after it is encoded.
 */
#include "content/FontTracker.h"

#include "content/TextObject.h"
#include "fonts/Font.h"
#include "objects/Array.h"

namespace PDF::Content {

FontTracker::FontTracker(const CPDFDictionary* resources)
    : m_extGStates(resources ? resources->GetDictionary("ExtGState") : nullptr),
      m_fonts(resources ? resources->GetDictionary("Font") : nullptr) {}

void FontTracker::Follow(const IOperator& op) {
    m_font.Follow(op);
    if (const auto* selector = op.As<Op::Tf>()) {
        *m_font = m_fonts ? m_fonts->GetAs<CPDFFont>(selector->name) : nullptr;
    } else if (const auto* parameters = op.As<Op::gs>(); parameters && m_extGStates) {
        // A state without a usable Font array leaves the current font alone, while a Tf with an
        // unknown name clears it.
        const CPDFDictionary* state = m_extGStates->GetDictionary(parameters->name);
        const CPDFArray* fontAndSize = state ? state->GetArray("Font") : nullptr;
        if (CPDFFont* font = fontAndSize ? fontAndSize->GetAs<CPDFFont>(0) : nullptr) *m_font = font;
    }
}

std::string_view FontTracker::Encode(std::string_view bytes) {
    if (!*m_font || !(*m_font)->IsCreated()) return bytes;
    // The returned view points into m_codes, so it lasts only until the next call that encodes.
    m_codes = (*m_font)->EncodeText(TextFromUnits(bytes));
    return m_codes;
}

}  // namespace PDF::Content
