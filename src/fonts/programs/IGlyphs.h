#pragma once

#include "base/Bytes.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace PDF {

class GlyphPath;
struct IPDFFont;
class SfntFont;

enum class GlyphsType { Type1 = 0, CFF = 1, TrueType = 2, Type3 = 3 };

enum class TableKind {
    /// Type 1: code to glyph name (count 0 for the standard encoding). CFF: code, or CID, to glyph
    /// id. TrueType: a cmap subtable.
    Codes = 0,
    /// Glyph id to glyph name.
    GlyphNames = 1,
};

/// A cmap subtable: platform id in the high byte, encoding id in the low byte.
enum class PlatformEncoding : uint16_t {
    None = 0,
    MacRoman = 0x0100,
    WindowsSymbol = 0x0300,
    WindowsUnicode = 0x0301,
};

/// A lookup table of a font program. What a table does not support answers 0 or an empty name.
struct ITable {
    /// The text lives until the table is changed or destroyed.
    virtual std::string_view GetName(uint16_t /*index*/) const { return {}; }
    virtual uint16_t Lookup(uint16_t /*code*/) const { return 0; }
    /// 0 for the tables of a TrueType program.
    virtual uint32_t GetCount() const { return 0; }
    virtual uint16_t GetFirstCode() const { return 0; }

protected:
    ~ITable() = default;
};

/// The glyphs of one font program. Paths and tables belong to the source and live as long as it.
/// GdiplusGlyphs turns a source into GDI+ paths and a GDI+ font.
struct IGlyphs {
    static constexpr int kNoGlyph = -1;

    virtual ~IGlyphs() = default;

    /// The outline in ems with y downwards; null for a glyph that is missing or damaged. `width`
    /// receives the width, in glyph units, of a Type 1 charstring, and 0 for other glyphs.
    virtual const GlyphPath* GetGlyphPath(uint16_t glyph, int* width = nullptr) = 0;
    /// Null when the program has no such table. `subtable` matters to TrueType's code tables only.
    virtual const ITable* GetTable(TableKind kind, PlatformEncoding subtable = PlatformEncoding::None) = 0;
    virtual uint16_t GetGlyphCount() const = 0;
    virtual GlyphsType GetType() const = 0;
    /// A TrueType file whose characters are the codes of `font`; empty when none can be built.
    virtual Bytes BuildSfnt(IPDFFont& font, bool withOS2) = 0;
    /// The first glyph of that name, or kNoGlyph. Indexed.
    virtual int GetGlyphIdByName(std::string_view name) = 0;
};

/// Reads a copy of a font program; null when it cannot be read. Files mislabel their programs, so
/// ask the result for its type: Type 1 and CFF are each tried as the other, and a TrueType or
/// OpenType file is read as what it holds.
std::unique_ptr<IGlyphs> CreateGlyphSource(GlyphsType type, ByteSpan program);

/// A source over a CFF program read in place, with no copy: the data must stay alive and unchanged. Null when it is
/// no CFF program.
std::unique_ptr<IGlyphs> CreateCFFGlyphSourceInPlace(ByteSpan program);
/// A source over the tables of `font`, which must stay alive and unchanged; null without outlines.
std::unique_ptr<IGlyphs> CreateTrueTypeGlyphSource(const SfntFont& font);

}  // namespace PDF
