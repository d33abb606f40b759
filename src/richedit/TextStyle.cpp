/*
 * Gives a text style its font behaviour. A style draws on one of three sources: the page's font in
 * m_engineFont, else the stream in m_stream, else the Windows font in m_logFont. Questions about
 * codes, widths and outlines branch in that order, so a stored code has meaning only together with
 * the source in force. Setters that replace the font record undo first and then work inside
 * ChangeFont, which reads the users' characters as text under the old font and recodes them under
 * the new one. Data derived from the font is built on demand and dropped by MarkFontDataStale.
 */
#include "richedit/TextStyle.h"
#include "richedit/ImportCache.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "document/Document.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/windows/GdiplusGlyphs.h"
#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"
#include "platform/GdiPlus.h"
#include "render/GraphicsState.h"
#include "render/RenderStream.h"
#include "richedit/Brush.h"
#include "richedit/DrawState.h"
#include "richedit/FontStream.h"
#include "richedit/PathDrawing.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

constexpr double kDefaultSize = 10;
// Line height that goes with a size unless a leading is set: size 10 gives 12.
constexpr double kLeadingPerSize = 1.2;
constexpr LONG kNormalWeight = 400;
// Reported by GetWeight for a font whose bold is simulated. It has to stay above kBoldFrom, or
// such a font would lose its bold flag.
constexpr LONG kBoldWeight = 700;
/// Heavier than this counts as bold.
constexpr int32_t kBoldFrom = 699;
constexpr BYTE kDefaultCharset = DEFAULT_CHARSET;
constexpr wchar_t kDefaultFace[] = L"Arial";
/// How far a simulated italic leans, and how wide the outline of a simulated bold is, per em.
constexpr double kSyntheticSlant = -0.3;
constexpr double kSyntheticBoldWidth = 0.02;

LOGFONTW DefaultLogFont() {
    // Zeroed as a whole because SameLogFont compares raw bytes: leftovers behind the face name
    // would make two default fonts differ.
    LOGFONTW logFont{};
    logFont.lfCharSet = kDefaultCharset;
    logFont.lfWeight = kNormalWeight;
    PDF::SetFaceName(logFont, kDefaultFace);
    return logFont;
}

bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b) {
    // LOGFONTW has no padding, but the 32 characters of the face name count in full, including
    // those behind the terminator.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The bytes of a stored code in the order that the content holds them.
std::string CodeBytes(uint16_t code, bool twoBytes) {
    // The low byte of a stored code is the first byte in the content: 0x4101 is written as 01 41.
    // CharToCode packs codes the same way, so the two must change together.
    std::string bytes(1, static_cast<char>(code & 0xFF));
    if (twoBytes) bytes.push_back(static_cast<char>(code >> 8));
    return bytes;
}

/// The glyph of each character that the names of a Type 1 program's glyphs stand for; the first glyph of a name wins.
std::map<uint16_t, uint16_t> GlyphsOfCharacters(PDF::IGlyphs& program) {
    std::map<uint16_t, uint16_t> glyphs;
    const PDF::ITable* names = program.GetTable(PDF::TableKind::GlyphNames);
    // A program without glyph names gives an empty map, and SystemGlyphOf then finds no glyph for
    // any character.
    if (!names) return glyphs;
    for (uint16_t glyph = 0; glyph < program.GetGlyphCount(); ++glyph) {
        // A name that yields 0 stands for no character and is left out, so 0 is never a key.
        if (const uint16_t character = PDF::GlyphNameToUnicode(names->GetName(glyph)); character != 0)
            glyphs.try_emplace(character, glyph);
    }
    return glyphs;
}

CFontStream* AsFontStream(IFontStream* stream) {
    return static_cast<CFontStream*>(stream);
}

/// Draws the procedure of a Type 3 glyph where the glyph's outline would go, in the colour of the text.
class Type3Painter final : public PDF::IType3Painter {
public:
    Type3Painter(Gdiplus::Graphics& graphics, const PDF::Matrix& glyph, uint32_t color)
        : m_graphics(graphics), m_glyph(glyph), m_color(color) {}

    void PaintGlyph(PDF::CPDFStream& procedure, PDF::CPDFDictionary* resources,
                    const PDF::Matrix& toGlyphSpace) override {
        const Win::SavedGraphicsState saved(m_graphics);
        // The procedure's own matrix acts first, then the placement of the glyph. Prepending lets
        // both act before the transform already on the graphics, so the page's scale and position
        // still apply on top.
        const Gdiplus::Matrix transform = Win::ToGdiPlus(toGlyphSpace * m_glyph);
        m_graphics.MultiplyTransform(&transform, Gdiplus::MatrixOrderPrepend);
        PDF::Content::EMFGraphicsState state;
        // Filling and stroking both start in the text's colour, so a procedure that sets no colour
        // of its own paints like the rest of the text.
        state.fillColor = m_color;
        state.strokeColor = m_color;
        PDF::Content::RenderContext context;
        PDF::Content::RenderStream(m_graphics, procedure, resources, &state, PDF::Content::RenderOption::None, context,
                                   false);
    }

private:
    Gdiplus::Graphics& m_graphics;
    PDF::Matrix m_glyph;
    uint32_t m_color;
};

}  // namespace

