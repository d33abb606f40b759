#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>

#include "base/NumberFormat.h"
#include "content/ContentStream.h"
#include "content/TextObject.h"
#include "emf/EmfConverter.h"
#include "emf/GlyphMap.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/programs/IPDFFont.h"
#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"

#include <usp10.h>
#include "pages/Drawable.h"

namespace PDF::Emf {
namespace {

using Content::FillRule;

constexpr size_t kReferenceAt = 0;
constexpr size_t kCountAt = 8;
constexpr size_t kStringAt = 12;
constexpr size_t kOptionsAt = 16;
constexpr size_t kBoxAt = 20;
constexpr size_t kDxAt = 36;
constexpr size_t kGraphicsModeAt = 24;
/// Where an EXTCREATEFONTINDIRECTW record gives the index of its font in the handle table.
constexpr size_t kFontIndexAt = 8;
/// TJ adjustments smaller than this, in thousandths of an em, are left out.
constexpr double kNegligibleAdjustment = 0.05;
constexpr double kTenthsPerDegree = 10;
/// TJ adjustments are thousandths of an em.
constexpr double kThousandths = 1000;
/// Options of small text records.
constexpr uint32_t kNoRect = 0x100;
constexpr uint32_t kSmallChars = 0x200;

/// The code page of the font's character set, for text recorded in bytes.
UINT CodePageOf(HDC dc) {
    CHARSETINFO info{};
    const int charset = GetTextCharset(dc);
    if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(charset)), &info, TCI_SRCCHARSET)) {
        return info.ciACP;
    }
    return CP_ACP;
}

std::wstring Widen(HDC dc, std::string_view bytes) {
    if (bytes.empty()) return {};
    const UINT codePage = CodePageOf(dc);
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return text;
}

/// Whether the text holds nothing but spaces, tabs and line breaks.
bool IsBlankText(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; });
}

/// Whether every one of `points` lies in the parallelogram with the corner `origin` and the sides `across` and
/// `down` from it. The points of a text box that GDI measured may stand a hair outside a clip rectangle made of
/// the same extents.
bool AllInParallelogram(std::span<const Point> points, Point origin, Point across, Point down) {
    constexpr double kTolerance = 1e-4;
    const std::optional<Matrix> toUnit = Matrix{across.x, across.y, down.x, down.y, origin.x, origin.y}.Inverted();
    if (!toUnit) return false;
    return std::all_of(points.begin(), points.end(), [&](Point point) {
        const Point unit = toUnit->Apply(point);
        return unit.x >= -kTolerance && unit.x <= 1 + kTolerance && unit.y >= -kTolerance && unit.y <= 1 + kTolerance;
    });
}

}  // namespace

// A font without outline metrics, a raster font, has its underline along the bottom of its cell and its
// strikeout halfway up its ascent, each one unit thick.
TextBar UnderlineOf(const TEXTMETRICW& metrics, const OUTLINETEXTMETRICW* outline) {
    if (!outline) return {-double(metrics.tmDescent), 1};
    return {double(outline->otmsUnderscorePosition), double(outline->otmsUnderscoreSize)};
}

double BarDrop(const TEXTMETRICW& metrics) {
    if (metrics.tmHeight <= 0) return 0;
    // Integer arithmetic, as GDI's metrics are whole units.
    const LONG descentOfEm = (metrics.tmHeight - metrics.tmInternalLeading) * metrics.tmDescent / metrics.tmHeight;
    return double(metrics.tmDescent - descentOfEm);
}

TextBar StrikeoutOf(const TEXTMETRICW& metrics, const OUTLINETEXTMETRICW* outline) {
    // GDI's metrics are whole units, and so is the half of the ascent that stands in for the strikeout's place.
    if (!outline) return {double(metrics.tmAscent / 2), 1};  // NOLINT(bugprone-integer-division)
    return {double(outline->otmsStrikeoutPosition), double(outline->otmsStrikeoutSize)};
}

