/*
 * Reads and writes a free text annotation through the entries of its dictionary. Text colour, font
 * and size share the one string /DA, which each of their setters replaces as a whole with a new
 * string, after making sure that the form's default resources exist. The callout /CL is a flat
 * array with two numbers for each point, and its length alone tells whether there is a knee, so
 * the place of the end point depends on it.
 */
#include "dom/annotations/FreeText.h"

#include <cstdio>

#include "content/colour/ColorTypes.h"
#include "document/Document.h"
#include "dom/annotations/DefaultAppearance.h"
#include "fonts/Font.h"
#include "text/RichText.h"

namespace PDF::DOM::Annotations {
namespace {

/// More than four numbers make a callout of three points.
constexpr size_t kTwoPointCallout = 4;

// The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127. Components come from
// GetDAColor, which has already clamped them to 0 to 1.
uint32_t TruncatedByte(double component) {
    return static_cast<uint32_t>(component * 255) & 0xFF;
}

std::wstring ReplaceCarriageReturns(std::wstring text) {
    for (wchar_t& character : text) {
        // One character replaces one, so a carriage return followed by a line feed gives two line
        // feeds.
        if (character == L'\r') character = L'\n';
    }
    return text;
}

}  // namespace

RGB CPDFFreeTextAnnotation::GetTextColor() const {
    return GetDAColor(GetDA());
}

bool CPDFFreeTextAnnotation::GetColor(RGB& color) const {
    color = GetTextColor();
    return true;
}

uint32_t CPDFFreeTextAnnotation::GetColorRGB() const {
    const RGB color = GetTextColor();
    // Red is the lowest byte: red 1, green 0.5 and blue 0 give 0x007FFF.
    return TruncatedByte(color.red) | TruncatedByte(color.green) << 8 | TruncatedByte(color.blue) << 16;
}

void CPDFFreeTextAnnotation::SetColor(const RGB& color, bool /*none*/) {
    CPDFDocument& document = GetDocument();
    // Called for its effect alone, which is to make the form and its /DR where they are missing.
    GetFormDefaultResources(document, true);
    SetKey("DA", SetDAColor(document, GetDA(), color));
    std::wstring style = GetDefaultStyle();
    // The new declaration goes after the existing ones, because in CSS the later of two equal
    // properties wins. Without the semicolon it would run into the one before it.
    if (!style.empty()) style += L';';
    // The longest text, such as "color:#FF8000", has 13 characters and a terminator.
    wchar_t declaration[32];
    // As the appearance string is read back: clamped to the range of a component.
    const auto byte = [](double component) { return unsigned{Tools::UnitToByte(component)}; };
    if (swprintf(declaration, std::size(declaration), L"color:#%02X%02X%02X", byte(color.red), byte(color.green),
                 byte(color.blue)) > 0) {
        style += declaration;
    }
    SetDefaultStyle(style.c_str());
}

void CPDFFreeTextAnnotation::SetColorRGB(uint32_t color) {
    SetColor({(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0}, false);
}

LineEnding CPDFFreeTextAnnotation::GetLineEndingStart() const {
    const CPDFName* ending = GetName("LE");
    return ending ? LineEndingFromName(ending->GetValue()) : LineEnding::None;
}

void CPDFFreeTextAnnotation::SetLineEndingStart(LineEnding ending) {
    const std::string_view name = LineEndingName(ending);
    if (name.empty()) return;
    // An /LE of another type, such as an array, is removed before the name is set. An ending
    // without a name has returned above and leaves it alone.
    if (!GetName("LE")) RemoveKey("LE");
    SetName("LE", name);
}

Quadding CPDFFreeTextAnnotation::GetQuadding() const {
    const CPDFNumber* quadding = GetNumber("Q");
    const int code = quadding ? static_cast<int>(quadding->GetValue()) : 0;
    return code == 1 || code == 2 ? static_cast<Quadding>(code) : Quadding::Left;
}

void CPDFFreeTextAnnotation::SetQuadding(int quadding) {
    // This runs before the code is checked: code 5 leaves a /Q of 2 as it is, but turns a missing
    // one into 0.
    if (!GetNumber("Q")) {
        RemoveKey("Q");
        SetNumber("Q", 0);
    }
    if (quadding >= 0 && quadding <= 2) SetNumber("Q", quadding);
}

double CPDFFreeTextAnnotation::GetFontSize() const {
    return GetDAFontSize(GetDA());
}

void CPDFFreeTextAnnotation::SetFontSize(double size) {
    CPDFDocument& document = GetDocument();
    GetFormDefaultResources(document, true);
    SetKey("DA", SetDAFontSize(document, GetDA(), size));
}

CPDFFont* CPDFFreeTextAnnotation::GetFont() const {
    return FindFontResource(GetFormDefaultResources(GetDocument(), false), GetDA());
}

void CPDFFreeTextAnnotation::SetFont(const LOGFONTW& logFont) {
    CPDFDocument& document = GetDocument();
    CPDFDictionary* resources = GetFormDefaultResources(document, true);
    SetKey("DA", SetDAFontFromLogFont(resources, document, GetDA(), logFont));
}

void CPDFFreeTextAnnotation::SetDefaultStyle(const wchar_t* style) {
    RemoveKey("DS");
    if (style) SetText("DS", style);
}

bool CPDFFreeTextAnnotation::HasCalloutKnee() const {
    const CPDFArray* callout = GetArray("CL");
    // Six numbers make three points, but a fifth number is enough to count as a knee.
    return callout && callout->GetCount() > kTwoPointCallout;
}

size_t CPDFFreeTextAnnotation::CalloutEndIndex() const {
    // An index of points, not of numbers: the end of a three-point callout starts at number 4.
    return HasCalloutKnee() ? 2 : 1;
}

Point CPDFFreeTextAnnotation::GetCalloutStart() const {
    const CPDFArray* callout = GetArray("CL");
    return callout ? GetArrayPoint(*callout, 0) : Point{};
}

Point CPDFFreeTextAnnotation::GetCalloutKnee() const {
    const CPDFArray* callout = GetArray("CL");
    if (!callout) return {};
    if (HasCalloutKnee()) return GetArrayPoint(*callout, 1);
    const Point start = GetArrayPoint(*callout, 0);
    const Point end = GetArrayPoint(*callout, 1);
    // The middle is only computed, not stored: from (0, 0) to (10, 20) it is (5, 10).
    return {(start.x + end.x) / 2, (start.y + end.y) / 2};
}

Point CPDFFreeTextAnnotation::GetCalloutEnd() const {
    const CPDFArray* callout = GetArray("CL");
    return callout ? GetArrayPoint(*callout, CalloutEndIndex()) : Point{};
}

void CPDFFreeTextAnnotation::SetCalloutStart(Point point) {
    SetArrayPoint(*GetOrCreateArray("CL"), 0, point);
}

void CPDFFreeTextAnnotation::SetCalloutKnee(Point point) {
    CPDFArray& callout = *GetOrCreateArray("CL");
    // The old end must move to the third point before the second is overwritten, or it would be
    // lost: [0 0 10 10] with the knee (5, 0) becomes [0 0 5 0 10 10].
    if (callout.GetCount() <= kTwoPointCallout) SetArrayPoint(callout, 2, GetArrayPoint(callout, 1));
    SetArrayPoint(callout, 1, point);
}

void CPDFFreeTextAnnotation::SetCalloutEnd(Point point) {
    CPDFArray& callout = *GetOrCreateArray("CL");
    SetArrayPoint(callout, CalloutEndIndex(), point);
}

void CPDFFreeTextAnnotation::Transform(const Matrix& matrix) {
    // Taken before the base class moves the rectangle, since the insets in /RD are measured from
    // its old sides.
    const AnnotRect before = GetAnnotRect();
    CPDFAnnotation::Transform(matrix);
    TransformRectDifferences(before, matrix);
    if (!HasCallout()) return;
    SetCalloutStart(matrix.Apply(GetCalloutStart()));
    // Without this check GetCalloutKnee would answer the middle point, and storing it would turn a
    // two-point callout into one of three.
    if (HasCalloutKnee()) SetCalloutKnee(matrix.Apply(GetCalloutKnee()));
    SetCalloutEnd(matrix.Apply(GetCalloutEnd()));
}

void CPDFFreeTextAnnotation::FillTextBlock(MV_Text::IText& block) const {
    const std::wstring rich = GetRichText();
    if (!rich.empty()) {
        const std::wstring style = GetDefaultStyle();
        ParseRichText(CCssPropertyTable(), block, rich, style.c_str());
        return;
    }
    block.AppendText(ReplaceCarriageReturns(GetContents()));
}

}  // namespace PDF::DOM::Annotations
