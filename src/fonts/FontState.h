#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "fonts/encodings/BaseEncodings.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/windows/GdiplusGlyphs.h"
#include "platform/GdiPlus.h"

struct IDWriteFontFace;

// The parts of a CPDFFont that are made on first use.
namespace PDF {

/// The way back from characters to the codes of a font read from a file.
struct TextCodes {
    /// A simple font's characters by code.
    std::optional<UnicodeTable> table;
    /// A Type 0 font's two-byte codes by character.
    std::optional<std::unordered_map<uint16_t, uint16_t>> codes;
    /// The codes that stand-ins of two bytes stand for, by stand-in, and the other way; the next pair to try.
    std::unordered_map<uint16_t, std::string> longCodes;
    std::unordered_map<std::string, uint16_t> standIns;
    uint32_t nextPair = 0;
};

struct FontProgram {
    /// The tables that `glyphs` reads, when it is a Windows font.
    std::shared_ptr<const SfntFont> system;
    std::unique_ptr<IGlyphs> glyphs;
    int syntheticStyle = 0;
};

struct FontFaces {
    std::optional<GdiplusGlyphs> gdiplusGlyphs;
    std::optional<std::unique_ptr<Gdiplus::Font>> systemFont;
    /// Belongs to the document's CD2DProvider.
    std::optional<IDWriteFontFace*> directWriteFace;
};

}  // namespace PDF
