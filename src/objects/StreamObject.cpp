#include "objects/StreamObject.h"

#include <algorithm>

#include "base/Checked.h"
#include "base/ScopeExit.h"
#include "objects/Array.h"
#include "objects/FileSpec.h"
#include "objects/FilterChain.h"
#include "objects/ObjectCipher.h"
#include "objects/Objects.h"
#include "objects/StreamData.h"
#include "objects/TextString.h"
#include "objects/filters/DecodeFilter.h"

namespace PDF {
namespace {

std::string_view NameOf(const FilterStage& stage) {
    return ValueOr<CPDFName>(stage.filter, std::string_view());
}

/// An image that names an Indexed colour space wants the indexes of its JPEG 2000 data, not the colours of the
/// data's own palette: the dictionary's colour space overrides what the data says.
DOM::Tools::Jpeg2000Palette GetJpeg2000Palette(const CPDFDictionary& dictionary) {
    const auto* const space = ResolveAs<CPDFArray>(dictionary.Get("ColorSpace"));
    const auto* const family = space && space->GetCount() > 0 ? ResolveAs<CPDFName>(space->Get(0)) : nullptr;
    const bool indexed = family && (family->GetValue() == "Indexed" || family->GetValue() == "I");
    return indexed ? DOM::Tools::Jpeg2000Palette::Ignore : DOM::Tools::Jpeg2000Palette::Apply;
}

/// The width times the height of an image's dictionary, or 0: what its JBIG2 data may be measured against.
uint64_t GetImagePixels(const CPDFDictionary& dictionary) {
    const int width = dictionary.GetIntOr("Width");
    const int height = dictionary.GetIntOr("Height");
    return width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
}

/// Undoes filters from the front until one fails, and returns how many it undid. Only the last stage is asked for
/// `reduction`: a codec's samples are what the stages before it made.
size_t Decode(DecodedData& data, std::span<const FilterStage> stages, const CPDFDictionary& dictionary,
              uint32_t reduction = 1) {
    const DOM::Tools::Jpeg2000Palette palette = GetJpeg2000Palette(dictionary);
    const uint64_t imagePixels = GetImagePixels(dictionary);
    size_t done = 0;
    for (; done < stages.size() && As<CPDFName>(stages[done].filter); ++done) {
        if (data.GetBytes().empty()) continue;
        DOM::Tools::SampleFormat format;
        const auto* const parameters = ResolveAs<CPDFDictionary>(stages[done].parameters);
        const uint32_t asked = done + 1 == stages.size() ? reduction : 1;
        std::optional<Bytes> result = DOM::Tools::DecodeFilter(data.GetBytes(), NameOf(stages[done]), parameters,
                                                               &format, palette, imagePixels, asked);
        if (!result) break;
        data = DecodedData(std::move(*result));
        data.bitsPerComponent = format.bitsPerComponent;
        data.componentCount = format.componentCount;
        data.alphaCount = format.alphaCount;
        data.reduction = format.reduction;
        data.width = format.width;
        data.height = format.height;
    }
    return done;
}

}  // namespace

CPDFStream::CPDFStream(ObjectStore& store)
    : CPDFObject(store, kType), m_dictionary(store), m_data(std::make_unique<StreamData>(*this)) {}

CPDFStream::CPDFStream(ObjectStore& store, Bytes data) : CPDFStream(store) {
    SetData(std::move(data));
}

CPDFStream::~CPDFStream() = default;

ByteSpan CPDFStream::GetData() {
    Uncompress();
    return GetStoredData();
}

uint64_t CPDFStream::GetSize() {
    return m_data->GetSize();
}

std::wstring CPDFStream::GetText() {
    return DecodeTextString(AsText(GetData()));
}

Stream& CPDFStream::GetDataStream() {
    return *m_data;
}

std::optional<DecodedData> CPDFStream::GetDecodedData(uint32_t reduction) {
    const std::vector<FilterStage> stages = ReadFilterChain(m_dictionary);
    DecodedData data = PeekStoredData();
    if (Decode(data, stages, m_dictionary, reduction) < stages.size()) return std::nullopt;
    return data;
}

ByteSpan CPDFStream::GetStoredData() {
    return GetDataHolder().LoadIntoMemory();
}

DecodedData CPDFStream::PeekStoredData() {
    DOM::Tools::CFileMemoryStream& holder = GetDataHolder();
    if (holder.IsInMemory()) return DecodedData(holder.LoadIntoMemory());

    const uint64_t position = holder.GetPosition();
    Bytes bytes(CheckedCast<size_t>(holder.GetSize()));
    if (holder.ReadAt(0, bytes) != bytes.size()) throw StreamError(STG_E_READFAULT);
    holder.SetPosition(position);
    return DecodedData(std::move(bytes));
}

DOM::Tools::CFileMemoryStream& CPDFStream::GetDataHolder() {
    return m_data->GetHolder();
}

void CPDFStream::SetData(Bytes data) {
    if (!m_plain || m_undecodable) WriteFilterChain(m_dictionary, {});
    SetEncodedData(std::move(data));
    m_plain = true;
}

void CPDFStream::SetEncodedData(Bytes data) {
    StoreData(std::move(data), GetStore().GetStreamMemoryLimit());
    m_plain = false;
    m_undecodable = false;
    MarkModified();
    NoteDataChanged();
}

void CPDFStream::AppendData(ByteSpan data) {
    m_data->SetPosition(GetSize());
    // Writing through the data's interface tells the content.
    m_data->WriteBytes(data);
}

void CPDFStream::ClearData() {
    SetData({});
}

void CPDFStream::StoreData(Bytes data, uint64_t memoryLimit) {
    const bool isLarge = data.size() > memoryLimit;
    GetDataHolder().Attach(std::move(data), isLarge);
}

void CPDFStream::Uncompress() {
    if (!m_plain) DecodeInPlace(GetStore().GetStreamMemoryLimit());
}

void CPDFStream::DecodeInPlace(uint64_t memoryLimit) {
    if (m_plain) return;
    // Set first, because the parameters of a filter can lead back to this stream.
    m_plain = true;
    if (!m_dictionary.Get("Filter")) return;
    ScopeExit tryAgainLater([this] { m_plain = false; });

    const std::vector<FilterStage> stages = ReadFilterChain(m_dictionary);
    DecodedData data = PeekStoredData();
    const size_t done = data.GetBytes().empty() ? stages.size() : Decode(data, stages, m_dictionary);
    m_undecodable = done < stages.size();
    if (done != 0) {
        StoreData(data.Take(), memoryLimit);
        MarkModified();
    }
    if (done != 0 || stages.empty()) WriteFilterChain(m_dictionary, std::span(stages).subspan(done));
    tryAgainLater.Dismiss();
}

void CPDFStream::ReleaseMemory() {
    GetDataHolder().MoveToTempFile(GetStore().GetStreamMemoryLimit());
}

bool CPDFStream::HasFilter(std::string_view name) const {
    return std::ranges::any_of(ReadFilterChain(m_dictionary),
                               [name](const FilterStage& stage) { return NameOf(stage) == name; });
}

std::string CPDFStream::GetCryptFilterName(bool remove) {
    const std::vector<FilterStage> stages = ReadFilterChain(m_dictionary);
    if (stages.empty() || NameOf(stages.front()) != "Crypt") return {};
    if (remove) WriteFilterChain(m_dictionary, std::span(stages).subspan(1));

    constexpr std::string_view kDefault = "Identity";
    const auto* const parameters = ResolveAs<CPDFDictionary>(stages.front().parameters);
    return std::string(parameters ? parameters->GetNameOr("Name", kDefault) : kDefault);
}

void CPDFStream::Decrypt(IObjectCipher* cipher, uint32_t number, uint32_t generation) {
    if (!cipher || number == 0 || GetDataHolder().GetSize() == 0) return;
    const std::string cryptFilter = GetCryptFilterName(true);
    const CipherKind kind = GetCipherKind();
    Bytes plain = cipher->Decrypt(kind, number, generation, GetStoredData(), cryptFilter);
    StoreData(std::move(plain), GetStore().GetStreamMemoryLimit());
}

CipherKind CPDFStream::GetCipherKind() const {
    if (GetClassCode() == ClassCode::MetadataStream) return CipherKind::Metadata;
    // When a whole file is loaded at once, nobody comes by way of the file specification to say so.
    const bool isEmbedded = m_embeddedFile || m_dictionary.GetTypeName() == "EmbeddedFile";
    return isEmbedded ? CipherKind::EmbeddedFile : CipherKind::Stream;
}

CPDFObject* CPDFStream::GetParam(std::string_view key) const {
    const CPDFDictionary* const parameters = m_dictionary.GetDictionary("Params");
    return parameters ? parameters->Get(key) : nullptr;
}

FileSpec CPDFStream::GetFileSpec() const {
    return ReadFileSpec(m_dictionary.Get("F"));
}

void CPDFStream::SetFileSpec(const FileSpec& spec) {
    m_dictionary.SetReference("F", WriteFileSpec(GetStore(), spec));
}

IStreamContent* CPDFStream::GetEditedContent() const {
    return m_content && m_content->IsEdited() ? m_content : nullptr;
}

CPDFObject* CPDFStream::NewCopy(ObjectStore& target) {
    return target.New<CPDFStream>();
}

void CPDFStream::FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) {
    auto& stream = static_cast<CPDFStream&>(copy);
    Uncompress();
    FillCopyAsStored(stream, filter, map);
    if (IStreamContent* const content = GetEditedContent()) {
        BufferOutput text;
        content->WriteContent(text, false);
        stream.SetData(text.Take());
    }
}

void CPDFStream::FillCopyAsStored(CPDFStream& copy, IPDFObjectFilter* filter, CloneMap& map) {
    copy.SetEncodedData(PeekStoredData().Take());
    copy.m_plain = m_plain;
    copy.m_undecodable = m_undecodable;
    copy.m_madeByEngine = m_madeByEngine;
    m_dictionary.CloneEntriesInto(copy.m_dictionary, filter, map);
}

}  // namespace PDF
