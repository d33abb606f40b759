#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "fonts/FontDescription.h"
#include "fonts/encodings/FontEncoding.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/IPDFFont.h"
#include "objects/Dictionary.h"

struct IDWriteFontFace;
struct IStream;

namespace Gdiplus {
class Font;
class GraphicsPath;
}  // namespace Gdiplus

namespace PDF {

class CPDFStream;
class CType3Glyphs;
class FontMetricsDC;
class FontWidths;
class GdiplusGlyphs;
struct FontFaces;
struct FontProgram;
struct TextCodes;
struct UsedCharacters;

enum class FontType { Unknown = -1, Type1 = 0, TrueType = 2, Type3 = 3, CIDFontType0 = 5, CIDFontType2 = 6 };

enum class FontFlag : uint32_t {
    None = 0,
    /// Made from a Windows font. Until content is written, text shown with it is UTF-16, low byte first.
    Created = 0x1,
    /// Created, and built at once as a simple Type 1 font.
    CreatedType1 = 0x2,
    UsedCharactersChanged = 0x4,
    SubstituteResolved = 0x10,
    /// The host asked for the font to be embedded.
    EmbedRequested = 0x20,
    /// The remembered answer of IsEmbedded.
    Embedded = 0x40,
    EmbeddingPrepared = 0x80,
    MatchKnown = 0x100,
    /// Created, and built at once as a Type 0 font.
    CreatedType0 = 0x200,
};
MVPDF_FLAGS(FontFlag);

/// In ems. The last three matter to vertical writing only, and are 0 unless the font is Type 0.
struct GlyphMetrics {
    double advance = 0;
    double verticalAdvance = 0;
    double originX = 0;
    double originY = 0;
};

struct GlyphOutline {
    enum class Kind {
        Path = 0,
        /// Draw GetDrawChar with GetGdiplusFont.
        GdiplusFont = 1,
        /// There is no glyph, or it is a Type 3 glyph and has been painted.
        Nothing = 2,
    };

    Kind kind = Kind::Nothing;
    /// In ems with y downwards, filled by the winding rule. Belongs to the font.
    const Gdiplus::GraphicsPath* path = nullptr;
};

/// The renderer's share in drawing a Type 3 glyph.
struct IType3Painter {
    /// Draws `procedure` as a form. `toGlyphSpace` maps it to ems with y downwards, the space of outlines.
    /// `resources` are the procedure's, else the font's, else null: then those of the text apply.
    virtual void PaintGlyph(CPDFStream& procedure, CPDFDictionary* resources, const Matrix& toGlyphSpace) = 0;

protected:
    ~IType3Painter() = default;
};

/// A font dictionary. Its widths, its encoding, its program and its Windows faces are each read when first needed,
/// so that extracting text reads no font program unless the glyph names are in it, and never calls GDI+.
class CPDFFont final : public CPDFDictionary, public IPDFFont {
public:
    static constexpr ClassCode kClassCode = ClassCode::Font;

    explicit CPDFFont(ObjectStore& store);
    ~CPDFFont() override;

    static CPDFFont* CreateStandardType1Font(CPDFDocument& document, std::string_view baseFont);

    ClassCode GetClassCode() const override { return kClassCode; }
    /// For PDF/A, with the widths of the program that is written and without an encoding that contradicts it.
    void Write(Output& output, uint32_t number, uint32_t generation) override;
    /// A created font becomes the target's font of the same LOGFONTW.
    CPDFObject* Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map) override;

    FontFlag GetFlags() const { return m_flags; }
    void SetFlags(FontFlag flags, bool on) { SetFlag(m_flags, flags, on); }
    bool IsCreated() const { return Has(m_flags, FontFlag::Created); }

    // What the dictionary says (FontDictionary.cpp)

    FontType GetFontType();
    bool IsType0();
    /// Whether it is a simple font named as one of the 14 standard fonts.
    bool IsStandardFont();
    /// 0 for horizontal writing, 1 for vertical.
    int GetWritingMode();
    /// The first of /DescendantFonts, or null.
    CPDFDictionary* GetDescendantFont();
    /// Of the descendant, for a Type 0 font.
    CPDFDictionary* GetFontDescriptor(bool create = false);
    DescriptorFlag GetDescriptorFlags();
    /// Whether the widths that the dictionary lists differ too much for a font of fixed pitch.
    bool HasVaryingWidths();
    CPDFDictionary* GetCIDSystemInfo();
    CIDOrdering GetOrdering();
    bool GetPanose(Panose& panose, uint16_t& familyClass);
    FontDescription GetFontDescription(bool withNames);
    std::string GetBaseFontName();
    /// The base font name without a subset tag.
    std::wstring GetFaceName();
    bool HasSubsetTag();
    CPDFStream* GetFontFileStream(std::string_view key);
    /// With `strict`, a program that the engine supplied does not count.
    bool HasFontFileStream(std::string_view key, bool strict);
    bool HasFontProgram(FontType type, bool strict);

