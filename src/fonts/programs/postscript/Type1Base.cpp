/*
 * Connects charstring glyphs to the common glyph interface: it runs the interpreter for one glyph,
 * scales the result to ems, and packs the outlines into sfnt tables. Derived classes supply the
 * charstrings, the code table and the font matrix.
 */
#include "fonts/programs/postscript/Type1Base.h"

#include "base/Checked.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SynthesisedTables.h"

namespace PDF {

std::optional<Matrix> ToFontMatrix(std::span<const double> numbers) {
    if (numbers.size() < 6) return std::nullopt;
    const Matrix matrix{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
    // A zero determinant would map the outline onto a line or a point.
    return matrix.Determinant() != 0 ? std::optional(matrix) : std::nullopt;
}

const ITable* CType1Base::GetTable(TableKind kind, PlatformEncoding) {
    return kind == TableKind::Codes ? &GetCodeTable() : &m_glyphNames;
}

std::optional<CGlyphs::Glyph> CType1Base::DrawGlyph(uint16_t glyph, WorkBudget& budget) {
    Glyph drawn;
    CharstringInterpreter interpreter(*this, drawn.path, budget);
    if (!interpreter.Run(glyph)) return std::nullopt;
    drawn.path.Transform(GetFontMatrix(glyph));
    // The font matrix is applied to the path alone; the width stays in the units of the
    // charstring.
    drawn.width = SaturatedRound<int>(interpreter.GetWidth());
    return drawn;
}

SfntFont CType1Base::CreateOutlineTables() {
    GlyfTables tables = CreateGlyfTables(*this);
    SfntFont font;
    font.AddTable(std::move(tables.glyf));
    font.AddTable(std::move(tables.loca));
    font.AddTable(std::move(tables.head));
    // The moves above empty only glyf, loca and head, so the maxima and side bearings can still be
    // read.
    font.AddTable(CreateMaxpTable(GetGlyphCount(), tables.maxPoints, tables.maxContours));
    font.AddTable(CreateHheaTable());
    font.AddTable(CreateHmtxTable(tables.leftSideBearings));
    return font;
}

}  // namespace PDF