CTextStyle* AsEditorStyle(PDF::Text::CTextStyle* style) {
    return dynamic_cast<CTextStyle*>(style);
}

CTextStyle* AsEditorStyle(ITextStyle* style) {
    auto* editor = dynamic_cast<CTextStyle*>(style);
    // The cast gives null for a null pointer as well as for a foreign style, so both raise the
    // same exception.
    if (!editor) throw IExceptionBadHandle();
    return editor;
}

CTextStyle::CTextStyle() : m_logFont(DefaultLogFont()) {
    faceName = kDefaultFace;
    size = kDefaultSize;
    lineHeight = kDefaultSize * kLeadingPerSize;
    // Text of a new style is filled in the colour that the layout shows it in: without a brush it would be
    // written as invisible text.
    m_brush.Reset(MakeOrRaise([] { return static_cast<IBrush*>(new CSolidBrush()); }));
    // IsModifiedDeep also asks the brush. Without this reset, a flag left on the default brush
    // would make an untouched new style count as modified.
    AsBaseObjectEx(m_brush.Get())->SetModified(false);
}

CTextStyle::CTextStyle(PDF::CPDFFont* font, const GraphicsStateRecord& record)
    : m_engineFont(font), m_logFont(DefaultLogFont()), m_record(record) {
    // Pen and brush stay unset here, unlike in the default constructor, and so does m_logFont's
    // face beyond its default: the page's font answers for the style until Detach or SetLogFont
    // replaces it.
    lineHeight = kDefaultSize * kLeadingPerSize;
    if (font) faceName = font->GetFaceName();
}

CTextStyle::~CTextStyle() {
    // Users hold styles by address and must drop this one before it is gone. The loop walks
    // m_users itself, so ForgetStyle must not call RemoveUser on this style: erasing the current
    // element would invalidate the iterator.
    for (IStyleUser* user : m_users)
        user->ForgetStyle(*this);
    MarkFontDataStale();
}

// The layout's copy, which takes the other style's font information, is passed over: an editor's style is its own.
void CTextStyle::CopySettings(const CTextStyle& other) {
    // Pen, brush, tag and stream are shared with the other style, not cloned. The users are not
    // copied, since they hold characters of the other style and not of this one. Nobody is told of
    // the new font here, so a style that may have users needs the call wrapped in ChangeFont.
    if (&other == this) return;
    MV_Text::CStyle::CopyFrom(other);  // NOLINT(bugprone-parent-virtual-call)
    m_engineFont = other.m_engineFont;
    m_logFont = other.m_logFont;
    m_stream = other.m_stream;
    m_pen = other.m_pen;
    m_brush = other.m_brush;
    m_tag = other.m_tag;
    m_record = other.m_record;
    m_ranges = other.m_ranges;
    MarkFontDataStale();
}

void CTextStyle::CopyFrom(const MV_Text::CStyle& other) {
    if (const auto* editor = dynamic_cast<const CTextStyle*>(&other)) {
        // Another editor style may bring another font, so the copy runs inside ChangeFont. A plain
        // layout style, handled below, brings only the layout's fields and leaves the font sources
        // alone, so no codes need to change.
        ChangeFont([&] { CopySettings(*editor); });
    } else {
        MV_Text::CStyle::CopyFrom(other);  // NOLINT(bugprone-parent-virtual-call)
    }
    SetModified(true);
}

bool CTextStyle::IsEqual(const MV_Text::CStyle& other) const {
    // Pen, brush, stream, tag and page font are compared by identity: two separate brushes of the
    // same colour make two styles unequal. Users and character ranges take no part in the
    // comparison.
    const auto* style = dynamic_cast<const CTextStyle*>(&other);
    if (!style) return false;
    return faceName == style->faceName && size == style->size && styleFlags == style->styleFlags &&
           color == style->color && characterSpacing == style->characterSpacing && wordSpacing == style->wordSpacing &&
           lineHeight == style->lineHeight && rise == style->rise && matrix == style->matrix &&
           horizontalScale == style->horizontalScale && SameLogFont(m_logFont, style->m_logFont) &&
           m_engineFont == style->m_engineFont && m_stream.Get() == style->m_stream.Get() &&
           m_pen.Get() == style->m_pen.Get() && m_brush.Get() == style->m_brush.Get() &&
           m_tag.Get() == style->m_tag.Get() && m_record == style->m_record;
}

bool CTextStyle::IsEqual(ITextStyle* other) {
    if (!other) throw IExceptionBadPtr();
    return IsEqual(static_cast<const MV_Text::CStyle&>(*AsEditorStyle(other)));
}

PDF::Text::IFontInfo* CTextStyle::GetFontInfo() const {
    // The style is its own font information. The cast is needed because the layout asks through a
    // const style but gets an interface it may call freely.
    return const_cast<CTextStyle*>(this);
}

void CTextStyle::SetFontInfo(PDF::Text::IFontInfo*) {
    // The argument is not used: the Windows font comes from the page's font itself.
    // ResolveSystemFont runs before the LOGFONTW is asked for, and if there is still none the
    // style keeps the page's font.
    if (!m_engineFont) return;
    m_engineFont->ResolveSystemFont();
    if (const LOGFONTW* logFont = m_engineFont->GetLogFontPtr()) SetLogFont(*logFont);
}

