#pragma once

#include <mvpdf/Exceptions.h>
#include <mvpdf/Flags.h>

#include <cstdint>

namespace PDF {

enum class OpenFlag : uint32_t {
    None = 0,
    /// Builds nothing beyond the page list: no form controls, page labels or field index. For FDF data.
    DataOnly = 0x1,
    /// Set by every open on a host's behalf, and handed to the security handler.
    Public = 0x2,
    /// Tracks changes, and keeps the source and its digest, for an incremental save.
    TrackChanges = 0x4,
    /// Reads each object when it is first needed.
    OnDemand = 0x8,
    /// Holds the source and reads from it, instead of from a copy. Together with TrackChanges, a file is opened for
    /// writing as well where that is possible.
    ReadInPlace = 0x10,
};
MVPDF_FLAGS(OpenFlag);

enum class OpenResult : uint32_t {
    Opened = 0,
    /// Not a PDF, or damaged beyond reading.
    BadFormat = 1,
    WrongPassword = 2,
    /// Opened, but the version is neither 1.x nor 2.0.
    UnknownVersion = 3,
    CannotOpenFile = 4,
    Cancelled = 5,
    NoSource = 6,
    /// Opened, but there is no page.
    NoPages = 7,
    UnsupportedEncryption = 8,
};

/// Ends a load from within; CPDFDocument::LoadDocument returns its result.
struct CPDFLoadException {
    OpenResult result;
};

/// Raises, for an open made on a host's behalf, what `result` stands for; returns for a document that can be worked
/// on. `BadSource` stands for a source that was not given or a file that cannot be opened. A file without a page, or
/// with an encryption that cannot be read, is refused as its format: the host must not tell its user that memory ran
/// out. A document that had no page is still loaded, and the caller empties it.
template <class BadSource>
void RaiseOpenFailure(OpenResult result) {
    switch (result) {
        case OpenResult::Opened:
        case OpenResult::UnknownVersion: return;
        case OpenResult::BadFormat:
        case OpenResult::NoPages:
        case OpenResult::UnsupportedEncryption: throw MV_PDF_LIB::IExceptionBadFormat();
        case OpenResult::WrongPassword: throw MV_PDF_LIB::IExceptionBadPass();
        case OpenResult::CannotOpenFile:
        case OpenResult::NoSource: throw BadSource();
        default: throw MV_PDF_LIB::IExceptionOutOfMemory();
    }
}

}  // namespace PDF
