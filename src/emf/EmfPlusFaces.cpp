/*
 * Turns the font object of an EMF+ record into a face with two sides: a PDF font that shows the
 * text and a GDI+ font that measures it. MakeTextFace selects a GDI font into the shared device
 * context, reads its real name and metrics, and gets the PDF font for it; then a GDI+ family is
 * sought, whose design metrics replace those of GDI. Faces hold a reference to their FaceContext,
 * which must outlive them. A face without a GDI+ font still gives widths, characters and metrics,
 * but no measured boxes.
 */
#include "emf/EmfPlusFaces.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "base/Limits.h"
#include "emf/GlyphMap.h"
#include "emf/plus/EmfPlusStringLayout.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "pages/Drawable.h"

namespace PDF::Emf {
namespace {

/// A value of the file as the GDI+ enumeration whose last member is `last`, or none past it: GDI+ refuses those.
template <typename Enum>
std::optional<Enum> KnownToGdiplus(uint32_t value, Enum last) {
    // The upper bound alone is tested, so the enumeration must begin at 0 and have no gaps. With
    // StringAlignmentFar, which is 2, a value of 2 passes and 3 gives none.
    if (value > static_cast<uint32_t>(last)) return std::nullopt;
    return static_cast<Enum>(value);
}

using Content::EMFPlus::FaceMetrics;
using Content::EMFPlus::FontData;
using Content::EMFPlus::RectF;
using Content::EMFPlus::StringFormatData;

// These are the style bits of GDI+, so font.style can go to it unchanged. A style of 5, bold and
// underlined, leaves 1 after kFaceStyles.
constexpr uint32_t kBold = 0x1;
constexpr uint32_t kItalic = 0x2;
/// The styles that choose a face; underline and strikeout are drawn apart.
constexpr uint32_t kFaceStyles = kBold | kItalic;
/// The em height at which GDI reads the font's metrics and glyphs.
constexpr LONG kMeasuringHeight = -100;
// UnitWorld, which is 0, lies below this range, because GDI+ does not accept it as a page unit.
constexpr uint32_t kFirstPageUnit = Gdiplus::UnitDisplay;
constexpr uint32_t kLastPageUnit = Gdiplus::UnitMillimeter;

// The name ends at the first zero, or with the array when it holds none. The units are copied one
// for one, since wchar_t is also 16 bits wide on Windows.
std::wstring FamilyName(const FontData& font) {
    std::wstring name;
    for (const char16_t unit : font.family) {
        if (unit == 0) break;
        name += static_cast<wchar_t>(unit);
    }
    return name;
}

// Keeps at most LF_FACESIZE - 1, that is 31, characters; the zeroed structure supplies the
// terminator. The height stays 0 here, and MakeTextFace sets it on its own copy.
LOGFONTW LogFontOf(const std::wstring& family, uint32_t style) {
    LOGFONTW logFont{};
    logFont.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & kItalic) ? TRUE : FALSE;
    logFont.lfCharSet = DEFAULT_CHARSET;
    const size_t length = std::min<size_t>(family.size(), LF_FACESIZE - 1);
    std::memcpy(logFont.lfFaceName, family.data(), length * sizeof(wchar_t));
    return logFont;
}

// Built in three steps by MakeTextFace: the constructor, SetMetrics while the GDI font is
// selected, then SetGdiplusFont. The last two must keep that order, because the second overwrites
// metrics that the first has set.
class TextFace final : public Content::EMFPlus::ITextFace {
public:
    TextFace(CPDFFont& pdfFont, std::string name, const LOGFONTW& logFont, FaceContext& context)
        : m_pdfFont(pdfFont), m_name(std::move(name)), m_logFont(logFont), m_context(context) {}

    std::string ResourceName() override { return m_name; }

    // Gives one code for each glyph, in the same order, so the result can be matched to the glyphs
    // by index.
    std::u16string CharactersOf(std::span<const uint16_t> glyphs) override {
        return m_context.CodesOf(m_logFont, m_pdfFont, glyphs);
    }

    // Comes from the PDF font and not from GDI+, so it works without m_font and agrees with the
    // font that shows the text.
    double Width(std::u16string_view text) override {
        return m_pdfFont.GetUnicodeTextWidth(std::wstring(text.begin(), text.end()));
    }

    const FaceMetrics& Metrics() override { return m_metrics; }

