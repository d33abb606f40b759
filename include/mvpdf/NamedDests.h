#pragma once

#include <mvpdf/Bookmarks.h>
#include <stdint.h>

namespace MV_PDF_LIB {

/// The named destinations of a document, in the order of their names' UTF-16 code units.
struct INamedDests {
    /// The number of named destinations.
    virtual uint32_t GetCount() = 0;
    /// Valid until the name is removed or the document is opened or closed. Raises IExceptionOutOfRange
    /// past the end.
    virtual const wchar_t* GetName(uint32_t index) = 0;
    /// Raises IExceptionInvalidUse for a name that the document lacks.
    virtual PDF_Destination GetDest(const wchar_t* name) = 0;
    /// Adds or replaces. Raises IExceptionInvalidUse for a page that the document lacks.
    virtual void SetDest(const wchar_t* name, PDF_Destination destination) = 0;
    /// Does nothing for a name that the document lacks.
    virtual void RemoveDest(const wchar_t* name) = 0;

    virtual ~INamedDests() = default;
};

}  // namespace MV_PDF_LIB
