#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

struct _SYSTEMTIME;
struct IStream;

namespace PDFQUORVEL {

struct IOptionalContentGroup;

/// A stream of a document, such as a form XObject or an embedded file. It lives as long as the document's content.
struct IStream {
    /// The bounding box of a form XObject, in its own space; 0 for every edge it lacks.
    virtual MV_PDF_LIB::PDF_Rect GetBBox() = 0;
    virtual void SetBBox(const MV_PDF_LIB::PDF_Rect& box) = 0;

    /// The dates of an embedded file, in local time. Every field of a missing date is 0.
    virtual _SYSTEMTIME GetCreationDate() = 0;
    virtual void SetCreationDate(const _SYSTEMTIME& date) = 0;
    virtual _SYSTEMTIME GetModDate() = 0;
    virtual void SetModDate(const _SYSTEMTIME& date) = 0;

    /// The size that an embedded file states for itself, or 0. Writing data does not change it.
    virtual int32_t GetSize() = 0;
    virtual void SetSize(uint32_t size) = 0;

    /// The decoded data, for reading and writing. No reference is added, and none needs to be released.
    virtual ::IStream* GetDataStream() = 0;

    /// Puts the stream on a layer of the same document; null takes it off.
    virtual void SetOptionalContent(IOptionalContentGroup* group) = 0;

protected:
    ~IStream() = default;
};

}  // namespace PDFQUORVEL
