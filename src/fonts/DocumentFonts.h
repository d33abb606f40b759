#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/NestingGuard.h"
#include "fonts/encodings/CMap.h"
#include "platform/Windows.h"

namespace Gdiplus {
class FontCollection;
}

namespace PDF {

namespace DOM::Tools {
class CD2DProvider;
}

class CPDFDictionary;
class CPDFDocument;
class CPDFFont;
class CPDFObject;
class CPDFStream;
class SfntFont;

/// The map that a name or a stream stands for; null for an unknown name and for any other value.
std::shared_ptr<const DOM::Tools::CMap> LoadCMap(CPDFObject* value);
std::shared_ptr<const DOM::Tools::ToUnicode> LoadToUnicodeCMap(CPDFObject* value);

/// What the fonts of one document share. It ends with the document's objects.
class DocumentFonts {
public:
    explicit DocumentFonts(CPDFDocument& document);
    ~DocumentFonts();

    static DocumentFonts& Of(CPDFDocument& document);
    static DocumentFonts& Of(const CPDFObject& object);

    /// A created font of the same face name, weight and slant, or null.
    CPDFFont* FindFontByLogFont(const LOGFONTW& logFont) const;
    /// That font, or else a new one, which the caller puts into resources.
    CPDFFont& GetFontForLogFont(const LOGFONTW& logFont);

    /// A font of the standard 14 by its /BaseFont, made once, for appearances that their resources give no font.
    CPDFFont& GetStandardFont(std::string_view baseFont);

    /// The ToUnicode stream that maps every two-byte code to itself.
    CPDFStream& GetIdentityToUnicodeCMap();
    CPDFDictionary& GetIdentityCIDSystemInfo();

    /// The tables of a Windows font, read once for all the fonts that use it. They may be empty.
    std::shared_ptr<const SfntFont> GetSystemProgram(const LOGFONTW& logFont);
    /// Makes a Windows font known to GDI+, and returns the collection that has it.
    const Gdiplus::FontCollection& AddToPrivateCollection(const SfntFont& program);
    DOM::Tools::CD2DProvider& GetD2DProvider();
    /// The Type 3 glyph procedures that are being drawn.
    NestingStack& GetGlyphsInProgress() { return m_glyphsInProgress; }

private:
    struct SystemProgram {
        LOGFONTW logFont;
        std::shared_ptr<const SfntFont> tables;
    };

    CPDFDocument& m_document;
    std::vector<CPDFFont*> m_createdFonts;
    std::map<std::string, CPDFFont*, std::less<>> m_standardFonts;
    CPDFStream* m_identityToUnicode = nullptr;
    CPDFDictionary* m_identitySystemInfo = nullptr;
    std::vector<SystemProgram> m_systemPrograms;
    std::set<std::wstring> m_privateFontNames;
    std::unique_ptr<DOM::Tools::CD2DProvider> m_provider;
    NestingStack m_glyphsInProgress;
};

}  // namespace PDF
