/*
 * Reads what a font's dictionary, its descendant and its descriptor say and turns it into a
 * FontDescription for the substitute search. A Type 0 font keeps its descriptor, widths and
 * character collection on the descendant, so those getters go through GetDescendantFont and must
 * cope with its absence. GetFontDescription ties the parts together: names first, then the
 * descriptor, then the values of a standard font, which win. A created font is described from its
 * stored LOGFONTW instead. Of these lookups only the writing mode is cached; the others read the
 * dictionary again on each call.
 */
#include <algorithm>
#include <vector>

#include "base/Checked.h"
#include "fonts/Font.h"
#include "fonts/encodings/StandardFonts.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace PDF {
namespace {

constexpr size_t kSubsetTagLetters = 6;
constexpr double kUnitsPerEm = 1000;

struct Collection {
    std::string_view ordering;
    CIDOrdering code;
    /// In which its fonts are named.
    unsigned codePage;
};

// CIDOrdering::Other has no row here, so searches by code or by ordering string can both end at
// the end of the table, and callers must handle that.
constexpr Collection kCollections[] = {
    {"Identity", CIDOrdering::Identity, CP_ACP},
    {"Japan1", CIDOrdering::Japan1, 932},
    {"Japan2", CIDOrdering::Japan2, 932},
    {"GB1", CIDOrdering::GB1, 936},
    {"CNS1", CIDOrdering::CNS1, 950},
    {"Korea1", CIDOrdering::Korea1, 949},
};

// A name in a Japan1 font is decoded with code page 932. An ordering without a row falls back to
// CP_ACP, the ANSI code page of the machine, so non-ASCII names may then decode differently from
// one system to another.
std::wstring DecodeFontName(std::string_view name, CIDOrdering ordering) {
    const auto* const collection = std::ranges::find(kCollections, ordering, &Collection::code);
    return Win::FromCodePage(name, collection != std::end(kCollections) ? collection->codePage : CP_ACP);
}

void ReadDescriptor(const CPDFDictionary& descriptor, FontDescription& description) {
    // Descriptor lengths are in thousandths of an em: an Ascent of 750 becomes 0.75.
    const auto getLength = [&](std::string_view key) { return descriptor.GetNumberOr(key) / kUnitsPerEm; };
    // The sign in the file does not matter: 212 and -212 both become -0.212, which keeps the rule
    // that descent is never positive.
    description.descent = -std::abs(getLength("Descent"));
    description.ascent = getLength("Ascent");
    // Without an ascent the line is made one em high: a descent of -0.2 gives an ascent of 0.8.
    // This needs the descent to be set already.
    if (description.ascent == 0) description.ascent = description.descent + 1;
    description.weight = SaturatedCast<uint16_t>(descriptor.GetNumberOr("FontWeight", kNormalWeight));
    const auto stretch = std::ranges::find(kFontStretchNames, descriptor.GetNameOr("FontStretch"));
    if (stretch != kFontStretchNames.end()) {
        // The index starts at 0 but stretch at 1: "Normal" is at index 4 and gives 5, which is
        // kNormalStretch. A missing or unknown name leaves the default in place.
        description.stretch = static_cast<uint16_t>(stretch - kFontStretchNames.begin() + 1);
    }
    description.averageWidth = getLength("AvgWidth");
    description.maxWidth = getLength("MaxWidth");
    description.leading = getLength("Leading");
}

// Ascent and descent are replaced outright, while bold and italic are only added: a standard font
// that is neither leaves the weight and flags from the descriptor as they were.
void ApplyStandardFont(const StandardFont& font, FontDescription& description) {
    description.ascent = font.ascent;
    description.descent = font.descent;
    if (font.bold) description.weight = kBoldWeight;
    if (font.italic) description.flags |= DescriptorFlag::Italic;
}

}  // namespace

