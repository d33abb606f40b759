/*
 * Picks the reader for a font program by trying candidates until one accepts the data, since the
 * declared type is only a hint.
 */
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/postscript/CFFGlyphs.h"
#include "fonts/programs/postscript/Type1Glyphs.h"
#include "fonts/programs/sfnt/TrueTypeGlyphs.h"

namespace PDF {
namespace {

template <class Source>
std::unique_ptr<IGlyphs> TryReading(ByteSpan program) {
    auto source = std::make_unique<Source>();
    // A reader whose Init fails is destroyed here, so each attempt starts with a new object.
    return source->Init(program) ? std::move(source) : nullptr;
}

std::unique_ptr<IGlyphs> TryReadingSfnt(ByteSpan program) {
    // The CFF table goes first, so an OpenType file with CFF outlines yields a CFF source and not
    // a TrueType one.
    if (auto source = TryReading<CCFFGlyphs>(FindTableInImage(program, SfntTag::CFF))) return source;
    return TryReading<CTrueTypeGlyphs>(program);
}

}  // namespace

std::unique_ptr<IGlyphs> CreateGlyphSource(GlyphsType type, ByteSpan program) {
    if (type == GlyphsType::TrueType) return TryReadingSfnt(program);
    // Type 3 ends here with null.
    if (type != GlyphsType::Type1 && type != GlyphsType::CFF) return nullptr;
    // A CFF program is known by its first byte, which no Type 1 program shares.
    if (auto source = TryReading<CCFFGlyphs>(program)) return source;
    if (auto source = TryReading<CType1Glyphs>(program)) return source;
    return TryReadingSfnt(program);
}

std::unique_ptr<IGlyphs> CreateCFFGlyphSourceInPlace(ByteSpan program) {
    auto source = std::make_unique<CCFFGlyphs>();
    return source->InitInPlace(program) ? std::move(source) : nullptr;
}

std::unique_ptr<IGlyphs> CreateTrueTypeGlyphSource(const SfntFont& font) {
    auto source = std::make_unique<CTrueTypeGlyphs>();
    return source->InitFromSfnt(font) ? std::move(source) : nullptr;
}

}  // namespace PDF