void CTextStyle::GetLogFont(LOGFONTW& logFont) {
    // A page font without a LOGFONTW falls back to the style's own, so the caller gets a filled
    // structure in either case.
    const LOGFONTW* engine = m_engineFont ? m_engineFont->GetLogFontPtr() : nullptr;
    logFont = engine ? *engine : m_logFont;
}

void CTextStyle::SetLogFont(const LOGFONTW& logFont) {
    ChangeFont([&] {
        m_engineFont = nullptr;
        m_stream.Reset(nullptr);
        m_logFont = logFont;
        // Has to follow the lines above: GetWeight and GetItalic ask the page's font as long as
        // m_engineFont is set, and the flags would describe the old font.
        UpdateStyleFlags();
    });
    SetModified(true);
}

PDF::Text::CTextStyle* CTextStyle::CloneStyle() const {
    // The constructor only sets up a valid object; CopySettings then replaces the font, the record
    // and everything else, so the null font does not last.
    auto* clone = new CTextStyle(nullptr, m_record);
    clone->CopySettings(*this);
    return clone;
}

IBaseObject* CTextStyle::Clone() {
    return MakeOrRaise([&] {
        auto* clone = static_cast<CTextStyle*>(CloneStyle());
        // CloneStyle covers what the layout knows of a style. The state of the editor's base
        // object is copied separately, so only a clone asked for by the host carries it.
        CopyBaseTo(*clone);
        return static_cast<ITextStyleEx*>(clone);
    });
}

bool CTextStyle::IsModifiedDeep() {
    return IsModified() || (m_pen && m_pen.Get()->IsModifiedDeep()) || (m_brush && m_brush.Get()->IsModifiedDeep()) ||
           (m_tag && m_tag.Get()->IsModifiedDeep()) || (m_stream && m_stream.Get()->IsModifiedDeep());
}

void CTextStyle::RecordUndo() {
    if (!Recording()) return;
    // The snapshot is taken before the caller changes anything, which is why setters call this
    // ahead of the assignment. Called later, it would save the new value and undo would restore
    // nothing.
    auto* saved = static_cast<CTextStyle*>(MakeOrRaise([&] { return CloneStyle(); }));
    // This reference belongs to the undo item; ApplyUndo releases it.
    saved->AddRef();
    // The object has several bases at different addresses, so the pointer is stored as the very
    // type that ApplyUndo casts it back to. Changing one cast without the other would yield a
    // wrong address.
    Push(kUndoTextStyle, 0, static_cast<PDF::Text::CTextStyle*>(saved));
}

void CTextStyle::ApplyUndo(CUndoItem* item, bool discard) {
    auto* saved = static_cast<PDF::Text::CTextStyle*>(item->payload);
    // Cleared at once, so the item no longer points to a snapshot that is released below, and a
    // second call finds nothing to do.
    item->payload = nullptr;
    if (!saved) return;
    // Undo can bring back another font, so the characters must be recoded as in any other change.
    // A discarded item only gives up its reference.
    if (!discard) ChangeFont([&] { CopySettings(*AsEditorStyle(saved)); });
    saved->Release();
}

template <class Change>
void CTextStyle::ChangeFont(Change&& change) {
    // Without users no stored codes depend on the font, and the capture can be skipped.
    if (m_users.empty()) {
        change();
        MarkFontDataStale();
        return;
    }
    // The characters are read as text through the old font and take the codes of the new one.
    std::vector<std::pair<IStyleUser*, std::wstring>> captured;
    // Both values must be read before the change, as must the text of every user: once the font is
    // replaced, the old codes can no longer be decoded.
    const void* before = GetFont();
    const bool wasTwoBytes = HasTwoByteCodes();
    for (IStyleUser* user : m_users)
        captured.emplace_back(user, user->CaptureText(*this));
    change();
    MarkFontDataStale();
    // Same source and same code length mean that the stored codes still hold. Going from one
    // Windows font to another ends here: GetFont gives null both times, and the codes are the
    // characters themselves. Going from a page's font to a Windows font changes the pointer and
    // leads to recoding.
    if (GetFont() == before && HasTwoByteCodes() == wasTwoBytes) return;
    for (auto& [user, text] : captured)
        user->Recode(*this, text);
}

void CTextStyle::Detach() {
    if (!m_engineFont) return;
    // The Windows equivalent is copied before the page's font is forgotten, so a caller that then
    // changes only the weight keeps the face and the italic. Without an equivalent, m_logFont
    // stays as it was. Callers run this inside ChangeFont because the meaning of the codes changes
    // with it.
    m_engineFont->ResolveSystemFont();
    if (const LOGFONTW* logFont = m_engineFont->GetLogFontPtr()) m_logFont = *logFont;
    m_engineFont = nullptr;
}

