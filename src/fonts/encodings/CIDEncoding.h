#pragma once

#include "base/Bytes.h"
#include "fonts/encodings/PdfFontEncoding.h"

namespace PDF {

inline bool IsIdentityCMapName(std::string_view name) {
    return name == "Identity-H" || name == "Identity-V";
}

/// The encoding of a Type 0 font: a CMap turns codes into CIDs, and the descendant font CIDs into glyphs.
class CIDEncoding final : public DOM::Tools::CPDFFontEncoding {
public:
    explicit CIDEncoding(CPDFFont& font);

    bool NextCode(std::string_view& codes, CharCode& code) override;
    uint16_t CodeToGID(CharCode code) override;
    uint16_t CIDToGID(uint16_t cid) override;
    std::string_view GetGlyphName(CharCode) override { return {}; }
    uint16_t CharToCode(CharCode code) override;
    bool IsMultiByte() override { return true; }
    uint16_t CodeToUnicode(CharCode code) override;
    size_t GetCodeLength(CharCode code) override { return m_cmap ? m_cmap->GetCodeLength(code) : 2; }
    std::optional<uint16_t> FindInCIDToGIDMap(uint16_t cid) override;

private:
    uint16_t AsWritten(CharCode code);
    const DOM::Tools::ToUnicode* GetCollectionToUnicode();
    uint16_t FindGlyph(uint16_t cid, CharCode code);

    /// Null for the identity, and for a CMap that cannot be had.
    std::shared_ptr<const DOM::Tools::CMap> m_cmap;
    /// Whether /ToUnicode is the name of an identity CMap.
    bool m_codesAreUnicode;
    std::optional<std::shared_ptr<const DOM::Tools::ToUnicode>> m_collectionToUnicode;
    std::optional<Bytes> m_cidToGid;
};

}  // namespace PDF
