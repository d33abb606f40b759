#pragma once

#include <cstddef>

struct IStream;

namespace MV_PDF_LIB {
struct IProgress;
}

namespace PDF {
class CPDFDocument;
}

/// The short-lived workers of the converter: each takes a settings record, loads its source and makes pages, or
/// writes pages out. They raise the public exceptions, which the converter passes on to its caller unchanged.
namespace PDF::Converters {

class IConverter {
public:
    virtual ~IConverter() = default;

    /// Makes `stream` the source.
    virtual void Load(IStream* stream) = 0;
    /// Pages of the source inserted at `index`, one after another; returns how many.
    virtual size_t ConvertToPages(CPDFDocument* document, size_t index, MV_PDF_LIB::IProgress* progress) = 0;
};

}  // namespace PDF::Converters