    std::optional<RectF> Measure(std::u16string_view text, const RectF& layout, const StringFormatData& format,
                                 uint32_t pageUnit, float pageScale) override {
        Gdiplus::Graphics* graphics = m_context.GetMeasuringGraphics();
        if (!graphics || !m_font || m_font->GetLastStatus() != Gdiplus::Ok) return std::nullopt;
        if (pageUnit < kFirstPageUnit || pageUnit > kLastPageUnit) return std::nullopt;
        // The faces share this graphics, so the unit and scale of an earlier call may still be set
        // on it, and both must be set again here. A scale that is zero, negative or not finite
        // counts as 1.
        graphics->SetPageUnit(static_cast<Gdiplus::Unit>(pageUnit));
        graphics->SetPageScale(std::isfinite(pageScale) && pageScale > 0 ? pageScale : 1.0F);
        // Vertical lines are measured as horizontal ones across the rectangle turned a quarter, which gives the same
        // extents for text set sideways and is all that some versions of GDI+ lay out.
        const bool vertical = (format.flags & Content::EMFPlus::StringFormatFlag::kVertical) != 0;
        const auto flags = static_cast<INT>(format.flags & ~Content::EMFPlus::StringFormatFlag::kVertical);
        Gdiplus::StringFormat measuring(flags, 0);
        // A setting that GDI+ does not define keeps its default.
        if (const auto alignment = KnownToGdiplus(format.alignment, Gdiplus::StringAlignmentFar))
            measuring.SetAlignment(*alignment);
        if (const auto alignment = KnownToGdiplus(format.lineAlignment, Gdiplus::StringAlignmentFar))
            measuring.SetLineAlignment(*alignment);
        if (const auto digits = KnownToGdiplus(format.digitSubstitution, Gdiplus::StringDigitSubstituteTraditional))
            measuring.SetDigitSubstitution(static_cast<LANGID>(format.digitLanguage), *digits);
        if (const auto prefix = KnownToGdiplus(format.hotkeyPrefix, Gdiplus::HotkeyPrefixHide))
            measuring.SetHotkeyPrefix(*prefix);
        if (const auto trimming = KnownToGdiplus(format.trimming, Gdiplus::StringTrimmingEllipsisPath))
            measuring.SetTrimming(*trimming);
        // For vertical text a layout at (10, 20), 30 wide and 200 high, becomes one at (20, 10),
        // 200 wide and 30 high, so that lines may run to 200 before they wrap.
        const Gdiplus::RectF rectangle = vertical ? Gdiplus::RectF(layout.y, layout.x, layout.height, layout.width)
                                                  : Gdiplus::RectF(layout.x, layout.y, layout.width, layout.height);
        Gdiplus::RectF box;
        if (graphics->MeasureString(reinterpret_cast<const WCHAR*>(text.data()), static_cast<INT>(text.size()),
                                    m_font.get(), rectangle, &measuring, &box) != Gdiplus::Ok)
            return std::nullopt;
        if (!std::isfinite(box.X) || !std::isfinite(box.Y) || !std::isfinite(box.Width) || !std::isfinite(box.Height))
            return std::nullopt;
        // Turns the box back by the same exchange: one at (20, 10), 80 wide and 14 high, becomes
        // one at (10, 20), 14 wide and 80 high.
        return vertical ? RectF{box.Y, box.X, box.Height, box.Width} : RectF{box.X, box.Y, box.Width, box.Height};
    }

    /// The GDI+ family and font of the object's name, or of the generic sans serif family when there is none.
    void SetGdiplusFont(IPDFDrawable& drawable, const FontData& font, const std::wstring& family) {
        // Each source is tried only when those before it gave nothing: the listed families, the
        // program that GDI finds, GDI+'s own lookup by name, and last the generic family.
        std::unique_ptr<Gdiplus::FontFamily> found = m_context.FindInstalledFamily(family);
        if (!found) found = FromSystemProgram(drawable, font, family);
        if (!found) {
            auto installed = std::make_unique<Gdiplus::FontFamily>(family.c_str());
            if (installed->GetLastStatus() == Gdiplus::Ok) found = std::move(installed);
        }
        if (!found) {
            // The system may have no generic family either: the metrics of the GDI font then stand.
            if (const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif())
                found.reset(generic->Clone());
        }
        // GDI+ makes no font of a unit that it does not define.
        const std::optional<Gdiplus::Unit> unit = KnownToGdiplus(font.sizeUnit, Gdiplus::UnitMillimeter);
        // Returning here leaves m_font null, so Measure gives none, and the metrics stay as
        // SetMetrics left them.
        if (!found || found->GetLastStatus() != Gdiplus::Ok || !unit) return;
        m_family = std::move(found);
        const auto style = static_cast<INT>(font.style);
        // The font takes the full style, while the metrics below depend on bold and italic alone.
        // Its status is not looked at here; Measure checks it before use.
        m_font = std::make_unique<Gdiplus::Font>(m_family.get(), font.emSize, style, *unit);
        const auto faceStyle = static_cast<INT>(font.style & kFaceStyles);
        const UINT16 emHeight = m_family->GetEmHeight(faceStyle);
        const UINT16 lineSpacing = m_family->GetLineSpacing(faceStyle);
        // The four design metrics are replaced together or not at all, so that values of GDI and
        // GDI+ are not mixed in one scale. The underline and strikeout fractions are left as they
        // were, since they do not depend on the em height.
        if (emHeight == 0 || lineSpacing == 0) return;
        m_metrics.emHeight = emHeight;
        m_metrics.cellAscent = m_family->GetCellAscent(faceStyle);
        m_metrics.cellDescent = m_family->GetCellDescent(faceStyle);
        m_metrics.lineSpacing = lineSpacing;
    }

