#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/xref/XRefTable.h"
#include "objects/streams/MemoryStream.h"
#include "support/PdfBuilder.h"

// For tests that link the engine. An empty document is simply `PDF::CPDFDocument document;`.
namespace Testing {

/// Opens a copy of `file` in `document`.
inline PDF::OpenResult Open(PDF::CPDFDocument& document, std::string_view file,
                            PDF::OpenFlag flags = PDF::OpenFlag::OnDemand, const wchar_t* password = nullptr) {
    PDF::CPDFPasswordProvider provider(password, nullptr);
    auto source = std::make_unique<PDF::DOM::Tools::CMemoryStream>(PDF::ToBytes(file));
    return document.LoadDocument(flags | PDF::OpenFlag::Public, std::move(source), nullptr, &provider);
}

/// The document that `file` holds, with pages or without. Throws when it does not open.
inline std::unique_ptr<PDF::CPDFDocument> OpenDocument(std::string_view file,
                                                       PDF::OpenFlag flags = PDF::OpenFlag::OnDemand,
                                                       const wchar_t* password = nullptr) {
    auto document = std::make_unique<PDF::CPDFDocument>();
    const PDF::OpenResult result = Open(*document, file, flags, password);
    if (!document->GetXRefTable()) throw std::runtime_error("open result " + std::to_string(static_cast<int>(result)));
    return document;
}

inline std::unique_ptr<PDF::CPDFDocument> OpenDocument(const PdfBuilder& builder,
                                                       PDF::OpenFlag flags = PDF::OpenFlag::OnDemand) {
    return OpenDocument(builder.Build(), flags);
}

/// A page with the annotations of objects 5 on, each given as the text of its dictionary, and `other` as object 20
/// when it is given.
inline PdfBuilder PageWithAnnotations(std::initializer_list<std::string_view> annotations,
                                      std::string_view other = "") {
    std::string references;
    int number = 5;
    for (size_t i = 0; i < annotations.size(); ++i)
        references += std::to_string(number++) + " 0 R ";
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [" + references + "]");
    number = 5;
    for (const std::string_view annotation : annotations)
        file.Object(number++, annotation);
    if (!other.empty()) file.Object(20, other);
    return file;
}

/// The object that `number 0 R` refers to in the document's source; null when there is none.
inline PDF::CPDFObject* LoadObject(PDF::CPDFDocument& document, uint32_t number) {
    PDF::DOM::CPDFXRefTable& table = *document.GetXRefTable();
    return table.LoadObject(table.FindXRefEntry(number, 0));
}

/// The bytes that a memory stream holds, as text.
inline std::string TextOf(const PDF::DOM::Tools::CMemoryStream& stream) {
    const PDF::ByteSpan bytes = stream.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// A memory stream that takes `budget` bytes and then fails every write, as a full disk would.
class FailingStream final : public PDF::DOM::Tools::CMemoryStream {
public:
    explicit FailingStream(size_t budget) : m_budget(budget) {}

    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override {
        if (count > m_budget) {
            if (written) *written = 0;
            return STG_E_MEDIUMFULL;
        }
        m_budget -= count;
        return PDF::DOM::Tools::CMemoryStream::Write(bytes, count, written);
    }

private:
    size_t m_budget;
};

template <class T>
T* LoadAs(PDF::CPDFDocument& document, uint32_t number) {
    return PDF::As<T>(LoadObject(document, number));
}

}  // namespace Testing