void EmfConverter::DrawExtTextOut(RecordType type, ByteSpan record, size_t textAt, POINT currentPosition) {
    const auto reference = ReadAt<POINT>(record, textAt + kReferenceAt);
    const auto count = ReadAt<uint32_t>(record, textAt + kCountAt);
    const auto stringAt = ReadAt<uint32_t>(record, textAt + kStringAt);
    const auto options = ReadAt<uint32_t>(record, textAt + kOptionsAt);
    const auto box = ReadAt<RECT>(record, textAt + kBoxAt);
    const auto dxAt = ReadAt<uint32_t>(record, textAt + kDxAt);
    const int graphicsMode = ReadAt<int32_t>(record, kGraphicsModeAt);
    const bool wide = type == RecordType::ExtTextOutW || type == RecordType::PolyTextOutW;
    std::wstring text;
    if (wide) {
        text.resize(count);
        if (count != 0) std::memcpy(text.data(), record.data() + stringAt, size_t{count} * 2);
    } else if (options & ETO_GLYPH_INDEX) {
        for (uint32_t i = 0; i < count; ++i)
            text.push_back(record[stringAt + i]);
    } else {
        text = Widen(m_dc.Get(), {reinterpret_cast<const char*>(record.data() + stringAt), count});
    }
    std::vector<double> advances;
    std::vector<double> rises;
    // With ETO_PDY each character has a vertical advance after its horizontal one. Some writers set the flag but
    // store an array of half that size, whose pairs cannot be told apart from single advances: GDI's own apply.
    const bool twoWay = (options & ETO_PDY) != 0;
    const bool pairsFit = dxAt != 0 && (record.size() - dxAt) / 8 >= count;
    if (dxAt != 0 && count != 0 && (!twoWay || pairsFit)) {
        const size_t step = twoWay ? 8 : 4;
        for (uint32_t i = 0; i < count && advances.size() < text.size(); ++i) {
            advances.push_back(ReadAt<int32_t>(record, dxAt + i * step));
            if (twoWay) rises.push_back(ReadAt<int32_t>(record, dxAt + i * step + 4));
        }
        // Some writers fill the array with zeros where they had no widths to give: GDI's own then apply.
        const bool given = std::any_of(advances.begin(), advances.end(), [](double advance) { return advance != 0; });
        if (advances.size() != text.size() || !given) advances.clear();
        const bool risen = std::any_of(rises.begin(), rises.end(), [](double rise) { return rise != 0; });
        if (advances.empty() || !risen) rises.clear();
    }
    const bool hasBox = box.right != box.left && box.bottom != box.top;
    DrawText(std::move(text), std::move(advances), std::move(rises), reference, options, hasBox ? &box : nullptr,
             graphicsMode, (options & ETO_GLYPH_INDEX) != 0, currentPosition);
}

void EmfConverter::DrawSmallTextOut(ByteSpan record, POINT currentPosition) {
    const POINT reference{ReadAt<int32_t>(record, 8), ReadAt<int32_t>(record, 12)};
    const auto count = ReadAt<uint32_t>(record, 16);
    const auto options = ReadAt<uint32_t>(record, 20);
    const int graphicsMode = ReadAt<int32_t>(record, 24);
    constexpr size_t kBoxOffset = 36;
    const bool hasBox = !(options & kNoRect);
    const RECT box = hasBox ? ReadAt<RECT>(record, kBoxOffset) : RECT{};
    const size_t textAt = kBoxOffset + (hasBox ? sizeof(RECT) : 0);
    std::wstring text;
    for (uint32_t i = 0; i < count; ++i) {
        text.push_back((options & kSmallChars) ? record[textAt + i] : ReadAt<wchar_t>(record, textAt + size_t{i} * 2));
    }
    // The scales from page units to hundredths of a millimetre widen or narrow the glyphs of small text by their
    // ratio, along the baseline as far as it runs across.
    const double xScale = ReadAt<float>(record, 28);
    const double yScale = ReadAt<float>(record, 32);
    const double ratio = std::abs(xScale / yScale);
    DrawText(std::move(text), {}, {}, reference, options, hasBox ? &box : nullptr, graphicsMode,
             (options & ETO_GLYPH_INDEX) != 0, currentPosition, std::isfinite(ratio) && ratio > 0 ? ratio : 1);
}