    // Codes, text and widths (FontText.cpp)

    /// Valid until the font is made anew.
    IPDFFontEncoding& GetEncoding();
    GlyphMetrics GetGlyphMetrics(CharCode code);
    /// In ems, without any spacing.
    double GetTextWidth(std::string_view codes);
    double GetUnicodeTextWidth(std::wstring_view text);
    /// One UTF-16 unit for each code; kNoUnicode where a code has none.
    std::wstring DecodeText(std::string_view codes);
    /// The codes as they are written to a file; 0 for a character that has none.
    std::string EncodeText(std::wstring_view text);
    /// The operand of a text operator that shows `text`.
    std::string MakeTextString(std::wstring_view text);
    bool CanEncode(std::wstring_view text);
    bool CanEncodeAll(std::span<const std::wstring> texts);
    /// The two bytes that show a character in a Type 0 font.
    std::optional<CharCode> FindCodeForChar(wchar_t character);
    /// For what holds codes in two bytes: the pair, first byte lowest, that stands for a code of a Type 0 font
    /// whose bytes are more than two or fewer than its CMap asks for. The pair is one that no code of the font is
    /// read from, the same for the same code; none once every such pair stands for a code.
    std::optional<uint16_t> GetStandInOfCode(std::string_view bytes);
    /// The bytes of the code that `pair` stands for; empty when it stands for none.
    std::string_view GetCodeOfStandIn(uint16_t pair);

    // Characters in use with a created font (FontText.cpp)

    /// Records characters that count as used at every save, whatever the content shows.
    void AddUsedRange(uint16_t first, uint16_t last);
    /// Forgets every used character that is not in such a range.
    void RebuildUsedCharacters();
    /// Marks the characters of a text operand. Does nothing unless the font is created.
    void MarkUsed(std::string_view codes);
    /// The glyphs of codes that stand for no character; they take precedence over the Windows font's cmap.
    std::map<uint16_t, uint16_t>& GetGlyphCodeMap() { return m_glyphCodeMap; }

    // Glyphs (FontGlyphs.cpp)

    /// Reads the font's program, or that of a substitute. Only drawing needs it.
    bool Load() { return GetGlyphSource() != nullptr; }
    IGlyphs* GetGlyphSource();
    /// Whether it has a readable program, embedded or installed as Type 1, and so needs no Windows font.
    bool HasOwnGlyphs();
    /// The tables behind the glyph source, when that is a Windows font; else null.
    const SfntFont* GetSystemProgram();
    /// Null unless the font is Type 3.
    CType3Glyphs* GetType3Glyphs();
    /// kStyleBold and kStyleItalic, where the substitute lacks a style that the renderer must imitate.
    int GetSyntheticStyle();
    /// The outline in ems with y downwards, or null. Makes no GDI+ call.
    const GlyphPath* GetGlyphPath(CharCode code);
    /// Unless `outlinesOnly`, a GDI+ font is preferred to a path. A Type 3 glyph goes to `painter`, if there is one.
    GlyphOutline GetGlyphOutline(CharCode code, bool outlinesOnly = true, IType3Painter* painter = nullptr);
    /// The program as a TrueType file. False when there is none or the stream fails.
    bool WriteSfntProgram(IStream& stream);

    // The Windows font that shows this one (FontSubstitute.cpp, FontFaces.cpp)

    void ResolveSystemFont();
    const tagLOGFONTW* GetLogFontPtr();
    /// Unlike GetLogFontPtr, this leaves the choice open for SetSubstituteFont.
    void GetLogFont(tagLOGFONTW& logFont);
    void SetSubstituteFont(const tagLOGFONTW& logFont);
    /// From 0 to 1.
    double GetSubstituteMatch();
    bool DrawsWithSystemFont();
    Gdiplus::Font* GetGdiplusFont();
    /// Borrowed; null when DirectWrite is missing or refuses the font.
    IDWriteFontFace* GetDWriteFontFace();
    /// The character that shows `code` in those two, or kNoUnicode.
    uint16_t GetDrawChar(CharCode code);

    bool IsMultiByte() override;
    uint16_t CodeToGID(uint16_t code) override;
    std::wstring GetUniqueName() override;
    bool GetDocumentFlag(bool any) override;
    int GetStyle() override;