void CTextStyle::UpdateStyleFlags() {
    // Mirrors the Windows font into the fields that the layout reads. Weight 700 sets the bold
    // flag, weight 600 does not. Needed after each edit of m_logFont, and only valid once
    // m_engineFont is null.
    faceName = PDF::GetFaceName(m_logFont);
    styleFlags = (GetWeight() > kBoldFrom ? kBold : 0) | (GetItalic() ? kItalic : 0);
}

void CTextStyle::MarkFontDataStale() {
    m_stale = true;
    // The order runs from user to source: m_gdiplusGlyphs was built on m_glyphs, and m_glyphs on
    // m_programBytes. Freeing the bytes first would leave the others with pointers into released
    // memory for a moment.
    m_gdiplusGlyphs.reset();
    m_glyphs.reset();
    m_programBytes.clear();
    m_program.reset();
    m_type1Glyphs.clear();
    m_postScriptOutlines.reset();
    m_widths.reset();
    m_gdiplusFont.reset();
    m_ascentDescent.reset();
}

BSTR CTextStyle::GetFontName() {
    // The page font's name is passed on as it stands. Only the name of a Windows font is put
    // together here: Arial with weight 700 and italic becomes "Arial,BoldItalic".
    if (m_engineFont) return NewBstr(m_engineFont->GetFaceName());
    std::wstring name(PDF::GetFaceName(m_logFont));
    const bool bold = m_logFont.lfWeight > kBoldFrom;
    const bool italic = m_logFont.lfItalic != 0;
    if (bold && italic) {
        name += L",BoldItalic";
    } else if (bold) {
        name += L",Bold";
    } else if (italic) {
        name += L",Italic";
    }
    return NewBstr(name);
}

BSTR CTextStyle::GetFamilyName() {
    if (m_engineFont && !m_engineFont->IsMultiByte()) {
        const std::wstring face = m_engineFont->GetFaceName();
        // Cuts a style suffix at the last comma: "Arial,Bold" has it at 5 and gives "Arial".
        // Without a comma rfind returns npos, and the minimum with the length keeps the whole
        // name.
        return NewBstr(face.substr(0, std::min(face.size(), face.rfind(L','))));
    }
    LOGFONTW logFont{};
    GetLogFont(logFont);
    return NewBstr(std::wstring(PDF::GetFaceName(logFont)));
}

void CTextStyle::SetFaceName(const wchar_t* face) {
    if (!face) throw IExceptionBadPtr();
    // The early exit holds only for a Windows font. With a page's font the same name still
    // matters, because the call turns the style into one of a Windows font.
    if (!m_engineFont && PDF::GetFaceName(m_logFont) == face) return;
    RecordUndo();
    ChangeFont([&] {
        // Detach comes first, since it overwrites m_logFont; after the new face it would undo the
        // change. The setters for weight and italic keep the same order.
        Detach();
        m_stream.Reset(nullptr);
        PDF::SetFaceName(m_logFont, face);
        UpdateStyleFlags();
    });
    SetModified(true);
}

int32_t CTextStyle::GetWeight() {
    if (!m_engineFont) return m_logFont.lfWeight;
    // A simulated bold is reported as bold although the description of the font in use may give a
    // lighter weight. Otherwise a detached or compared style would lose the look that is drawn.
    if (m_engineFont->GetSyntheticStyle() & PDF::IPDFFont::kStyleBold) return kBoldWeight;
    return m_engineFont->GetFontDescription(false).weight;
}

void CTextStyle::SetWeight(int32_t weight) {
    if (!m_engineFont && m_logFont.lfWeight == weight) return;
    RecordUndo();
    ChangeFont([&] {
        Detach();
        m_stream.Reset(nullptr);
        m_logFont.lfWeight = weight;
        UpdateStyleFlags();
    });
    SetModified(true);
}

bool CTextStyle::GetItalic() {
    if (!m_engineFont) return m_logFont.lfItalic != 0;
    if (m_engineFont->GetSyntheticStyle() & PDF::IPDFFont::kStyleItalic) return true;
    // Without a simulated slant, the italic flag of the font's descriptor decides.
    return PDF::Has(m_engineFont->GetFontDescription(false).flags, PDF::DescriptorFlag::Italic);
}

void CTextStyle::SetItalic(bool italic) {
    const BYTE value = italic ? TRUE : FALSE;
    if (!m_engineFont && m_logFont.lfItalic == value) return;
    RecordUndo();
    ChangeFont([&] {
        Detach();
        m_stream.Reset(nullptr);
        m_logFont.lfItalic = value;
        UpdateStyleFlags();
    });
    SetModified(true);
}

void CTextStyle::SetSize(double value) {
    if (value == size) return;
    RecordUndo();
    size = value;
    // The leading follows the size and replaces one set before: size 20 gives 24. To keep a
    // leading of its own, a caller sets it after the size. Codes do not depend on the size, so
    // ChangeFont is not needed.
    lineHeight = kLeadingPerSize * value;
    SetModified(true);
}

void CTextStyle::GetMatrix(Gdiplus::Matrix* target) {
    if (!target) throw IExceptionBadPtr();
    target->SetElements(static_cast<float>(matrix.a), static_cast<float>(matrix.b), static_cast<float>(matrix.c),
                        static_cast<float>(matrix.d), static_cast<float>(matrix.e), static_cast<float>(matrix.f));
}

