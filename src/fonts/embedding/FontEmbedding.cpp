#include <algorithm>

#include "document/Document.h"
#include "document/Settings.h"
#include "fonts/Font.h"
#include "fonts/UsedCharacters.h"
#include "fonts/embedding/CIDMaps.h"
#include "fonts/encodings/BaseEncodings.h"
#include "fonts/programs/FontBytes.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

bool FitsWinAnsi(const CodeSet& characters) {
    CodeSet others = characters;
    for (const uint16_t character : GetEncodingTable(BaseEncoding::WinAnsi))
        others.reset(character);
    return others.none();
}

std::string ListGlyphNames(const ITable& names) {
    std::string list;
    for (uint32_t glyph = 0; glyph < names.GetCount(); ++glyph) {
        const std::string_view name = names.GetName(static_cast<uint16_t>(glyph));
        if (!name.empty() && name != ".notdef") list.append("/").append(name);
    }
    return list;
}

/// CID 0 and every CID to which a /CIDToGIDMap gives a glyph.
std::vector<uint16_t> ListMappedCids(ByteSpan map) {
    std::vector<uint16_t> cids{0};
    for (size_t cid = 1; cid < std::min(map.size() / 2, kCodeCount); ++cid) {
        if (FontBytes::U16(map, 2 * cid) != 0) cids.push_back(static_cast<uint16_t>(cid));
    }
    return cids;
}

}  // namespace

bool CPDFFont::IsEmbedded() {
    if (!IsCreated()) {
        return Has(m_flags, FontFlag::EmbeddingPrepared) ? Has(m_flags, FontFlag::Embedded)
                                                         : HasFontProgram(GetFontType(), true);
    }
    if (Has(m_flags, FontFlag::CreatedType1)) return false;
    if (Has(m_flags, FontFlag::CreatedType0) || !m_glyphCodeMap.empty()) return true;
    if (Has(m_flags, FontFlag::UsedCharactersChanged)) {
        SetFlags(FontFlag::UsedCharactersChanged, false);
        SetFlags(FontFlag::Embedded, !FitsWinAnsi(GetUsedCharacters().set));
    }
    return Has(m_flags, FontFlag::Embedded);
}

bool CPDFFont::IsEmbeddingWanted(bool atSave) {
    if (atSave) {
        const FontEmbedding policy = GetDocument().GetSettings().fontEmbedding.mode;
        if (GetDocument().IsPdfA() || policy == FontEmbedding::All) return true;
        if (policy == FontEmbedding::None) return false;
    }
    return Has(m_flags, FontFlag::EmbedRequested);
}

bool CPDFFont::ShouldEmbed(bool atSave) {
    if (IsEmbedded()) return true;
    if (atSave) PrepareEmbeddingState();
    if (!IsCreated() && Has(m_flags, FontFlag::EmbedRequested)) {
        // A TrueType program can always be had; these two kinds may have none.
        const FontType type = GetFontType();
        if (type == FontType::Type1 && !HasFontProgram(type, false)) CreateMissingProgram(type);
        if ((type == FontType::Type1 || type == FontType::CIDFontType0) && !HasFontProgram(type, false)) return false;
    }
    return IsEmbeddingWanted(atSave);
}

void CPDFFont::PrepareEmbeddingState() {
    if (IsCreated()) return;
    const FontType type = GetFontType();
    if (!Has(m_flags, FontFlag::EmbeddingPrepared)) {
        const bool hasOwnProgram = HasFontProgram(type, true);
        SetFlags(FontFlag::EmbeddingPrepared, true);
        SetFlags(FontFlag::Embedded, hasOwnProgram);
        if (hasOwnProgram) SetFlags(FontFlag::EmbedRequested, true);
        const bool hasAnyProgram =
            std::ranges::any_of(std::initializer_list<std::string_view>{"FontFile", "FontFile2", "FontFile3"},
                                [this](std::string_view key) { return GetFontFileStream(key) != nullptr; });
        if (!hasAnyProgram) CompleteDescriptor();
    }
    if (IsEmbeddingWanted(true) && !HasFontProgram(type, false)) CreateMissingProgram(type);
}

