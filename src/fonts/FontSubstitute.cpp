/*
 * Picks the Windows font that stands in for a font and reads the program files that replace a
 * missing one. The font mapper compares a FontDescription with its fonts, fills a LOGFONTW and
 * returns how well it matches. Flags in m_flags record whether the choice and the match value are
 * known, so that neither is worked out again without need.
 */
#include "base/Limits.h"
#include "document/Library.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/encodings/StandardFonts.h"
#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"
#include "objects/streams/FileStream.h"
#include "resources/EngineResources.h"

namespace PDF {

// An empty path, a file that cannot be opened, one over the limit and a read error all give the
// same empty result.
Bytes ReadFontFile(const std::wstring& path) {
    const auto file =
        path.empty() ? nullptr : DOM::Tools::CFileStream::Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file) return {};
    try {
        if (file->GetSize() > limits::kFontFileBytes) return {};
        Bytes bytes(static_cast<size_t>(file->GetSize()));
        // Cuts the buffer to what was really read, so a short read leaves no zeros at the end.
        bytes.resize(file->ReadBytes(bytes));
        return bytes;
    } catch (const StreamError&) {
        return {};
    }
}

double CPDFFont::FindSubstitute(LOGFONTW& logFont) {
    const FontDescription description = GetFontDescription(true);
    const CIDOrdering ordering = GetOrdering();
    return LockedFontMapper()->FindFont(description, ordering, logFont);
}

void CPDFFont::ResolveSystemFont() {
    // The LOGFONTW of a created font is its definition and must not be overwritten by a search.
    if (HasAny(m_flags, FontFlag::Created | FontFlag::SubstituteResolved)) return;
    m_substituteMatch = FindSubstitute(GetStoredLogFont());
    m_flags |= FontFlag::SubstituteResolved | FontFlag::MatchKnown;
}

const LOGFONTW* CPDFFont::GetLogFontPtr() {
    ResolveSystemFont();
    return &GetStoredLogFont();
}

// Before the substitute is resolved, the search writes only to the caller's structure. The font's
// own state stays as it was, and the next call searches again.
void CPDFFont::GetLogFont(LOGFONTW& logFont) {
    if (HasAny(m_flags, FontFlag::Created | FontFlag::SubstituteResolved)) {
        logFont = GetStoredLogFont();
    } else {
        FindSubstitute(logFont);
    }
}

// The mapper is told first, so that the search which follows the cleared flag can find the new
// entry.
void CPDFFont::SetSubstituteFont(const LOGFONTW& logFont) {
    LockedFontMapper()->AddLogFont(GetFontDescription(true).faceName, logFont);
    if (!IsCreated()) {
        SetFlags(FontFlag::SubstituteResolved, false);
        Unload();
    }
    m_flags |= FontFlag::MatchKnown;
    m_substituteMatch = 1;
}

double CPDFFont::GetSubstituteMatch() {
    if (IsCreated() || ShouldEmbed(false)) return 1;
    if (!Has(m_flags, FontFlag::MatchKnown)) {
        // A scratch structure gets the match value without settling the font's substitute.
        LOGFONTW unused{};
        m_substituteMatch = FindSubstitute(unused);
        m_flags |= FontFlag::MatchKnown;
    }
    return m_substituteMatch;
}

Bytes CPDFFont::ReadMissingType1Program() {
    if (const StandardFont* const standard = FindStandardFont(GetNameOr("BaseFont"))) {
        std::optional<Bytes> program = CPDFLibrary::GetEngineResources().GetStandardFontProgram(standard->name);
        if (program) return std::move(*program);
    }
    return ReadFontFile(LockedFontMapper()->FindType1FontFile(GetFontDescription(true)));
}

// A file registered for the face name goes first; if it cannot be read as a font, the Windows font
// of the LOGFONTW is taken. Created fonts have no such file looked up.
std::shared_ptr<const SfntFont> CPDFFont::ReadSubstituteProgram() {
    const std::wstring path = IsCreated() ? std::wstring() : LockedFontMapper()->GetFontFile(GetFaceName());
    if (auto program = std::make_shared<SfntFont>(); program->Read(ReadFontFile(path))) return program;
    return DocumentFonts::Of(*this).GetSystemProgram(*GetLogFontPtr());
}

}  // namespace PDF
