#include <algorithm>

#include "base/ScopeExit.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/ObjectCipher.h"
#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"
#include "objects/filters/Flate.h"

namespace PDF {
namespace {

constexpr size_t kSmallestCompressed = 20;
/// Where an image keeps its parsed colour space. It is never saved.
constexpr std::string_view kPrivateColorSpaceKey = "mvColorSpace";

/// PDF/A-1 allows a symbolic TrueType font one cmap subtable. Nothing when the font needs no change or cannot have one.
std::optional<Bytes> KeepMacintoshCmapOnly(ByteSpan program) {
    constexpr uint8_t kMacintosh = 1;
    constexpr uint8_t kRoman = 0;

    SfntFont font;
    if (!font.Read(program)) return std::nullopt;
    Bytes cmap = ToBytes(font.GetTableData(SfntTag::Cmap));
    const uint32_t offset = FindCmapSubtable(cmap, kMacintosh, kRoman);
    if (GetCmapSubtableCount(cmap) < 2 || offset == 0) return std::nullopt;

    // The version, a count of one, and the record. The other subtables stay behind it, unreferenced.
    Bytes header{0, 0, 0, 1, 0, kMacintosh, 0, kRoman};
    for (const int shift : {24, 16, 8, 0}) {
        header.push_back(static_cast<uint8_t>(offset >> shift));
    }
    if (cmap.size() < header.size()) return std::nullopt;
    std::ranges::copy(header, cmap.begin());
    font.AddTable({SfntTag::Cmap, std::move(cmap)});
    return font.Write();
}

void WriteFilterEntries(Output& output, bool isCompressed, std::string_view cryptFilter) {
    if (cryptFilter.empty()) {
        if (isCompressed) output.Put("/Filter/FlateDecode");
        return;
    }
    output.Put(isCompressed ? "/Filter[/Crypt/FlateDecode]" : "/Filter[/Crypt]");
    output.Put("/DecodeParms[<</Name");
    WriteName(output, cryptFilter);
    output.Put(isCompressed ? ">> null]" : ">>]");
}

}  // namespace

void CPDFStream::Write(Output& output, uint32_t number, uint32_t generation) {
    IStreamContent* content = GetEditedContent();
    if (!content && m_content && GetStore().IsPdfA()) {
        // Data that cannot be decoded has no operators, and writing those would lose it.
        Uncompress();
        if (!m_undecodable) content = m_content;
    }
    if (content) {
        WriteContentPage(output, number, generation, *content);
    } else {
        WriteStoredData(output, number, generation);
    }
}

void CPDFStream::WriteStoredData(Output& output, uint32_t number, uint32_t generation) {
    if (HasSaveMark(SaveMark::TrueTypeCmap) && WriteWithSingleCmap(output, number, generation)) return;

    const DecodedData data = PeekStoredData();
    if (GetClassCode() == ClassCode::Image || m_dictionary.Get("Filter") ||
        data.GetBytes().size() < kSmallestCompressed) {
        WriteStream(output, number, generation, data.GetBytes(), Encoding::AsDictionarySays);
    } else {
        WriteCompressed(output, number, generation, data.GetBytes());
    }
}

bool CPDFStream::WriteWithSingleCmap(Output& output, uint32_t number, uint32_t generation) {
    const std::optional<DecodedData> original = GetDecodedData();
    const std::optional<Bytes> program = original ? KeepMacintoshCmapOnly(original->GetBytes()) : std::nullopt;
    if (!program) return false;

    CPDFObject* const originalLength = m_dictionary.GetRaw("Length1");
    m_dictionary.SetKey("Length1", New<CPDFNumber>(static_cast<double>(program->size())));
    const ScopeExit restore([&] { m_dictionary.SetKey("Length1", originalLength); });
    WriteCompressed(output, number, generation, *program);
    return true;
}

void CPDFStream::WriteContentPage(Output& output, uint32_t number, uint32_t generation, IStreamContent& content) {
    BufferOutput text;
    content.WriteContent(text, GetStore().IsPdfA());
    WriteCompressed(output, number, generation, text.GetBytes());
}

void CPDFStream::WriteCompressed(Output& output, uint32_t number, uint32_t generation, ByteSpan data) {
    if (const std::optional<Bytes> compressed = DOM::Tools::FlateCompress(data)) {
        WriteStream(output, number, generation, *compressed, Encoding::Flate);
    } else {
        WriteStream(output, number, generation, data, Encoding::None);
    }
}

void CPDFStream::WriteStream(Output& output, uint32_t number, uint32_t generation, ByteSpan data, Encoding encoding) {
    const std::string cryptFilter = GetCryptFilterName();
    Bytes encrypted;
    if (IObjectCipher* const cipher = number != 0 ? GetStore().GetCipher() : nullptr) {
        encrypted = cipher->Encrypt(GetCipherKind(), number, generation, data, cryptFilter);
        data = encrypted;
    }

    const bool replacesFilters = encoding != Encoding::AsDictionarySays;
    output.Put("<<");
    for (const auto& [key, value] : m_dictionary) {
        const bool isReplaced = key == "Length" || (replacesFilters && (key == "Filter" || key == "DecodeParms"));
        if (isReplaced || key == kPrivateColorSpaceKey || value->IsNullOrDeleted()) continue;
        WriteName(output, key);
        value->Write(output, number, generation);
    }
    output.Put("/Length");
    WriteNumber(output, static_cast<double>(data.size()));
    if (replacesFilters) WriteFilterEntries(output, encoding == Encoding::Flate, cryptFilter);
    output.Put(">>stream\r\n");
    output.WriteBytes(data);
    output.Put("\r\nendstream");
}

}  // namespace PDF
