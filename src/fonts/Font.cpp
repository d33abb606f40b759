/*
 * Creates, copies and writes font dictionaries, and holds the parts of a font that are built on
 * demand. Accessors fill their holders at the first call, and Unload empties those that depend on
 * the dictionary or program, so references taken from them end there. Cloning treats a created
 * font as a shared object of the target document, and a loaded one as a plain dictionary. Writing
 * differs from that of a dictionary only for PDF/A, where GetPdfAWidths may replace the listed
 * widths.
 */
#include "fonts/Font.h"

#include "document/Document.h"
#include "fonts/DocumentFonts.h"
#include "fonts/FontState.h"
#include "fonts/UsedCharacters.h"
#include "fonts/Widths.h"
#include "fonts/encodings/StandardFonts.h"
#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"

namespace PDF {
namespace {

template <class T>
T& MakeOnce(std::unique_ptr<T>& holder) {
    if (!holder) holder = std::make_unique<T>();
    return *holder;
}

// The position in the list is the character code, which is why Write can declare the result as
// starting at FirstChar 0. `getAdvance` answers in ems and the list is in thousandths: 0.5 becomes
// 500.
template <class GetAdvance>
std::vector<double> ListWidths(GetAdvance getAdvance) {
    std::vector<double> widths;
    for (CharCode code = 0; code < kByteCodeCount; ++code) {
        widths.push_back(getAdvance(code) * 1000);
    }
    return widths;
}

}  // namespace

CPDFFont::CPDFFont(ObjectStore& store) : CPDFDictionary(store) {}

// Defined here because the holders need their complete types for deletion, and the header only
// declares several of them.
CPDFFont::~CPDFFont() = default;

CPDFFont* CPDFFont::CreateStandardType1Font(CPDFDocument& document, std::string_view baseFont) {
    auto* const font = document.New<CPDFFont>();
    font->SetName("Type", "Font");
    font->SetName("Subtype", "Type1");
    font->SetName("BaseFont", baseFont);
    return font;
}

// The log font, the used characters and the glyph code map stay, as they are not read from the
// dictionary and a created font still needs them.
void CPDFFont::Unload() {
    m_faces.reset();
    m_encoding.reset();
    m_program.reset();
    m_textCodes.reset();
    m_widths.reset();
    m_writingMode.reset();
}

void CPDFFont::BecomeCreated(const LOGFONTW& logFont) {
    GetStoredLogFont() = logFont;
    // Adding to the flags keeps what was set before, such as EmbedRequested. SubstituteResolved
    // belongs here because the log font just stored is the answer, so no substitute has to be
    // searched for.
    m_flags |= FontFlag::Created | FontFlag::UsedCharactersChanged | FontFlag::SubstituteResolved |
               FontFlag::EmbeddingPrepared;
    Unload();
}

LOGFONTW& CPDFFont::GetStoredLogFont() {
    return MakeOnce(m_logFont);
}

TextCodes& CPDFFont::GetTextCodes() {
    return MakeOnce(m_textCodes);
}

UsedCharacters& CPDFFont::GetUsedCharacters() {
    return MakeOnce(m_used);
}

FontFaces& CPDFFont::GetFaces() {
    return MakeOnce(m_faces);
}

FontWidths& CPDFFont::GetWidths() {
    // MakeOnce does not serve here, since FontWidths is constructed from the font itself.
    if (!m_widths) m_widths = std::make_unique<FontWidths>(*this);
    return *m_widths;
}

CPDFObject* CPDFFont::NewCopy(ObjectStore& target) {
    auto* const copy = target.New<CPDFFont>();
    // SubstituteResolved and MatchKnown are left out because the copy starts without a log font or
    // a match value, and must find its own.
    copy->m_flags = m_flags & (FontFlag::EmbedRequested | FontFlag::Embedded | FontFlag::EmbeddingPrepared);
    return copy;
}

CPDFObject* CPDFFont::Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map) {
    if (!IsCreated() || map.Find(this)) return CPDFDictionary::Clone(target, filter, map);
    CPDFFont& copy = DocumentFonts::Of(target.GetOwningDocument()).GetFontForLogFont(GetStoredLogFont());
    // Within one document the lookup can return this very font. Merging would then add ranges to
    // the collection being iterated.
    if (&copy != this) {
        for (const auto& [first, last] : GetUsedCharacters().ranges) {
            copy.AddUsedRange(first, last);
        }
        // insert leaves existing keys alone: if the target font already maps code 5 to glyph 9, an
        // entry here of 5 to glyph 12 is dropped.
        copy.m_glyphCodeMap.insert(m_glyphCodeMap.begin(), m_glyphCodeMap.end());
    }
    // Recorded so that a further reference to this font, met in the same cloning run, finds the
    // copy through `map`.
    map.Record(this, &copy);
    if (filter) filter->OnClone(*this, copy);
    return &copy;
}

