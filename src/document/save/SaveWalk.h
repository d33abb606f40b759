#pragma once

namespace PDF {

class CPDFDocument;

/// Walks the document from its trailer and marks, in the object-number table, what is written as an indirect
/// object and what its version, its settings or PDF/A-1 leave out.
void MarkObjectsToSave(CPDFDocument& document);

}  // namespace PDF