void CTextStyle::SetMatrix(const Gdiplus::Matrix* source) {
    if (!source) throw IExceptionBadPtr();
    // SetValue compares first, so setting an equal matrix records no undo step and leaves the
    // modified flag alone.
    SetValue(matrix, Win::FromGdiPlus(*source));
}

void CTextStyle::SetPen(IPen* pen) {
    if (pen == m_pen.Get()) return;
    RecordUndo();
    m_pen.Reset(pen);
    SetModified(true);
}

void CTextStyle::SetTag(ITag* tag) {
    if (tag == m_tag.Get()) return;
    RecordUndo();
    m_tag.Reset(tag);
    SetModified(true);
}

void CTextStyle::SetBrush(IBrush* brush) {
    if (brush == m_brush.Get()) return;
    RecordUndo();
    m_brush.Reset(brush);
    if (!brush) {
        // `color` is what the layout sees of the brush: 0, fully transparent, stands for no brush.
        color = 0;
    } else if (brush->GetType() != kBrushSolid) {
        // A brush without a single colour is shown to the layout as opaque black; the true brush
        // is used when DrawGlyph fills outlines.
        color = 0xFF000000;
    } else {
        // Rounds the opacity to a byte: 0.5 gives 128, and 1 gives 255.5, which the clamp brings
        // to 255. The result becomes the top byte, so colour 0x112233 at half opacity is stored as
        // 0x80112233.
        const double alpha = std::clamp(brush->GetOpacity() * 255 + 0.5, 0.0, 255.0);
        color = (static_cast<ISolidBrush*>(brush)->GetColor() & 0x00FFFFFF) | static_cast<uint32_t>(alpha) << 24;
    }
    SetModified(true);
}

void CTextStyle::SetFontStream(IFontStream* stream) {
    if (stream == m_stream.Get()) return;
    RecordUndo();
    ChangeFont([&] { m_stream.Reset(stream); });
    SetModified(true);
}

bool CTextStyle::CanEncodeChar(wchar_t character) {
    const wchar_t text[] = {character, 0};
    return CanEncodeText(text);
}

bool CTextStyle::CanEncodeText(const wchar_t* text) {
    if (!text) throw IExceptionBadPtr();
    // Only a page's font can refuse text. For a stream or a Windows font the codes are the
    // characters, so there is always a code, though not necessarily a glyph.
    return !m_engineFont || m_engineFont->CanEncode(text);
}

double CTextStyle::GetAscent() {
    if (!m_ascentDescent) {
        if (m_engineFont) {
            const PDF::FontDescription description = m_engineFont->GetFontDescription(false);
            m_ascentDescent.emplace(description.ascent, description.descent);
        } else if (m_stream) {
            // A font stream has no figures for ascent and descent here, so both are 0, and that
            // answer is cached like the others until the font data goes stale.
            m_ascentDescent.emplace(0, 0);
        } else {
            const PDF::FontDescription description(m_logFont);
            m_ascentDescent.emplace(description.ascent, description.descent);
        }
    }
    return m_ascentDescent->first;
}

double CTextStyle::GetDescent() {
    // Called for its side effect: it fills the cached pair that holds both values.
    GetAscent();
    return m_ascentDescent->second;
}

bool CTextStyle::SaveFontProgram(IStream* stream) {
    if (!stream) throw IExceptionBadPtr();
    // The page's font comes before the stream, as elsewhere. A style with only a Windows font
    // writes nothing and returns false.
    if (m_engineFont) return m_engineFont->WriteSfntProgram(*stream);
    if (m_stream) return SUCCEEDED(m_stream.Get()->Save(stream));
    return false;
}

PDF::GlyphWidthSource* CTextStyle::GetWidthSource() {
    if (!m_widths) m_widths = std::make_unique<PDF::GlyphWidthSource>(nullptr, m_logFont);
    return m_widths.get();
}

PDF::GdiplusGlyphs* CTextStyle::GetSystemGlyphs() {
    if (m_stale) {
        // Cleared before the attempt, so a font without a usable program is tried once and not
        // again for each glyph. MarkFontDataStale allows the next try.
        m_stale = false;
        if (HasPostScriptOutlines()) {
            // GDI gives out no program of a font with PostScript outlines: its Type 1 file is found among the
            // installed ones.
            m_programBytes =
                PDF::ReadFontFile(PDF::LockedFontMapper()->FindType1FontFile(PDF::FontDescription(m_logFont)));
            if (!m_programBytes.empty()) m_glyphs = PDF::CreateGlyphSource(PDF::GlyphsType::Type1, m_programBytes);
            if (m_glyphs) m_type1Glyphs = GlyphsOfCharacters(*m_glyphs);
        } else {
            m_program = std::make_unique<PDF::SfntFont>(PDF::ReadSystemFont(m_logFont));
            // A program without a head table is not used. m_program is set all the same, so
            // SystemGlyphOf checks the result of this method before it looks at m_program.
            if (m_program->FindTable(PDF::SfntTag::Head)) {
                m_programBytes = m_program->Write();
                m_glyphs = PDF::CreateGlyphSource(PDF::GlyphsType::TrueType, m_programBytes);
            }
        }
        if (m_glyphs) {
            // Works on the object behind m_glyphs, which must live at least as long.
            m_gdiplusGlyphs = std::make_unique<PDF::GdiplusGlyphs>(*m_glyphs);
        } else {
            m_programBytes.clear();
        }
    }
    return m_gdiplusGlyphs.get();
}

