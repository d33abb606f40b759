#include "fonts/encodings/CIDEncoding.h"

#include "base/ByteReader.h"
#include "document/Library.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/StreamObject.h"
#include "resources/EngineResources.h"

namespace PDF {
namespace {

using DOM::Tools::ToUnicode;

constexpr size_t kCIDLength = 2;

std::shared_ptr<const ToUnicode> LoadCollectionMap(const CPDFDictionary* info) {
    if (!info || !info->GetString("Registry") || !info->GetString("Ordering")) return nullptr;
    std::string name(info->GetStringOr("Registry"));
    name.append("-").append(info->GetStringOr("Ordering")).append("-UCS2");
    return CPDFLibrary::GetEngineResources().GetToUnicodeCMap(name);
}

}  // namespace

CIDEncoding::CIDEncoding(CPDFFont& font)
    : CPDFFontEncoding(font),
      m_cmap(IsIdentityCMapName(font.GetNameOr("Encoding")) ? nullptr : LoadCMap(font.Get("Encoding"))),
      m_codesAreUnicode(IsIdentityCMapName(font.GetNameOr("ToUnicode"))) {}

bool CIDEncoding::NextCode(std::string_view& codes, CharCode& code) {
    return m_cmap ? m_cmap->NextCode(codes, code) : NextFixedCode(codes, kCIDLength, code);
}

uint16_t CIDEncoding::AsWritten(CharCode code) {
    return static_cast<uint16_t>(ReverseBytes(code, std::min(GetCodeLength(code), kCIDLength)));
}

uint16_t CIDEncoding::CharToCode(CharCode code) {
    const std::optional<uint16_t> cid = m_cmap ? m_cmap->Lookup(code) : std::nullopt;
    return cid ? *cid : AsWritten(code);
}

const ToUnicode* CIDEncoding::GetCollectionToUnicode() {
    if (!m_collectionToUnicode) m_collectionToUnicode = LoadCollectionMap(GetFont().GetCIDSystemInfo());
    return m_collectionToUnicode->get();
}

uint16_t CIDEncoding::CodeToUnicode(CharCode code) {
    if (const ToUnicode* const own = GetOwnToUnicode()) {
        if (own->IsIdentity()) return AsWritten(code);
        if (const uint16_t unicode = FoldLigature(own->Lookup(code, GetCodeLength(code)))) return unicode;
    }
    if (const ToUnicode* const collection = GetCollectionToUnicode()) {
        const uint16_t cid = CharToCode(code);
        if (collection->IsIdentity()) return cid;
        if (const uint16_t unicode = FoldLigature(collection->Lookup(ReverseBytes(cid, kCIDLength), kCIDLength))) {
            return unicode;
        }
    }
    return m_codesAreUnicode ? AsWritten(code) : kNoUnicode;
}

std::optional<uint16_t> CIDEncoding::FindInCIDToGIDMap(uint16_t cid) {
    if (!m_cidToGid) {
        const CPDFDictionary* const descendant = GetFont().GetDescendantFont();
        CPDFStream* const stream = descendant ? descendant->GetStream("CIDToGIDMap") : nullptr;
        const std::optional<DecodedData> data = stream ? stream->GetDecodedData() : std::nullopt;
        const ByteSpan bytes = data ? data->GetBytes() : ByteSpan();
        m_cidToGid = ToBytes(bytes.first(std::min(bytes.size(), kCodeCount * sizeof(uint16_t))));
    }
    const ByteReader map(*m_cidToGid);
    const size_t offset = cid * sizeof(uint16_t);
    if (!map.Contains(offset, sizeof(uint16_t))) return std::nullopt;
    return map.Slice(offset).U16();
}

uint16_t CIDEncoding::CodeToGID(CharCode code) {
    return FindGlyph(CharToCode(code), code);
}

uint16_t CIDEncoding::CIDToGID(uint16_t cid) {
    if (m_cmap && GetFont().GetSystemProgram()) {
        // The code of a CID is unknown here, but the collection knows its character.
        if (const ToUnicode* const collection = GetCollectionToUnicode()) {
            const std::u16string text = collection->Lookup(ReverseBytes(cid, kCIDLength), kCIDLength);
            return GetFont().GetSystemProgram()->GetGlyphId(FoldLigature(text));
        }
    }
    return FindGlyph(cid, ReverseBytes(cid, kCIDLength));
}

uint16_t CIDEncoding::FindGlyph(uint16_t cid, CharCode code) {
    IGlyphs* const glyphs = GetFont().GetGlyphSource();
    if (!glyphs) return 0;
    if (const SfntFont* const substitute = GetFont().GetSystemProgram()) {
        // Glyph numbers are the last resort: they are right only if the substitute is the very font.
        const uint16_t unicode = CodeToUnicode(code);
        if (unicode != kNoUnicode) return substitute->GetGlyphId(unicode);
        if (GetFont().GetFontType() != FontType::CIDFontType2 || GetCollectionToUnicode()) return 0;
    }
    if (const std::optional<uint16_t> mapped = FindInCIDToGIDMap(cid)) return *mapped;
    if (glyphs->GetType() != GlyphsType::CFF) return cid;
    const ITable* const names = glyphs->GetTable(TableKind::GlyphNames);
    const ITable* const cids = glyphs->GetTable(TableKind::Codes);
    const bool keyedByName = names && names->GetCount() != 0;
    return keyedByName || !cids ? cid : cids->Lookup(cid);
}

}  // namespace PDF