std::wstring EmfConverter::GlyphsToText(const std::wstring& glyphs, CPDFFont& font) {
    std::wstring text;
    for (const wchar_t glyph : glyphs) {
        if (const std::optional<wchar_t> code = m_glyphCodes.CodeOf(m_dc.Get(), font, static_cast<WORD>(glyph)))
            text.push_back(*code);
    }
    return text;
}

namespace {

/// Whether the text holds characters of a script written from right to left.
bool HasRightToLeftCharacters(std::wstring_view text) {
    constexpr std::pair<wchar_t, wchar_t> kRanges[] = {{0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}};
    return std::any_of(text.begin(), text.end(), [&](wchar_t c) {
        return std::any_of(std::begin(kRanges), std::end(kRanges),
                           [c](const auto& range) { return c >= range.first && c <= range.second; });
    });
}

}  // namespace

std::wstring EmfConverter::InVisualOrder(const std::wstring& text, bool rightToLeft) const {
    // GDI shows the characters of a string in the order of the bidirectional algorithm, and gives the advances to
    // the characters as they then stand.
    if (text.size() < 2 || (!rightToLeft && !HasRightToLeftCharacters(text))) return text;
    const int length = static_cast<int>(text.size());
    std::vector<SCRIPT_ITEM> items(text.size() + 1);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    state.uBidiLevel = rightToLeft ? 1 : 0;
    int count = 0;
    if (FAILED(ScriptItemize(text.c_str(), length, length + 1, &control, &state, items.data(), &count)) || count < 1)
        return text;
    std::vector<BYTE> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[i] = static_cast<BYTE>(items[i].a.s.uBidiLevel);
    std::vector<int> logicalOfVisual(static_cast<size_t>(count));
    if (FAILED(ScriptLayout(count, levels.data(), logicalOfVisual.data(), nullptr))) return text;
    std::wstring visual;
    visual.reserve(text.size());
    for (const int item : logicalOfVisual) {
        if (item < 0 || item >= count) return text;
        const auto begin = text.begin() + items[item].iCharPos;
        const auto end = text.begin() + items[item + 1].iCharPos;
        if (levels[item] % 2 != 0) {
            visual.append(std::make_reverse_iterator(end), std::make_reverse_iterator(begin));
        } else {
            visual.append(begin, end);
        }
    }
    return visual.size() == text.size() ? visual : text;
}

EmfConverter::PdfFontChoice EmfConverter::ChooseFont(const LOGFONTW& logFont) {
    PdfFontChoice choice;
    choice.logFont = logFont;
    choice.logFont.lfEscapement = 0;
    choice.logFont.lfOrientation = 0;
    if (logFont.lfWidth != 0) {
        // A width of its own condenses or widens the glyphs: the PDF font has their natural widths, and the text
        // is scaled by how much wider than natural the font's characters are on average.
        choice.logFont.lfWidth = 0;
        TEXTMETRICW given{};
        TEXTMETRICW natural{};
        const Win::UniqueFont naturalFont(CreateFontIndirectW(&choice.logFont));
        if (naturalFont && GetTextMetricsW(m_dc.Get(), &given)) {
            const Win::SelectedObject selected(m_dc.Get(), naturalFont.Get());
            if (GetTextMetricsW(m_dc.Get(), &natural) && natural.tmAveCharWidth > 0)
                choice.widthFactor = double(given.tmAveCharWidth) / natural.tmAveCharWidth;
        }
    }
    if (m_options.fontNameStyles) {
        // A bold or italic that the installed face lacks is imitated on the regular face, as GDI does. The font
        // finder knows the faces by the family names that GDI gives them.
        const std::wstring name(logFont.lfFaceName, wcsnlen(logFont.lfFaceName, LF_FACESIZE));
        const int synthetic = name.empty() ? 0 : GetSyntheticStyle(name, logFont);
        if (synthetic & IPDFFont::kStyleBold) {
            choice.style |= Content::SyntheticStyle::Bold;
            choice.logFont.lfWeight = FW_NORMAL;
        }
        if (synthetic & IPDFFont::kStyleItalic) {
            choice.style |= Content::SyntheticStyle::Italic;
            choice.logFont.lfItalic = 0;
        }
    }
    TEXTMETRICW current{};
    if (GetTextMetricsW(m_dc.Get(), &current)) SubstituteRasterFont(current, choice.logFont);
    return choice;
}