bool CTextStyle::HasPostScriptOutlines() {
    if (!m_postScriptOutlines) m_postScriptOutlines = PDF::IsPostScriptOutlineFont(m_logFont);
    return *m_postScriptOutlines;
}

std::optional<uint16_t> CTextStyle::SystemGlyphOf(wchar_t character) {
    if (!GetSystemGlyphs()) return std::nullopt;
    // m_program is set only on the TrueType path, so it also tells which kind of lookup applies:
    // the font's own character table here, the map built from glyph names below.
    if (m_program) return m_program->GetGlyphId(character);
    const auto found = m_type1Glyphs.find(static_cast<uint16_t>(character));
    if (found == m_type1Glyphs.end()) return std::nullopt;
    return found->second;
}

double CTextStyle::GetCharWidth(uint16_t code) {
    if (m_engineFont) return m_engineFont->GetTextWidth(CodeBytesOf(code));
    // Codes of a stream are stored with swapped bytes, so 0x4100 is turned back into 0x0041 for
    // the question. Codes of a Windows font are the characters and need no swap.
    if (m_stream) return m_stream.Get()->GetAdvance(SwapBytes(code));
    return GetWidthSource()->GetWidth(static_cast<wchar_t>(code));
}

uint16_t CTextStyle::GetGlyphIndex(wchar_t character) {
    if (!m_engineFont) return 0;
    uint16_t code = 0;
    // Glyph 0 is the answer for a character that cannot be encoded, for bytes that make no code
    // and for a style without a page's font.
    if (!CharToCode(character, code)) return 0;
    const std::optional<PDF::CharCode> charCode = EngineCode(code);
    return charCode ? m_engineFont->GetEncoding().CodeToGID(*charCode) : 0;
}

bool CTextStyle::HasTwoByteCodes() {
    // Stream and Windows font codes are single UTF-16 units and so take two bytes. A page's font
    // takes one unless it is multi-byte or composite.
    return !m_engineFont || m_engineFont->IsMultiByte() || m_engineFont->IsType0();
}

std::string CTextStyle::CodeBytesOf(uint16_t code) {
    // The font may hold stored codes that stand in for others; where it names such a code, its
    // bytes are used unchanged and the length rules below do not apply.
    if (m_engineFont && !m_engineFont->IsCreated()) {
        if (const std::string_view standsFor = m_engineFont->GetCodeOfStandIn(code); !standsFor.empty())
            return std::string(standsFor);
    }
    std::string bytes = CodeBytes(code, HasTwoByteCodes());
    // Codes of a composite font from a file are as long as its CMap says. A code below 256 that the CMap reads
    // whole from its first byte is a code of one byte: no code of two bytes begins with that byte.
    if (bytes.size() == 2 && code >> 8 == 0 && m_engineFont && !m_engineFont->IsCreated()) {
        std::string_view rest(bytes);
        PDF::CharCode read = 0;
        // NextCode takes the bytes it reads off the front of `rest`. Code 0x0020 first becomes 20
        // 00; if one byte is left after reading, the CMap has taken 20 alone, and the 00 is
        // dropped, as it would otherwise be written as part of the next code.
        if (m_engineFont->GetEncoding().NextCode(rest, read) && rest.size() == 1) bytes.resize(1);
    }
    return bytes;
}

std::optional<PDF::CharCode> CTextStyle::EngineCode(uint16_t code) {
    // Needs a page's font: m_engineFont is used unchecked, and callers test it first. Only the
    // first code in the bytes is read.
    const std::string bytes = CodeBytesOf(code);
    std::string_view rest(bytes);
    PDF::CharCode charCode = 0;
    if (!m_engineFont->GetEncoding().NextCode(rest, charCode)) return std::nullopt;
    return charCode;
}

bool CTextStyle::IsVertical() {
    // In PDF, writing mode 1 is vertical. Streams and Windows fonts are taken as horizontal.
    return m_engineFont && m_engineFont->GetWritingMode() == 1;
}

PDF::Text::VerticalMetrics CTextStyle::GetVerticalMetrics(uint16_t code) {
    if (!m_engineFont) return {};
    const std::optional<PDF::CharCode> charCode = EngineCode(code);
    if (!charCode) return {};
    const PDF::GlyphMetrics metrics = m_engineFont->GetGlyphMetrics(*charCode);
    return {metrics.verticalAdvance, metrics.originX, metrics.originY};
}

std::wstring CTextStyle::EngineText(uint16_t code) {
    return m_engineFont->DecodeText(CodeBytesOf(code));
}

bool CTextStyle::CodeToChar(uint16_t code, wchar_t& character) {
    if (m_engineFont) {
        const std::wstring text = EngineText(code);
        // One code can decode to several characters, but only the first fits: a ligature that
        // stands for "fi" gives "f". A code without text gives character 0, and the result is
        // still true.
        character = text.empty() ? 0 : text.front();
    } else {
        character = static_cast<wchar_t>(m_stream ? SwapBytes(code) : code);
    }
    return true;
}