    /// Where the PDF font's underline and strikeout lie, in parts of its cell height; and the design metrics of
    /// the GDI font selected into `dc` at the measuring height, for want of a GDI+ family.
    void SetMetrics(HDC dc) {
        OUTLINETEXTMETRICW outline{};
        outline.otmSize = sizeof outline;
        // On failure the metrics keep their initial values. The test of the height also guards the
        // divisions by it below.
        if (GetOutlineTextMetricsW(dc, sizeof outline, &outline) == 0 || outline.otmTextMetrics.tmHeight <= 0) return;
        const TEXTMETRICW& text = outline.otmTextMetrics;
        // A negative font height asks for the em height, so 100 pixels span the em square. With an
        // em square of 2048, a pixel is 20.48 design units and an ascent of 90 pixels becomes
        // 1843.2.
        const double designPerPixel = static_cast<double>(outline.otmEMSquare) / -kMeasuringHeight;
        m_metrics.emHeight = outline.otmEMSquare;
        m_metrics.cellAscent = text.tmAscent * designPerPixel;
        m_metrics.cellDescent = text.tmDescent * designPerPixel;
        m_metrics.lineSpacing = (text.tmHeight + text.tmExternalLeading) * designPerPixel;
        const double height = text.tmHeight;
        // These are fractions of the cell height, independent of the measuring height: a position
        // of -11 in a cell of 110 pixels gives -0.1, below the baseline.
        m_metrics.underlinePosition = outline.otmsUnderscorePosition / height;
        m_metrics.underlineThickness = outline.otmsUnderscoreSize / height;
        m_metrics.strikeoutPosition = outline.otmsStrikeoutPosition / height;
        m_metrics.strikeoutThickness = outline.otmsStrikeoutSize / height;
    }

private:
    /// A family that GDI knows but GDI+ does not list: its program goes into the document's private collection.
    static std::unique_ptr<Gdiplus::FontFamily> FromSystemProgram(IPDFDrawable& drawable, const FontData& font,
                                                                  const std::wstring& family) {
        DocumentFonts& fonts = DocumentFonts::Of(*drawable.GetDocument());
        const std::shared_ptr<const SfntFont> program = fonts.GetSystemProgram(LogFontOf(family, font.style));
        if (!program || program->GetTableCount() == 0 || program->GetFileSize() > limits::kFontFileBytes)
            return nullptr;
        const Gdiplus::FontCollection& collection = fonts.AddToPrivateCollection(*program);
        // The family is looked up by the name that the file asked for. If the program carries
        // another name, as a substitute may, the lookup fails and the caller goes on to its next
        // source.
        auto found = std::make_unique<Gdiplus::FontFamily>(family.c_str(), &collection);
        return found->GetLastStatus() == Gdiplus::Ok ? std::move(found) : nullptr;
    }

    CPDFFont& m_pdfFont;
    std::string m_name;
    // Holds the name of the face that GDI chose and the measuring height; CodesOf makes its font
    // from it.
    LOGFONTW m_logFont;
    FaceContext& m_context;
    FaceMetrics m_metrics;
    std::unique_ptr<Gdiplus::FontFamily> m_family;
    std::unique_ptr<Gdiplus::Font> m_font;
};

}  // namespace

HDC FaceContext::GetDC() {
    // Made on first use and kept for the life of the context. A failure leaves the handle empty,
    // so the next call tries again.
    if (!m_dc) m_dc.Reset(CreateCompatibleDC(nullptr));
    return m_dc.Get();
}