// "ABCDEF+Arial" has a tag; "ABCDE+Arial" and "abcdef+Arial" do not. The size test comes first so
// that reading the character at index 6 stays inside the name.
bool HasSubsetTagPrefix(std::string_view name) {
    return name.size() > kSubsetTagLetters && name[kSubsetTagLetters] == '+' &&
           std::ranges::all_of(name.substr(0, kSubsetTagLetters), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The result is a view into the storage of `name`, so it must not outlive it. A name that is
// nothing but a tag, such as "ABCDEF+", gives an empty view.
std::string_view WithoutSubsetTag(std::string_view name) {
    return HasSubsetTagPrefix(name) ? name.substr(kSubsetTagLetters + 1) : name;
}

// A created font counts as TrueType whatever its dictionary says, unless it was created as Type 1.
// A Type 0 font takes its type from the descendant, and is Unknown if that is absent or has
// another subtype.
FontType CPDFFont::GetFontType() {
    if (IsCreated() && !Has(m_flags, FontFlag::CreatedType1)) return FontType::TrueType;
    const std::string_view subtype = GetSubtypeName();
    if (subtype == "Type1" || subtype == "MMType1") return FontType::Type1;
    if (subtype == "TrueType") return FontType::TrueType;
    if (subtype == "Type3") return FontType::Type3;
    if (const CPDFDictionary* const descendant = subtype == "Type0" ? GetDescendantFont() : nullptr) {
        if (descendant->GetSubtypeName() == "CIDFontType0") return FontType::CIDFontType0;
        if (descendant->GetSubtypeName() == "CIDFontType2") return FontType::CIDFontType2;
    }
    return FontType::Unknown;
}

bool CPDFFont::IsType0() {
    return GetSubtypeName() == "Type0";
}

bool CPDFFont::IsStandardFont() {
    return !IsType0() && FindStandardFont(GetNameOr("BaseFont"));
}

// The result is kept in m_writingMode, so a later change to /Encoding is not noticed. Created
// fonts, and fonts that are not Type 0, get mode 0.
int CPDFFont::GetWritingMode() {
    if (m_writingMode) return *m_writingMode;
    int mode = 0;
    if (!IsCreated() && IsType0()) {
        CPDFStream* const cmap = GetStream("Encoding");
        // An embedded CMap states its mode in /WMode. A predefined one shows it by its name:
        // "UniJIS-UCS2-V" ends in V and gives 1, "UniJIS-UCS2-H" gives 0.
        mode = cmap ? cmap->GetDictionary().GetIntOr("WMode") : GetNameOr("Encoding").ends_with('V');
    }
    return m_writingMode.emplace(mode);
}

CPDFDictionary* CPDFFont::GetDescendantFont() {
    const CPDFArray* const descendants = GetArray("DescendantFonts");
    return descendants ? descendants->GetDictionary(0) : nullptr;
}

// With `create`, a missing descriptor is added to the dictionary that should own it, which is the
// descendant for a Type 0 font. The result can still be null then, when a Type 0 font has no
// descendant.
CPDFDictionary* CPDFFont::GetFontDescriptor(bool create) {
    CPDFDictionary* const owner = IsType0() ? GetDescendantFont() : this;
    if (!owner) return nullptr;
    CPDFDictionary* descriptor = owner->GetDictionary("FontDescriptor");
    if (descriptor || !create) return descriptor;

    const std::string_view name = owner->GetNameOr("BaseFont");
    const bool symbolic = name == "Symbol" || name == "ZapfDingbats";
    descriptor = owner->SetNewDictionary("FontDescriptor");
    descriptor->SetName("Type", "FontDescriptor");
    if (!name.empty()) descriptor->SetName("FontName", name);
    // Exactly one of the two flags is set: 4 for Symbol and ZapfDingbats, 32 for every other name,
    // including an empty one.
    descriptor->SetNumber("Flags", ToUnderlying(symbolic ? DescriptorFlag::Symbolic : DescriptorFlag::Nonsymbolic));
    descriptor->SetRect("FontBBox", {});
    return descriptor;
}

namespace {

/// The widths of the first this many entries tell whether a font is of fixed pitch.
constexpr size_t kPitchSample = 1024;
/// A font whose most common width is shared by fewer of its glyphs is not of fixed pitch.
constexpr double kFixedPitchShare = 0.7;

/// The widths that /Widths or /W list, at most `limit`.
void CollectWidths(const CPDFArray* widths, bool cidWidths, std::vector<double>& found, size_t limit) {
    // For /W [1 [500 600] 10 20 700], the entry at index 0 is followed by an array, which adds 500
    // and 600. At index 2 no array follows, so the width at index 4 is added. A range adds its
    // width once, however many CIDs it spans. A null array adds nothing.
    for (size_t i = 0; widths && i < widths->GetCount() && found.size() < limit; ++i) {
        if (!cidWidths) {
            found.push_back(widths->GetNumberOr(i));
        } else if (const CPDFArray* const run = widths->GetArray(i + 1)) {
            // The inner array is a plain list of widths, so the recursion goes one level deep. It
            // fills the same vector and therefore stops at the same limit.
            CollectWidths(run, false, found, limit);
            ++i;
        } else {
            // A range of CIDs that share the width after it.
            found.push_back(widths->GetNumberOr(i + 2));
            // Together with the loop's own step this passes over first, last and width.
            i += 2;
        }
    }
}

}  // namespace

bool CPDFFont::HasVaryingWidths() {
    std::vector<double> widths;
    if (IsType0()) {
        const CPDFDictionary* const descendant = GetDescendantFont();
        CollectWidths(descendant ? descendant->GetArray("W") : nullptr, true, widths, kPitchSample);
    } else {
        CollectWidths(GetArray("Widths"), false, widths, kPitchSample);
    }
    // Zero widths count neither as a shared width nor towards the total.
    std::erase(widths, 0.0);
    // With no widths to judge by, nothing speaks against the descriptor's FixedPitch flag.
    if (widths.empty()) return false;
    std::ranges::sort(widths);
    size_t mostCommon = 0;
    // After sorting, equal widths lie side by side, so each pass jumps over one run and its length
    // is the number of glyphs sharing that width.
    for (auto first = widths.begin(); first != widths.end();) {
        const auto last = std::ranges::upper_bound(first, widths.end(), *first);
        mostCommon = std::max(mostCommon, static_cast<size_t>(last - first));
        first = last;
    }
    // If 6 of 10 widths are equal, 6 is below 7 and the widths vary; with 8 of 10 they do not. A
    // few odd glyphs thus do not cost a font its fixed pitch.
    return static_cast<double>(mostCommon) < kFixedPitchShare * static_cast<double>(widths.size());
}

DescriptorFlag CPDFFont::GetDescriptorFlags() {
    const CPDFDictionary* const descriptor = GetFontDescriptor();
    return static_cast<DescriptorFlag>(descriptor ? descriptor->GetIntOr("Flags") : 0);
}

CPDFDictionary* CPDFFont::GetCIDSystemInfo() {
    const CPDFDictionary* const descendant = GetDescendantFont();
    return descendant ? descendant->GetDictionary("CIDSystemInfo") : nullptr;
}

// The orderings of the table are recognised only under the registry "Adobe"; a font without system
// info, or from another registry, is Other.
CIDOrdering CPDFFont::GetOrdering() {
    const CPDFDictionary* const info = GetCIDSystemInfo();
    if (!info || info->GetStringOr("Registry") != "Adobe") return CIDOrdering::Other;
    const auto* const collection =
        std::ranges::find(kCollections, info->GetStringOr("Ordering"), &Collection::ordering);
    return collection != std::end(kCollections) ? collection->code : CIDOrdering::Other;
}

// Both outputs are cleared first, so they hold zeros when the result is false.
bool CPDFFont::GetPanose(Panose& panose, uint16_t& familyClass) {
    panose = {};
    familyClass = 0;
    const CPDFDictionary* const descriptor = GetFontDescriptor();
    const CPDFDictionary* const style = descriptor ? descriptor->GetDictionary("Style") : nullptr;
    const ByteSpan bytes = style ? AsBytes(style->GetStringOr("Panose")) : ByteSpan();
    if (bytes.size() < sizeof familyClass) return false;
    familyClass = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    const ByteSpan digits = bytes.subspan(sizeof familyClass);
    // A string with fewer than ten digits leaves the rest of `panose` zero, and bytes past the
    // tenth are ignored.
    std::copy_n(digits.begin(), std::min(digits.size(), panose.size()), panose.begin());
    return true;
}

// Without `withNames` both names stay empty and the work of decoding them is skipped. Without a
// descriptor the defaults stay, apart from what a standard font supplies.
FontDescription CPDFFont::GetFontDescription(bool withNames) {
    if (IsCreated()) return FontDescription(GetStoredLogFont());
    FontDescription description;
    if (withNames) description.faceName = GetFaceName();
    if (const CPDFDictionary* const descriptor = GetFontDescriptor()) {
        if (withNames) {
            description.fontName = DecodeFontName(WithoutSubsetTag(descriptor->GetNameOr("FontName")), GetOrdering());
        }
        ReadDescriptor(*descriptor, description);
        description.flags = GetDescriptorFlags();
        // Writers set the flag for proportional fonts too; a substitute of fixed pitch would then crowd the glyphs.
        if (Has(description.flags, DescriptorFlag::FixedPitch) && HasVaryingWidths()) {
            // Only the returned description changes; the descriptor in the file keeps its flag.
            SetFlag(description.flags, DescriptorFlag::FixedPitch, false);
        }
        description.hasPanose = GetPanose(description.panose, description.familyClass);
    }
    // This comes last so that the values of a standard font replace those just read from the
    // descriptor.
    if (const StandardFont* const standard = FindStandardFont(GetNameOr("BaseFont"))) {
        ApplyStandardFont(*standard, description);
    }
    return description;
}

// A created font's name is derived from its LOGFONTW, except for a created Type 1 font, which is
// read from the dictionary like a font of a file. Type 3 fonts have no /BaseFont, so /Name serves
// instead.
std::string CPDFFont::GetBaseFontName() {
    if (IsCreated() && !Has(m_flags, FontFlag::CreatedType1)) {
        return Win::ToAnsi(BaseFontNameFromLogFont(GetStoredLogFont()));
    }
    return std::string(GetNameOr(GetSubtypeName() == "Type3" ? "Name" : "BaseFont"));
}

bool CPDFFont::HasSubsetTag() {
    return !IsCreated() && HasSubsetTagPrefix(GetBaseFontName());
}

// Only a font read from a file has its tag removed; the name of a created font is used whole.
std::wstring CPDFFont::GetFaceName() {
    const std::string name = GetBaseFontName();
    return DecodeFontName(IsCreated() ? std::string_view(name) : WithoutSubsetTag(name), GetOrdering());
}

CPDFStream* CPDFFont::GetFontFileStream(std::string_view key) {
    const CPDFDictionary* const descriptor = GetFontDescriptor();
    return descriptor ? descriptor->GetStream(key) : nullptr;
}

// With `strict`, a program that the engine itself put into the file does not count.
bool CPDFFont::HasFontFileStream(std::string_view key, bool strict) {
    const CPDFStream* const stream = GetFontFileStream(key);
    return stream && !(strict && stream->IsMadeByEngine());
}

// /FontFile3 is accepted for every type that has a program stream, beside the key of the type
// where there is one. A Type 3 font describes its glyphs in its own dictionary and so always has
// them.
bool CPDFFont::HasFontProgram(FontType type, bool strict) {
    switch (type) {
        case FontType::Type1: return HasFontFileStream("FontFile", strict) || HasFontFileStream("FontFile3", strict);
        case FontType::TrueType:
        case FontType::CIDFontType2:
            return HasFontFileStream("FontFile2", strict) || HasFontFileStream("FontFile3", strict);
        case FontType::CIDFontType0: return HasFontFileStream("FontFile3", strict);
        case FontType::Type3: return true;
        case FontType::Unknown: break;
    }
    return false;
}

}  // namespace PDF