bool CTextStyle::CharToCode(wchar_t character, uint16_t& code) {
    if (!m_engineFont) {
        // Swapping makes the content big-endian: "A" is 0x0041, stored as 0x4100, and CodeBytes
        // writes the low byte first, giving 00 41. CodeToChar swaps back.
        code = m_stream ? SwapBytes(character) : character;
        return true;
    }
    const std::wstring_view text(&character, 1);
    if (!m_engineFont->CanEncode(text)) return false;
    const std::string bytes = m_engineFont->MakeTextString(text);
    if (bytes.empty()) return false;
    // The cast to uint8_t keeps a byte such as 0x80 from being sign-extended to 0xFF80 where char
    // is signed. Bytes 01 41 become the code 0x4101, the layout that CodeBytes reads.
    code = static_cast<uint8_t>(bytes[0]);
    if (bytes.size() > 1) code |= static_cast<uint16_t>(static_cast<uint8_t>(bytes[1]) << 8);
    return true;
}

const void* CTextStyle::GetFont() {
    if (m_engineFont) return m_engineFont;
    // Null for a Windows font, whatever its face. ChangeFont relies on this to see that codes
    // remain valid between two Windows fonts.
    return m_stream.Get();
}

Gdiplus::GraphicsPath* CTextStyle::GetGlyphPath(uint16_t code) {
    if (m_engineFont) {
        const std::optional<PDF::CharCode> charCode = EngineCode(code);
        if (!charCode) return nullptr;
        const PDF::GlyphOutline outline = m_engineFont->GetGlyphOutline(*charCode);
        if (outline.kind != PDF::GlyphOutline::Kind::Path || !outline.path) return nullptr;
        // The caller owns the path it gets and may transform it, as DrawGlyph does, so it is given
        // a copy and the font's own outline stays untouched.
        return outline.path->Clone();
    }
    if (m_stream) {
        auto path = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding);
        // On failure the unique_ptr frees the unfinished path; on success release hands it to the
        // caller.
        if (AsFontStream(m_stream.Get())->GetOutline(code, path.get()) != OutlineResult::Made) return nullptr;
        return path.release();
    }
    const std::optional<uint16_t> glyph = SystemGlyphOf(static_cast<wchar_t>(code));
    // A glyph is found only after GetSystemGlyphs has returned non-null, so m_gdiplusGlyphs can be
    // used here without a further test.
    const Gdiplus::GraphicsPath* outline = glyph ? m_gdiplusGlyphs->GetGlyphPath(*glyph) : nullptr;
    return outline ? outline->Clone() : nullptr;
}

bool CTextStyle::DrawGlyph(Gdiplus::Graphics& graphics, uint16_t code, uint32_t, const PDF::Matrix& glyph) {
    // Plain text of a Windows font is drawn as text, with GDI+'s hinting; outlines serve pens and brushes
    // that a font cannot paint with.
    const bool plain = !m_pen && (!m_brush || m_brush.Get()->GetType() == kBrushSolid);
    // GDI+ shows no font with PostScript outlines: such a font's glyphs are drawn from its Type 1 program.
    if (!m_engineFont && !m_stream && plain && !(HasPostScriptOutlines() && GetSystemGlyphs())) return false;
    // A Type 3 glyph is a content procedure and not an outline, so it is run through the painter.
    // The result is true even when nothing is drawn, as with text that has neither brush nor pen,
    // which keeps the layout from drawing it another way.
    if (m_engineFont && m_engineFont->GetFontType() == PDF::FontType::Type3) {
        if (const std::optional<PDF::CharCode> charCode = EngineCode(code)) {
            Type3Painter painter(graphics, glyph, m_brush ? color | 0xFF000000 : 0);
            if (m_brush || m_pen) m_engineFont->GetGlyphOutline(*charCode, true, &painter);
        }
        return true;
    }
    const std::unique_ptr<Gdiplus::GraphicsPath> path(GetGlyphPath(code));
    // Glyphs without an outline are left to the layout, which draws them with the font's GDI+ face.
    if (!path) return m_engineFont && !GetGdiplusFont();
    // A font that stands in for one of another style imitates the slant and the weight that it lacks.
    const int synthetic = m_engineFont ? m_engineFont->GetSyntheticStyle() : 0;
    // The slant is put in front of the placement, so it acts in the glyph's own space whatever the
    // text's rotation. It moves x by -0.3 times y: a point at y = -1 shifts by 0.3 in x, while
    // points on the baseline stay.
    PDF::Matrix shape = glyph;
    if (synthetic & PDF::IPDFFont::kStyleItalic) shape = PDF::Matrix{1, 0, kSyntheticSlant, 1, 0, 0} * glyph;
    const Gdiplus::Matrix placed = Win::ToGdiPlus(shape);
    path->Transform(&placed);
    Gdiplus::Matrix world;
    graphics.GetTransform(&world);
    // The path is already placed by the glyph's matrix; the transform of the graphics is handed
    // over separately.
    DrawState state(Win::FromGdiPlus(world), 0);
    DrawPath(m_pen.Get(), state, graphics, m_brush.Get(), *path);
    IBrush* brush = m_brush.Get();
    // The weight is imitated by stroking the edge in the fill colour. The stroke overlaps the
    // fill, so with a partly transparent brush the overlap would show darker, and other brush
    // types have no single colour for the pen. A style with its own pen already has a stroke.
    if ((synthetic & PDF::IPDFFont::kStyleBold) && !m_pen && brush && brush->GetType() == kBrushSolid &&
        brush->GetOpacity() == 1) {
        // The length of the matrix's second row is the glyph's scale along its height, also under
        // rotation. With c = 0 and d = 12 it is 12, and the pen is 0.24 wide, half of it outside
        // the outline.
        const double rowLength = std::hypot(glyph.c, glyph.d);
        const Gdiplus::Pen bold(Gdiplus::Color(static_cast<ISolidBrush*>(brush)->GetColor()),
                                static_cast<Gdiplus::REAL>(kSyntheticBoldWidth * rowLength));
        Win::StrokePath(graphics, bold, *path);
    }
    return true;
}