void EmfConverter::NoteCreatedFont(ByteSpan record, HANDLETABLE* handles, int handleCount) {
    const auto index = ReadAt<uint32_t>(record, kFontIndexAt);
    if (!handles || index >= static_cast<uint32_t>(std::max(handleCount, 0))) return;
    // GDI may give a later font the handle of a deleted one: the later one has a number of its own.
    if (HGDIOBJ handle = handles->objectHandle[index]) m_fontNumbers[handle] = ++m_lastFontNumber;
}

std::string EmfConverter::FontResourceName(CPDFFont& font) {
    // Fonts are named for the records that made them, "F1" on, so that two records of one font give two names;
    // text in a stock font, which no record made, is "F0". A name that the resources hold for another object
    // already is passed over, as that object may be shown by content that shares them.
    const auto made = m_fontNumbers.find(GetCurrentObject(m_dc.Get(), OBJ_FONT));
    const uint32_t number = made == m_fontNumbers.end() ? 0 : made->second;
    auto& [named, name] = m_fontNames[number];
    if (named == &font) return name;
    named = &font;
    name = "F" + FormatInteger(number);
    const CPDFDictionary* fonts = m_drawable.GetResourceCategory(ResourceCategory::Font, true);
    if (!fonts) return name = {};
    const CPDFObject* held = m_drawable.GetResource(ResourceCategory::Font, name);
    if (!held) {
        m_drawable.SetResource(ResourceCategory::Font, name, font.NewReference());
    } else if (held != &font) {
        int64_t next = number;
        name = m_drawable.MakeResourceName(&font, ResourceCategory::Font, "F", next);
    }
    return name;
}

bool SubstituteRasterFont(const TEXTMETRICW& metrics, LOGFONTW& logFont) {
    if (metrics.tmPitchAndFamily & TMPF_VECTOR) return false;
    LOGFONTW substitute{};
    LockedFontMapper()->FindFont(FontDescription(logFont), CIDOrdering::Other, substitute);
    if (substitute.lfFaceName[0] == 0) return false;
    std::memcpy(logFont.lfFaceName, substitute.lfFaceName, sizeof logFont.lfFaceName);
    logFont.lfCharSet = substitute.lfCharSet;
    logFont.lfPitchAndFamily = substitute.lfPitchAndFamily;
    return true;
}