Gdiplus::Graphics* FaceContext::GetMeasuringGraphics() {
    // GDI+ must have been started before this. Only a graphics in good order is stored, so a
    // failed one is tried again on the next call.
    if (!m_graphics && GetDC()) {
        auto graphics = std::make_unique<Gdiplus::Graphics>(GetDC());
        if (graphics->GetLastStatus() == Gdiplus::Ok) m_graphics = std::move(graphics);
    }
    return m_graphics.get();
}

std::unique_ptr<Gdiplus::FontFamily> FaceContext::FindInstalledFamily(const std::wstring& name) {
    if (!m_installedNames) {
        // The list exists before it is filled, so a failed enumeration leaves it empty and is not
        // repeated for each font.
        m_installedNames.emplace();
        const Gdiplus::InstalledFontCollection installed;
        const INT count = installed.GetFamilyCount();
        if (count > 0) {
            std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
            INT found = 0;
            if (installed.GetFamilies(count, families.data(), &found) == Gdiplus::Ok) {
                for (INT i = 0; i < found && i < count; ++i) {
                    WCHAR familyName[LF_FACESIZE] = {};
                    if (families[static_cast<size_t>(i)].GetFamilyName(familyName, LANG_NEUTRAL) == Gdiplus::Ok)
                        m_installedNames->emplace_back(familyName);
                }
            }
        }
    }
    for (const std::wstring& installedName : *m_installedNames) {
        // The comparison is ordinal, so it does not vary with the user's locale. The family is
        // then made from the listed spelling, not from the one in the file.
        if (CompareStringOrdinal(installedName.c_str(), -1, name.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
        auto family = std::make_unique<Gdiplus::FontFamily>(installedName.c_str());
        if (family->GetLastStatus() == Gdiplus::Ok) return family;
    }
    return nullptr;
}

std::u16string FaceContext::CodesOf(const LOGFONTW& logFont, CPDFFont& font, std::span<const uint16_t> glyphs) {
    // The height is not in the key, which holds because the faces that call this all use the
    // measuring height. Regular and bold of one face differ in weight, 400 and 700, and get two
    // entries.
    const auto key = std::make_tuple(std::wstring(logFont.lfFaceName), logFont.lfWeight, logFont.lfItalic);
    auto [found, inserted] = m_fonts.try_emplace(key);
    // A font that could not be made stays in the map as an empty handle, so later calls for it
    // give zeros without another attempt.
    if (inserted) found->second.Reset(CreateFontIndirectW(&logFont));
    HDC dc = GetDC();
    if (!dc || !found->second) return std::u16string(glyphs.size(), 0);
    const HGDIOBJ previous = SelectObject(dc, found->second.Get());
    std::u16string codes;
    for (const uint16_t glyph : glyphs)
        codes.push_back(static_cast<char16_t>(m_glyphCodes.CodeOf(dc, font, glyph).value_or(0)));
    // The device context is shared, so its earlier font goes back; GDI also does not delete a font
    // that is still selected.
    SelectObject(dc, previous);
    return codes;
}

std::unique_ptr<Content::EMFPlus::ITextFace> MakeTextFace(IPDFDrawable& drawable, const FontData& font,
                                                          FaceContext& context) {
    // The requested name is kept apart, because the name in logFont is replaced below while the
    // GDI+ search still needs the original.
    const std::wstring family = FamilyName(font);
    LOGFONTW logFont = LogFontOf(family, font.style);
    logFont.lfHeight = kMeasuringHeight;
    // Restricts GDI to TrueType fonts, which have the outline metrics that SetMetrics reads.
    logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HDC dc = context.GetDC();
    if (!dc) return nullptr;
    const Win::UniqueFont handle(CreateFontIndirectW(&logFont));
    if (!handle) return nullptr;
    const HGDIOBJ previous = SelectObject(dc, handle.Get());
    // The face that GDI chose, which for a missing family or a substitute is not the one asked for.
    wchar_t face[LF_FACESIZE] = {};
    if (GetTextFaceW(dc, LF_FACESIZE, face) > 0) std::memcpy(logFont.lfFaceName, face, sizeof face);
    CPDFFont& pdfFont = DocumentFonts::Of(*drawable.GetDocument()).GetFontForLogFont(logFont);
    auto made = std::make_unique<TextFace>(pdfFont, drawable.MakeResourceName(&pdfFont, ResourceCategory::Font),
                                           logFont, context);
    made->SetMetrics(dc);
    // Must come after SetMetrics, which reads the selected font, and before the handle deletes
    // that font on return.
    SelectObject(dc, previous);
    made->SetGdiplusFont(drawable, font, family);
    return made;
}

}  // namespace PDF::Emf