std::wstring CTextStyle::GetFaceName() {
    if (m_engineFont) return m_engineFont->GetFaceName();
    return std::wstring(PDF::GetFaceName(m_logFont));
}

int CTextStyle::GetStyle() {
    // Asks the font in force instead of reading styleFlags, which the constructor for page content
    // does not fill from its font.
    return (GetWeight() > kBoldFrom ? kBold : 0) | (GetItalic() ? kItalic : 0);
}

Gdiplus::Font* CTextStyle::GetGdiplusFont() {
    if (m_engineFont) return m_engineFont->GetGdiplusFont();
    if (m_stream) return m_stream.Get()->GetGdiplusFont();
    if (!m_gdiplusFont) {
        const std::wstring face(PDF::GetFaceName(m_logFont));
        const int bits = (m_logFont.lfWeight > kBoldFrom ? Gdiplus::FontStyleBold : 0) |
                         (m_logFont.lfItalic ? Gdiplus::FontStyleItalic : 0);
        // Made at size 1, so the size comes from the transform in use when drawing. The style
        // keeps ownership, and the pointer holds only until the font data goes stale. An empty
        // face name falls back to the default face.
        m_gdiplusFont =
            std::make_unique<Gdiplus::Font>(face.empty() ? kDefaultFace : face.c_str(), 1.0f, bits, Gdiplus::UnitPoint);
    }
    return m_gdiplusFont.get();
}

wchar_t CTextStyle::MapChar(uint16_t code) {
    // When the page's font is drawn with a GDI+ face, the character to draw can differ from the
    // text the code stands for, so the font is asked. Otherwise the decoded character serves.
    if (m_engineFont && m_engineFont->GetGdiplusFont()) {
        if (const std::optional<PDF::CharCode> charCode = EngineCode(code))
            return static_cast<wchar_t>(m_engineFont->GetDrawChar(*charCode));
    }
    wchar_t character = 0;
    CodeToChar(code, character);
    return character;
}

FontKey CTextStyle::GetFontKey() const {
    // Only the source in force is filled in, with the other fields neutral, so that leftovers in
    // m_logFont cannot make two uses of the same page font look different. Size and colour are not
    // part of the key.
    if (m_engineFont) return {m_engineFont, {}, 0, 0, nullptr};
    if (m_stream) return {nullptr, {}, 0, 0, m_stream.Get()};
    return {nullptr, std::wstring(PDF::GetFaceName(m_logFont)), m_logFont.lfWeight, m_logFont.lfItalic, nullptr};
}

PDF::CPDFFont* CTextStyle::ResolveFont(PDF::CPDFDocument* document, bool& swapCodes) {
    swapCodes = false;
    PDF::CPDFFont* font = nullptr;
    if (m_engineFont) {
        // Without a document, or in its own document, the page's font is used directly. Another
        // document gets a clone, because a font's objects belong to the document that holds them.
        if (!document || &m_engineFont->GetDocument() == document) {
            font = m_engineFont;
        } else {
            font = PDF::As<PDF::CPDFFont>(CloneIntoDocument(m_engineFont, *document));
        }
    } else if (m_stream) {
        font = AsFontStream(m_stream.Get())->GetPdfFont(document);
    }
    // A stream without a usable program gives no font: its text is shown with the Windows font rather than lost.
    if (!font && !m_engineFont && document) {
        font = &PDF::DocumentFonts::Of(*document).GetFontForLogFont(m_logFont);
        // The stream's codes are stored swapped, while a Windows font expects the plain character,
        // so the writer must turn 0x4100 into 0x0041. Stays false for a style that had no stream.
        swapCodes = m_stream.Get() != nullptr;
    }
    // The ranges gathered by AddCharRange are kept in the style and passed on at each call, since
    // the font found can differ from document to document.
    if (font)
        for (const auto& [first, last] : m_ranges)
            font->AddUsedRange(first, last);
    return font;
}

}  // namespace MV_PDF_LIB::RichEdit