void EmfConverter::DrawText(std::wstring text, std::vector<double> advances, std::vector<double> rises, POINT reference,
                            uint32_t options, const RECT* box, int graphicsMode, bool glyphIndexes,
                            POINT currentPosition, double smallTextRatio) {
    HDC dc = m_dc.Get();
    const int count = static_cast<int>(text.size());
    if (advances.empty() && count != 0) {
        // Without a Dx array the characters stand where GDI itself would put them.
        std::vector<int> extents(text.size());
        SIZE size{};
        const bool measured = glyphIndexes
                                  ? GetTextExtentExPointI(dc, reinterpret_cast<LPWORD>(text.data()), count, 0, nullptr,
                                                          extents.data(), &size)
                                  : GetTextExtentExPointW(dc, text.c_str(), count, 0, nullptr, extents.data(), &size);
        if (!measured) return;
        for (int i = 0; i < count; ++i)
            advances.push_back(extents[i] - (i == 0 ? 0 : extents[i - 1]));
    }
    LOGFONTW logFont{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof logFont, &logFont);
    // The face that GDI chose, which for the default font and for substitutes is not the one asked for.
    wchar_t face[LF_FACESIZE] = {};
    if (GetTextFaceW(dc, LF_FACESIZE, face) > 0) std::memcpy(logFont.lfFaceName, face, sizeof face);
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics)) return;
    const double em = metrics.tmHeight - metrics.tmInternalLeading;
    if (em <= 0) return;
    const PdfFontChoice choice = ChooseFont(logFont);
    CPDFFont& font = DocumentFonts::Of(m_document).GetFontForLogFont(choice.logFont);
    if (glyphIndexes) {
        text = GlyphsToText(text, font);
    } else if (!(options & ETO_IGNORELANGUAGE)) {
        // The reading order is that of the record, or of the device context's text alignment.
        text = InVisualOrder(text, (options & ETO_RTLREADING) != 0 || (GetTextAlign(dc) & TA_RTLREADING) != 0);
    }
    double total = 0;
    for (const double advance : advances)
        total += advance;

    // Directions in device pixels for one logical unit along the baseline and upwards.
    // Glyphs stay the right way round in a mirrored layout: only where the text stands is mirrored.
    const Matrix toDevice = UnmirroredToDevice();
    const double sx = std::hypot(toDevice.a, toDevice.b);
    const double sy = std::hypot(toDevice.c, toDevice.d);
    const double escapement = logFont.lfEscapement / kTenthsPerDegree * std::numbers::pi / 180;
    double angle = escapement;
    // The compatible graphics mode keeps text upright and reading to the right whatever the mapping does; a world
    // transform that turns, which only other writers than GDI put before such text, turns its baseline too.
    const Matrix& world = m_logical->GetWorld();
    if (graphicsMode == GM_ADVANCED || world.b != 0 || world.c != 0) angle += std::atan2(-toDevice.b, toDevice.a);
    Point along{std::cos(angle) * sx, -std::sin(angle) * sx};
    Point up{-std::sin(angle) * sy, -std::cos(angle) * sy};
    // The advanced graphics mode draws the glyphs through the world transform, so that one that slants or
    // mirrors slants or mirrors them too; the baseline and the up direction are then mapped as they are.
    const bool turnsOnly = world.a == world.d && world.b == -world.c;
    const std::optional<Matrix> unworld = world.Inverted();
    if (graphicsMode == GM_ADVANCED && !turnsOnly && unworld) {
        const bool logicalUp = (*unworld * toDevice).d < 0;
        const double cosine = std::cos(escapement), sine = std::sin(escapement);
        along = toDevice.ApplyToVector(Point{cosine, logicalUp ? sine : -sine});
        up = toDevice.ApplyToVector(logicalUp ? Point{-sine, cosine} : Point{-sine, -cosine});
    }
    // How much wider each glyph is drawn than its height makes it: by a condensing or widening lfWidth, and, in
    // the compatible graphics mode, not by the mapping, whose horizontal scale moves the characters only.
    double glyphScale = choice.widthFactor;
    if (graphicsMode != GM_ADVANCED && sx != 0) {
        double stretch = sy / sx;
        if (m_options.anisotropicTextScaling && m_logical->GetMode() == MapMode::Anisotropic) stretch = 1;
        glyphScale *= stretch;
    }
    if (smallTextRatio != 1) {
        const double across = smallTextRatio * std::cos(escapement);
        glyphScale *= std::sqrt(std::sin(escapement) * std::sin(escapement) + across * across);
    }

    const UINT align = GetTextAlign(dc);
    const POINT anchor = (align & TA_UPDATECP) ? currentPosition : reference;
    if (align & TA_UPDATECP) {
        // The text moves the current position by its advance along the baseline.
        const std::optional<Matrix> back = toDevice.Inverted();
        const Point step = back ? back->ApplyToVector(Point{along.x * total, along.y * total}) : Point{total, 0};
        MoveToEx(dc, anchor.x + static_cast<LONG>(std::lround(step.x)),
                 anchor.y + static_cast<LONG>(std::lround(step.y)), nullptr);
    }
    Point origin = LogicalToDevice(anchor.x, anchor.y);
    double rise = 0;
    if ((align & (TA_BASELINE | TA_BOTTOM)) == TA_BOTTOM) {
        rise = metrics.tmDescent;
    } else if ((align & TA_BASELINE) != TA_BASELINE) {
        rise = -metrics.tmAscent;
    }
    // In a mirrored layout text runs to the left of a left-aligned reference point, and to the right of a
    // right-aligned one.
    double shift = 0;
    if ((align & TA_CENTER) == TA_CENTER) {
        shift = -total / 2;
    } else if (((align & TA_RIGHT) != 0) != m_mirrored) {
        shift = -total;
    }
    origin = {origin.x + up.x * rise + along.x * shift, origin.y + up.y * rise + along.y * shift};
    const auto at = [&](double x, double y) {
        return Point{origin.x + along.x * x + up.x * y, origin.y + along.y * x + up.y * y};
    };
    // GDI places the box of centred text on whole logical units, half a unit left of the glyphs where the text
    // is an odd number of units wide; the glyphs themselves stand centred on the reference point.
    const double boxLeft = (align & TA_CENTER) == TA_CENTER ? total / 2 - std::round(total / 2) : 0;
    const double boxRight = boxLeft + total;

    const bool opaqueBox = box && (options & ETO_OPAQUE);
    const bool opaqueText = GetBkMode(dc) == OPAQUE && total != 0;
    if (m_options.dropBlankText && !opaqueBox && !opaqueText && !logFont.lfUnderline && !logFont.lfStrikeOut &&
        IsBlankText(text)) {
        return;
    }
    bool clipped = box && (options & ETO_CLIPPED);
    if (clipped && m_options.unclippedTextInsideBox) {
        const Point corner = LogicalToDevice(box->left, box->top);
        const Point textBox[] = {at(boxLeft, metrics.tmAscent), at(boxRight, metrics.tmAscent),
                                 at(boxLeft, -metrics.tmDescent), at(boxRight, -metrics.tmDescent)};
        clipped = !AllInParallelogram(textBox, corner, LogicalToDevice(box->right, box->top) - corner,
                                      LogicalToDevice(box->left, box->bottom) - corner);
    }

    // The output's text-object operation writes the text inside q and Q of its own, with the clip of the device
    // context.
    const Matrix toPage = m_mapping.DeviceToPage();
    const auto quadAt = [&](Point topLeft, Point topRight, Point bottomLeft) {
        const Point bottomRight = topRight + bottomLeft - topLeft;
        return Content::Quad{toPage.Apply(topLeft), toPage.Apply(bottomLeft), toPage.Apply(bottomRight),
                             toPage.Apply(topRight)};
    };
    Content::TextObject object;
    object.owner = this;
    object.pivots = {toPage.Apply(at(0, 0))};
    object.textBoxes = {
        quadAt(at(boxLeft, metrics.tmAscent), at(boxRight, metrics.tmAscent), at(boxLeft, -metrics.tmDescent))};
    object.backgroundColor = ResolveColor(GetBkColor(dc));
    object.textColor = ResolveColor(GetTextColor(dc));
    if (clipped) {
        object.flags |= Content::TextObjectFlag::Clip;
        object.clipQuads = {quadAt(LogicalToDevice(box->left, box->top), LogicalToDevice(box->right, box->top),
                                   LogicalToDevice(box->left, box->bottom))};
    }
    if (opaqueBox) {
        object.flags |= Content::TextObjectFlag::FillBackground;
        object.backgroundQuads = {quadAt(LogicalToDevice(box->left, box->top), LogicalToDevice(box->right, box->top),
                                         LogicalToDevice(box->left, box->bottom))};
    } else if (opaqueText) {
        object.flags |= Content::TextObjectFlag::FillTextBoxes;
    }
    if (!text.empty()) {
        AddTextBars(object, metrics, logFont, [&](double top, double bottom) {
            return quadAt(at(boxLeft, top), at(boxRight, top), at(boxLeft, bottom));
        });
    }
    if (text.empty()) {
        if (object.flags != Content::TextObjectFlag::Clip) m_output.DrawTextObject(object, &m_drawable);
        return;
    }

    object.fontName = FontResourceName(font);
    object.style = choice.style;
    const Point alongPage = toPage.ApplyToVector(along);
    const Point upPage = toPage.ApplyToVector(up);
    object.fontSize = em * std::hypot(upPage.x, upPage.y);
    if (object.fontSize <= 0) return;
    const double scale = em / object.fontSize;
    // Vertical advances move the characters after them off the baseline: each stretch of characters on one
    // line is a text object of its own. GDI takes them against the logical y axis: upwards in MM_TEXT.
    const double riseDirection = toDevice.d >= 0 ? 1 : -1;
    double advanced = 0;
    double risen = 0;
    size_t first = 0;
    while (first < text.size()) {
        size_t last = first;
        while (last + 1 < text.size() && (rises.empty() || rises[last] == 0))
            ++last;
        const Point start = toPage.Apply(at(advanced, riseDirection * risen));
        object.textMatrix = {alongPage.x * scale * glyphScale,
                             alongPage.y * scale * glyphScale,
                             upPage.x * scale,
                             upPage.y * scale,
                             start.x,
                             start.y};
        // Each character gets the advance that GDI gives it; the font's own width is corrected between runs.
        object.runs.clear();
        double pending = 0;
        for (size_t i = first; i <= last; ++i) {
            const wchar_t character = text[i];
            const char bytes[2] = {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
            if (object.runs.empty() || std::abs(pending) > kNegligibleAdjustment) {
                if (!object.runs.empty()) object.runs.back().gap = -pending * object.fontSize / kThousandths;
                object.runs.emplace_back();
            }
            object.runs.back().text.append(bytes, 2);
            const double natural = font.GetUnicodeTextWidth(std::wstring_view(&character, 1));
            pending = (natural - advances[i] / (em * glyphScale)) * kThousandths;
            advanced += advances[i];
            if (!rises.empty()) risen += rises[i];
        }
        // What the last character's own width leaves over stands after the text: a text merged with this one
        // begins past it.
        object.runs.back().gap = -pending * object.fontSize / kThousandths;
        m_output.DrawTextObject(object, &m_drawable);
        // The background, the bars and the clip's other parts go with the first stretch.
        object.flags &= Content::TextObjectFlag::Clip;
        object.pivots = {start};
        object.textBoxes = {};
        first = last + 1;
    }
}

void EmfConverter::AddTextBars(Content::TextObject& object, const TEXTMETRICW& metrics, const LOGFONTW& logFont,
                               const std::function<Content::Quad(double top, double bottom)>& across) {
    if (!logFont.lfUnderline && !logFont.lfStrikeOut) return;
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    const bool known = GetOutlineTextMetricsW(m_dc.Get(), sizeof outline, &outline) != 0;
    const double drop = BarDrop(metrics);
    const auto bar = [&](const TextBar& line) {
        const double top = line.position - drop;
        return across(top, top - std::max(line.thickness, 1.0));
    };
    if (logFont.lfStrikeOut) {
        object.flags |= Content::TextObjectFlag::StrikeOut;
        object.strikeOutQuads = {bar(StrikeoutOf(metrics, known ? &outline : nullptr))};
    }
    if (logFont.lfUnderline) {
        object.flags |= Content::TextObjectFlag::Underline;
        object.underlineQuads = {bar(UnderlineOf(metrics, known ? &outline : nullptr))};
    }
}

}  // namespace PDF::Emf
