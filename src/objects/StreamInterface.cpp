#include "objects/StreamInterface.h"

#include <mvpdf/Exceptions.h>

#include "base/Checked.h"
#include "objects/Date.h"
#include "objects/Objects.h"
#include "objects/Stream.h"

namespace PDF {

PDFQUORVEL::IStream* StreamInterface::Of(CPDFStream* stream) {
    return stream ? &stream->GetView<StreamInterface>() : nullptr;
}

CPDFStream* StreamInterface::ToObject(PDFQUORVEL::IStream* stream) {
    return stream ? &static_cast<StreamInterface*>(stream)->m_stream : nullptr;
}

CPDFStream* StreamInterface::ToObjectOf(const ObjectStore& store, PDFQUORVEL::IStream* stream) {
    CPDFStream* const object = ToObject(stream);
    if (object && &object->GetStore() != &store) throw MV_PDF_LIB::IExceptionInvalidUse();
    return object;
}

MV_PDF_LIB::PDF_Rect StreamInterface::GetBBox() {
    const Rect box = m_stream.GetDictionary().GetBBox();
    return {box.left, box.top, box.right, box.bottom};
}

void StreamInterface::SetBBox(const MV_PDF_LIB::PDF_Rect& box) {
    m_stream.GetDictionary().SetBBox({box.left, box.bottom, box.right, box.top});
}

SYSTEMTIME StreamInterface::GetCreationDate() {
    return GetDate("CreationDate");
}

void StreamInterface::SetCreationDate(const SYSTEMTIME& date) {
    SetParam("CreationDate", m_stream.New<CPDFString>(FormatDate(date)));
}

SYSTEMTIME StreamInterface::GetModDate() {
    return GetDate("ModDate");
}

void StreamInterface::SetModDate(const SYSTEMTIME& date) {
    SetParam("ModDate", m_stream.New<CPDFString>(FormatDate(date)));
}

int32_t StreamInterface::GetSize() {
    return SaturatedCast<int32_t>(ValueOr<CPDFNumber>(m_stream.GetParam("Size"), 0.0));
}

void StreamInterface::SetSize(uint32_t size) {
    SetParam("Size", m_stream.New<CPDFNumber>(size));
}

::IStream* StreamInterface::GetDataStream() {
    return &m_stream.GetDataStream();
}

void StreamInterface::SetOptionalContent(PDFQUORVEL::IOptionalContentGroup* group) {
    CPDFDictionary* dictionary = group ? m_stream.GetStore().GetOptionalContentGroup(group) : nullptr;
    if (group && !dictionary) throw std::invalid_argument("not an optional content group of this document");
    if (dictionary && &dictionary->GetStore() != &m_stream.GetStore()) throw MV_PDF_LIB::IExceptionInvalidUse();
    m_stream.GetDictionary().SetOC(dictionary);
}

SYSTEMTIME StreamInterface::GetDate(std::string_view key) const {
    const CPDFString* const date = As<CPDFString>(m_stream.GetParam(key));
    return date ? ParseDate(date->GetText()) : SYSTEMTIME{};
}

void StreamInterface::SetParam(std::string_view key, CPDFObject* value) {
    m_stream.GetDictionary().GetOrCreateDictionary("Params")->SetKey(key, value);
}

}  // namespace PDF