void CPDFFont::CompleteDescriptor() {
    CPDFDictionary* const target = IsType0() ? GetDescendantFont() : this;
    const CPDFDictionary* const found = GetFontDescriptor();
    if (!target || !found) return;
    const bool complete = found->GetName("FontName") && found->GetNumber("Flags");
    if (complete) return;
    // Readers need these two to choose a substitute. A weight is not made up: readers take one that is given for the
    // truth, and the base font name says more than any guess. The descriptor becomes this font's own, since others
    // may share it.
    CPDFDictionary& descriptor = *target->GetDirectDictionary("FontDescriptor");
    const std::string_view baseFont = target->GetNameOr("BaseFont");
    if (!descriptor.GetName("FontName") && !baseFont.empty()) descriptor.SetName("FontName", baseFont);
    if (!descriptor.GetNumber("Flags")) {
        const std::wstring face = GetFaceName();
        const bool symbolic = face == L"Symbol" || face == L"ZapfDingbats";
        DescriptorFlag flags = symbolic ? DescriptorFlag::Symbolic : DescriptorFlag::Nonsymbolic;
        if (Has(GetFontDescription(false).flags, DescriptorFlag::Italic)) flags |= DescriptorFlag::Italic;
        descriptor.SetNumber("Flags", ToUnderlying(flags));
    }
}

void CPDFFont::PrepareForSave() {
    const bool embeds = ShouldEmbed(true);
    if (IsCreated() && !Has(m_flags, FontFlag::CreatedType1) && !Has(m_flags, FontFlag::CreatedType0)) {
        if (embeds)
            FinishType0Font();
        else
            FinishSimpleTrueTypeFont();
    }
    // Both sets describe the program in the file.
    if (!embeds) return;
    if (GetSubtypeName() == "Type1") AddCharSet();
    if (GetSubtypeName() == "Type0" && (IsCreated() || HasSubsetTag())) AddCIDSet();
}

void CPDFFont::AddCharSet() {
    if (!HasFontProgram(FontType::Type1, false)) return;
    CPDFDictionary& descriptor = *GetFontDescriptor();
    if (descriptor.GetString("CharSet")) return;
    const std::unique_ptr<IGlyphs> source = ReadDescriptorProgram();
    if (!source || source->GetType() == GlyphsType::TrueType) return;
    descriptor.SetString("CharSet", ListGlyphNames(*source->GetTable(TableKind::GlyphNames)));

    // The flags that came with a font decide how its codes are read, and stay.
    const std::wstring face = GetFaceName();
    const bool symbolic = face == L"Symbol" || face == L"ZapfDingbats";
    if (!descriptor.GetNumber("Flags") || (IsCreated() && symbolic))
        descriptor.SetNumber("Flags", ToUnderlying(symbolic ? DescriptorFlag::Symbolic : DescriptorFlag::Nonsymbolic));
}

void CPDFFont::AddCIDSet() {
    CPDFDictionary* descriptor = GetFontDescriptor();
    if (!descriptor || descriptor->GetStream("CIDSet")) return;
    std::vector<uint16_t> cids;
    CPDFDictionary& descendant = *GetDescendantFont();
    CPDFStream* map = descendant.GetSubtypeName() == "CIDFontType2" ? descendant.GetStream("CIDToGIDMap") : nullptr;
    if (const std::optional<DecodedData> glyphs = map ? map->GetDecodedData() : std::nullopt)
        cids = ListMappedCids(glyphs->GetBytes());
    else if (const std::unique_ptr<IGlyphs> source = ReadDescriptorProgram())
        cids = GetCidsOfGlyphs(*source);
    if (!cids.empty()) descriptor->SetReference("CIDSet", New<CPDFStream>(EncodeCIDSet(cids)));
}

}  // namespace PDF
