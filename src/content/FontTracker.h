#pragma once

#include <string>

#include "content/StateStack.h"
#include "content/syntax/OpWriter.h"

namespace PDF {
class CPDFDictionary;
class CPDFFont;
}  // namespace PDF

namespace PDF::Content {

/// Knows the current font of a walk over operators, and with it how their text is stored.
class FontTracker final : public ITextEncoder {
public:
    /// `resources` may be null.
    explicit FontTracker(const CPDFDictionary* resources);

    /// Takes note of q, Q, Tf and gs.
    void Follow(const IOperator& op) override;
    /// The UTF-16 text of a created font becomes its codes; other text stays.
    std::string_view Encode(std::string_view bytes) override;
    /// Null when none is selected, or its name leads to no font.
    CPDFFont* GetFont() const { return *m_font; }

private:
    const CPDFDictionary* m_extGStates;
    const CPDFDictionary* m_fonts;
    StateStack<CPDFFont*> m_font;
    std::string m_codes;
};

}  // namespace PDF::Content
