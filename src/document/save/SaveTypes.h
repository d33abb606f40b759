#pragma once

namespace PDF {

enum class FileKind { Pdf, Fdf };

enum class IncrementalResult {
    Saved = 0,
    /// The given source is not what the document was opened from, or the document does not track its changes.
    SourceChanged = 1,
    /// There is no source or target file, or one cannot be opened, read or written.
    BadFile = 2,
    /// A stream is null, or cannot be read or written.
    BadStream = 3,
};

}  // namespace PDF
