#pragma once

#include <mvpdf/engine/Stream.h>

#include <string_view>

#include "objects/Object.h"
#include "platform/Windows.h"

namespace PDF {

/// A stream object as hosts see it.
class StreamInterface final : public PDFQUORVEL::IStream {
public:
    explicit StreamInterface(CPDFStream& stream) : m_stream(stream) {}

    /// These two take null.
    static PDFQUORVEL::IStream* Of(CPDFStream* stream);
    static CPDFStream* ToObject(PDFQUORVEL::IStream* stream);
    /// ToObject for a stream that is to be stored in `store`. Raises IExceptionInvalidUse for one of another document.
    static CPDFStream* ToObjectOf(const ObjectStore& store, PDFQUORVEL::IStream* stream);

    MV_PDF_LIB::PDF_Rect GetBBox() override;
    void SetBBox(const MV_PDF_LIB::PDF_Rect& box) override;
    SYSTEMTIME GetCreationDate() override;
    void SetCreationDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModDate() override;
    void SetModDate(const SYSTEMTIME& date) override;
    int32_t GetSize() override;
    void SetSize(uint32_t size) override;
    ::IStream* GetDataStream() override;
    void SetOptionalContent(PDFQUORVEL::IOptionalContentGroup* group) override;

private:
    SYSTEMTIME GetDate(std::string_view key) const;
    void SetParam(std::string_view key, CPDFObject* value);

    CPDFStream& m_stream;
};

}  // namespace PDF