std::vector<double> CPDFFont::GetPdfAWidths() {
    if (IsCreated()) return {};
    IPDFFontEncoding& encoding = GetEncoding();
    const bool isTrueType = GetFontType() == FontType::TrueType;
    CPDFStream* const stream = isTrueType ? GetFontFileStream("FontFile2") : nullptr;
    const std::optional<DecodedData> data = stream ? stream->GetDecodedData() : std::nullopt;
    // `program` lives until the end of the if statement, so `measured` may refer to it. If
    // decoding, reading or loading the metrics fails, control falls through to the standard font
    // case.
    if (SfntFont program; data && program.Read(data->GetBytes()) && program.LoadMetrics()) {
        // A program that the engine supplied is a subset of the substitute, with other glyph numbers.
        const SfntFont* const substitute = GetSystemProgram();
        const SfntFont& measured = substitute ? *substitute : program;
        return ListWidths([&](CharCode code) { return measured.GetAdvance(encoding.CodeToGID(code)); });
    }
    // An empty result tells Write to keep the dictionary's own entries. A standard font gets the
    // built-in widths if it lacks either Widths or a program; the dereference below relies on
    // IsStandardFont having accepted the name.
    if (!IsStandardFont() || (HasKey("Widths") && IsEmbedded())) return {};
    const StandardFont& standard = *FindStandardFont(GetNameOr("BaseFont"));
    return ListWidths([&](CharCode code) { return standard.GetWidth(encoding.GetGlyphName(code)); });
}

void CPDFFont::Write(Output& output, uint32_t number, uint32_t generation) {
    const FontType type = GetStore().IsPdfA() ? GetFontType() : FontType::Unknown;
    // Unknown stands for two cases here: the document is not PDF/A, or the font type is not
    // recognized. Both are written as an ordinary dictionary.
    if (type == FontType::Unknown) return CPDFDictionary::Write(output, number, generation);
    if (!IsCreated() && !HasFontProgram(type, false)) {
        GetDocument().AddConversionNotice(NoticeKind::FontNotEmbedded, GetFaceName(), -1);
    }
    // PDF/A does not let a symbolic TrueType font carry an Encoding.
    const bool dropEncoding = type == FontType::TrueType && Has(GetDescriptorFlags(), DescriptorFlag::Symbolic);
    const std::vector<double> widths = GetPdfAWidths();
    const auto isReplaced = [&](std::string_view key) {
        if (key == "Encoding") return dropEncoding;
        // The three keys are replaced together or not at all, because the length of Widths must
        // agree with FirstChar and LastChar. Skipping the old ones also avoids writing a key
        // twice.
        return !widths.empty() && (key == "FirstChar" || key == "LastChar" || key == "Widths");
    };

    output.Put("<<");
    for (const auto& [key, value] : *this) {
        if (!isReplaced(key) && !value->IsNullOrDeleted()) WriteEntry(output, key, *value, number, generation);
    }
    if (!widths.empty()) {
        output.Put("/FirstChar 0/LastChar 255/Widths[");
        for (const double width : widths) {
            WriteNumber(output, width);
        }
        output.Put("]");
    }
    output.Put(">>");
}

}  // namespace PDF