    // Creation and embedding (embedding/)

    /// Makes this a created font. One with PostScript outlines gets its dictionary now, any other at each save.
    void SetLogFont(const tagLOGFONTW& logFont);
    /// Replaces the dictionary by that of a Windows font. A TrueType font gets WinAnsiEncoding and no program.
    void BuildFromLogFont(const tagLOGFONTW& logFont);
    /// Replaces the dictionary by a simple font of a PFA or PFB file. False, with nothing changed, for any other file.
    bool BuildType1Font(ByteSpan file, const FontMetricsDC& windowsFont);
    /// Makes `font` a Type 0 font of the whole `program`. Its codes are UTF-16 units; `glyphCodes` overrides the cmap.
    static void CreateType0Font(const SfntFont& program, const std::map<uint16_t, uint16_t>& glyphCodes,
                                CPDFFont& font);
    /// Null removes the entry.
    void SetFontFileStream(std::string_view key, CPDFStream* stream);
    /// Whether a loaded font came with a program, or a created one needs two-byte codes and so a program.
    bool IsEmbedded();
    /// Whether the program is written: `atSave` under the document's policy, else going by the host's request alone.
    bool ShouldEmbed(bool atSave);
    /// Gives a loaded font that lacks a program a standard or installed one, if a save would write it.
    void PrepareEmbeddingState();
    /// Completes the dictionary once the used characters are marked. Throws DataError, with the dictionary as it
    /// was, when a created font must be embedded and cannot be.
    void PrepareForSave();
    /// Names the program of a loaded font that has none. False for a file that is unreadable or of the wrong kind.
    bool EmbedFontFile(const std::wstring& path);

private:
    void FinishSimpleTrueTypeFont();
    void FinishType0Font();
    bool IsEmbeddingWanted(bool atSave);
    void CreateMissingProgram(FontType type);
    /// Gives the descriptor of a font without any program the name and flags by which readers choose a substitute.
    void CompleteDescriptor();
    void EmbedStandardType1Program();
    void EmbedSystemTrueTypeProgram();
    void AddCharSet();
    void AddCIDSet();

    CPDFObject* NewCopy(ObjectStore& target) override;
    /// The widths of codes 0 to 255 where PDF/A needs other ones than the dictionary has; else empty.
    std::vector<double> GetPdfAWidths();

    /// Forgets everything read from the dictionary or the program, for when either is replaced.
    void Unload();
    /// Turns the font into one created from `logFont`, and unloads it.
    void BecomeCreated(const tagLOGFONTW& logFont);

    FontWidths& GetWidths();
    TextCodes& GetTextCodes();
    UsedCharacters& GetUsedCharacters();
    /// The first has not looked for a substitute yet.
    FontProgram& GetOwnProgram();
    FontProgram& GetProgram();
    /// The font must have a glyph source.
    GdiplusGlyphs& GetGdiplusGlyphs();
    FontFaces& GetFaces();
    std::unique_ptr<Gdiplus::Font> CreateSystemGdiplusFont();
    bool CanShowWithTwoBytes(wchar_t character);
    bool CanShowWithOneByte(wchar_t character);

    std::unique_ptr<IGlyphs> ReadDescriptorProgram();
    /// For a Type 1 font without a program: the standard one, else an installed file of that name; empty for none.
    Bytes ReadMissingType1Program();
    /// The tables of the file that the host named for this font, else of its substitute. Never null.
    std::shared_ptr<const SfntFont> ReadSubstituteProgram();
    double FindSubstitute(tagLOGFONTW& logFont);
    tagLOGFONTW& GetStoredLogFont();

    FontFlag m_flags = FontFlag::None;
    double m_substituteMatch = 0;
    std::optional<int> m_writingMode;
    std::map<uint16_t, uint16_t> m_glyphCodeMap;
    std::unique_ptr<tagLOGFONTW> m_logFont;
    std::unique_ptr<UsedCharacters> m_used;
    std::unique_ptr<FontWidths> m_widths;
    std::unique_ptr<TextCodes> m_textCodes;
    std::unique_ptr<FontProgram> m_program;
    std::unique_ptr<IPDFFontEncoding> m_encoding;
    std::unique_ptr<FontFaces> m_faces;
};

/// Empty when the file cannot be read.
Bytes ReadFontFile(const std::wstring& path);

/// Whether `name` begins with six capital letters and "+".
bool HasSubsetTagPrefix(std::string_view name);
std::string_view WithoutSubsetTag(std::string_view name);

}  // namespace PDF
