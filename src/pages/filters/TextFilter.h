#pragma once

#include <cstdint>
#include <string>

#include "base/Flags.h"
#include "base/MatrixInverter.h"
#include "base/NestingGuard.h"
#include "content/TextObject.h"
#include "pages/filters/CodeTextCache.h"
#include "pages/filters/ContentFilter.h"

namespace PDF::Content {
class OpContentStream;
}

namespace PDF::DOM::Tools {

/// What follows a run of text.
enum class TextBreak : uint32_t {
    None = 0,
    /// T*, ' or " came before the next text.
    LineOperator = 0x1,
    /// The next text starts a word's space or more away, or further back than that.
    Word = 0x4,
    /// The next text lies on another line.
    Line = 0x8,
};
MVPDF_FLAGS(TextBreak);

class IPDFEnumTextCallback {
public:
    /// `text` points into the decoded text of the operator, for the length of the call, and is null when the run is
    /// empty. `quad`, in the drawable's user space, is given when geometry was asked for. False ends the enumeration.
    virtual bool OnText(const wchar_t* text, size_t length, const Content::Quad* quad, TextBreak breaks) = 0;

protected:
    ~IPDFEnumTextCallback() = default;
};

/// How CPDFEnumTextFilter::Replace ended.
enum class ReplaceStatus { Replaced = 0, CannotEncode = 1, NotFound = 2 };

/// Reports the text of a drawable, and of the forms that it paints, in runs; or replaces a range of its glyphs.
///
/// Glyphs are counted in content order over the drawable and its forms. A form is entered where it is painted,
/// under its /Matrix; a form that paints itself, or lies deeper than the form limit, is left out.
class CPDFEnumTextFilter final : private IFilter {
public:
    static constexpr uint32_t kNoLimit = UINT32_MAX;

    /// The walk starts in `parent`, or in the initial state.
    CPDFEnumTextFilter(IPDFDrawable& drawable, const DrawingState* parent);

    /// Reports the glyphs from `first` up to `end` in runs: one for each glyph unless `merge` is set, in which case
    /// a run lasts to the end of its text operator or to a break. Returns the number of glyphs counted.
    uint32_t Enumerate(IPDFEnumTextCallback& callback, uint32_t first, uint32_t end, bool geometry, bool merge);
    /// Makes the glyphs from `first` up to `end` show `text`. They must lie in one text operator.
    ReplaceStatus Replace(uint32_t first, uint32_t end, std::wstring_view text);

private:
    struct Gap {
        double along = 0;
        double across = 0;
    };

    /// False when the walk was ended.
    bool Walk(IPDFDrawable& drawable, const DrawingState* parent);
    FilterDecision Visit(Content::IOperator& op) override;
    FilterDecision VisitBox(const GlyphBox& glyph) override;
    FilterDecision EnterForm(std::string_view name);
    bool StartText(Content::IOperator& op);
    /// Empties the text of the operator; when replacing, decodes it whole.
    void ResetText(const Content::IOperator& op);
    // The steps declared inline run for each glyph and are defined in the filter's own file, beside their callers.
    /// Adds the text of the glyph being visited, and tells whether it holds a character.
    inline void DecodeGlyph(CharCode code);
    FilterDecision ReplaceAt();
    inline void CountGlyph(const GlyphBox& glyph);
    inline Gap MeasureGap();
    inline TextBreak GetBreaks(const Gap& gap) const;
    /// Reports the pending run. False when the callback ended the enumeration.
    inline bool Flush(bool last);
    Content::Quad MapGlyph(const GlyphBox& glyph);

    IPDFDrawable& m_root;
    const DrawingState* m_rootState;
    CPDFFilter* m_walk = nullptr;
    Content::OpContentStream* m_stream = nullptr;
    NestingStack m_forms;
    /// The drawables walked so far, forms counted each time they are painted.
    size_t m_walked = 0;

    IPDFEnumTextCallback* m_callback = nullptr;
    uint32_t m_first = 0;
    uint32_t m_end = kNoLimit;
    uint32_t m_counter = 0;
    bool m_geometry = false;
    bool m_merge = false;

    bool m_replace = false;
    std::wstring_view m_replacement;
    ReplaceStatus m_status = ReplaceStatus::NotFound;

    /// The callback ended the enumeration.
    bool m_stopped = false;
    bool m_lineOperator = false;
    bool m_newOperator = false;
    bool m_pending = false;
    bool m_vertical = false;
    /// The size of the current operator's glyphs, along the line: the font size, and the horizontal scaling unless
    /// the font writes top to bottom. Neither changes within an operator.
    double m_operatorGlyphSize = 0;
    /// From the end of the last glyph counted that showed a character to the drawable's user space, and that
    /// glyph's size. Glyphs that show none are passed over, as space between the text around them, unless no
    /// glyph before them showed one.
    std::optional<Matrix> m_glyphEnd;
    /// The glyph ends of a line share all but their translation.
    MatrixInverter m_glyphEndInverter;
    double m_glyphSize = 0;
    bool m_endShowsCharacter = false;
    /// Whether the text of the glyph being visited holds a character: a glyph that stands for none shows the reader
    /// only space.
    bool m_glyphShowsCharacter = false;
    Content::IOperator* m_operator = nullptr;
    /// Of the current operator's font, while its glyphs' text is gathered; null when replacing.
    IPDFFontEncoding* m_encoding = nullptr;
    CodeTextCache m_codeTexts;
    /// The text of the operator's glyphs so far; when replacing, the operator's whole text.
    std::wstring m_text;
    /// Where the text of the pending run starts in m_text: the run's text lasts to the end.
    size_t m_runText = 0;
    /// The glyphs of the operator passed over before the first one asked for.
    size_t m_skipped = 0;
    Content::Quad m_run;
    Point m_direction{1, 0};
    /// From text space to the drawable's user space at the glyph or the operator being visited.
    Matrix m_toUser;
};

}  // namespace PDF::DOM::Tools
