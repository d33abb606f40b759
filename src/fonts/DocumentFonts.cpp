/*
 * Loads character maps from PDF objects and keeps, for each document, the fonts and font data that
 * its fonts share. Both loaders run one recursive template, which follows a map to its parents and
 * carries a nesting stack to bound the chain. DocumentFonts is reached through Of and fills its
 * caches on demand: a getter looks for a kept entry, creates it if there is none, and returns the
 * kept one from then on. The PDF objects among them come from the document and are held as plain
 * pointers, while system font tables go out as shared pointers.
 */
#include "fonts/DocumentFonts.h"

#include "base/Limits.h"
#include "document/Document.h"
#include "document/Library.h"
#include "fonts/Font.h"
#include "fonts/system/D2DProvider.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "platform/GdiPlus.h"
#include "resources/EngineResources.h"

namespace PDF {
namespace {

constexpr std::string_view kIdentityToUnicode = R"(/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CIDSystemInfo
<<
/Registry (Adobe)
/Ordering (UCS)
/Supplement 0
>> def
/CMapName /Adobe-Identity-UCS2 def
/CMapType 2 def
1 begincodespacerange
<0000> <ffff>
endcodespacerange
1 beginbfrange
<0000> <ffff> <0000>
endbfrange
endcmap
CMapName currentdict /CMap defineresource pop
end
end
)";

template <class Map>
using PredefinedGetter = std::shared_ptr<const Map> (CEngineResources::*)(std::string_view);

// A name is looked up among the engine's maps and a stream is parsed. Any other value gives null,
// as does a stream that fails to decode or that the nesting guard refuses. All levels of the
// recursion share `inProgress`, so a UseCMap chain that loops back to its start still ends.
template <class Map>
std::shared_ptr<const Map> LoadMap(CPDFObject* value, PredefinedGetter<Map> getter, NestingStack& inProgress) {
    const auto getPredefined = [getter](std::string_view name) {
        return (CPDFLibrary::GetEngineResources().*getter)(name);
    };
    if (const CPDFName* const name = As<CPDFName>(value)) return getPredefined(name->GetValue());
    CPDFStream* const stream = As<CPDFStream>(value);
    const NestingGuard nesting(inProgress, stream, limits::kCMapDepth);
    const std::optional<DecodedData> data = stream && nesting ? stream->GetDecodedData() : std::nullopt;
    if (!data) return nullptr;
    // The lambda holds locals by reference, so the map may call it only while it is being
    // constructed. A UseCMap entry in the stream's dictionary wins over `parentName`, which is
    // looked up among the predefined maps alone.
    return std::make_shared<const Map>(AsText(data->GetBytes()), [&](std::string_view parentName) {
        CPDFObject* const parent = stream->GetDictionary().Get("UseCMap");
        return parent ? LoadMap(parent, getter, inProgress) : getPredefined(parentName);
    });
}

}  // namespace

std::shared_ptr<const DOM::Tools::CMap> LoadCMap(CPDFObject* value) {
    NestingStack inProgress;
    return LoadMap(value, &CEngineResources::GetPredefinedCMap, inProgress);
}

std::shared_ptr<const DOM::Tools::ToUnicode> LoadToUnicodeCMap(CPDFObject* value) {
    NestingStack inProgress;
    return LoadMap(value, &CEngineResources::GetToUnicodeCMap, inProgress);
}

DocumentFonts::DocumentFonts(CPDFDocument& document) : m_document(document) {}

// Defined here because deleting m_provider needs the complete CD2DProvider, which the header only
// declares.
DocumentFonts::~DocumentFonts() = default;

DocumentFonts& DocumentFonts::Of(CPDFDocument& document) {
    return document.GetState<DocumentFonts>();
}

DocumentFonts& DocumentFonts::Of(const CPDFObject& object) {
    return Of(object.GetDocument());
}

CPDFFont* DocumentFonts::FindFontByLogFont(const LOGFONTW& logFont) const {
    for (CPDFFont* const font : m_createdFonts) {
        if (IsSameFont(*font->GetLogFontPtr(), logFont)) return font;
    }
    return nullptr;
}

CPDFFont& DocumentFonts::GetFontForLogFont(const LOGFONTW& logFont) {
    if (CPDFFont* const known = FindFontByLogFont(logFont)) return *known;
    auto* const font = m_document.New<CPDFFont>();
    // The log font must be set before the font is listed, since FindFontByLogFont dereferences
    // that of every listed font it passes.
    font->SetLogFont(logFont);
    m_createdFonts.push_back(font);
    return *font;
}

CPDFFont& DocumentFonts::GetStandardFont(std::string_view baseFont) {
    // The map's std::less<> lets a string_view be searched for directly; a std::string is built
    // only for a new entry.
    auto found = m_standardFonts.find(baseFont);
    if (found == m_standardFonts.end()) {
        CPDFFont* const font = CPDFFont::CreateStandardType1Font(m_document, baseFont);
        found = m_standardFonts.emplace(std::string(baseFont), font).first;
    }
    return *found->second;
}

CPDFStream& DocumentFonts::GetIdentityToUnicodeCMap() {
    if (!m_identityToUnicode) m_identityToUnicode = m_document.New<CPDFStream>(ToBytes(kIdentityToUnicode));
    return *m_identityToUnicode;
}

CPDFDictionary& DocumentFonts::GetIdentityCIDSystemInfo() {
    if (!m_identitySystemInfo) {
        auto* const info = m_document.New<CPDFDictionary>();
        info->SetString("Registry", "Adobe");
        info->SetString("Ordering", "Identity");
        info->SetNumber("Supplement", 0);
        m_identitySystemInfo = info;
    }
    return *m_identitySystemInfo;
}

std::shared_ptr<const SfntFont> DocumentFonts::GetSystemProgram(const LOGFONTW& logFont) {
    for (const SystemProgram& known : m_systemPrograms) {
        if (IsSameFont(known.logFont, logFont)) return known.tables;
    }
    // Empty tables are remembered as well, so a font that could not be read is not tried again.
    // Callers share ownership, so growth of the vector does not disturb them.
    m_systemPrograms.push_back({logFont, std::make_shared<const SfntFont>(ReadSystemFont(logFont))});
    return m_systemPrograms.back().tables;
}

const Gdiplus::FontCollection& DocumentFonts::AddToPrivateCollection(const SfntFont& program) {
    Win::MemoryFonts& fonts = m_document.GetPrivateFonts();
    // The PostScript name alone decides: insert reports true the first time a name is seen, and a
    // later program of the same name is not added again.
    if (m_privateFontNames.insert(program.GetPostScriptName()).second) fonts.Add(program.Write());
    return fonts.GetCollection();
}

DOM::Tools::CD2DProvider& DocumentFonts::GetD2DProvider() {
    if (!m_provider) m_provider = std::make_unique<DOM::Tools::CD2DProvider>();
    return *m_provider;
}

}  // namespace PDF
