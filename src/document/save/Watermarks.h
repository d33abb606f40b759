#pragma once

namespace PDF {

class CPDFDocument;

/// Draws the appearance of every watermark annotation over its page's content, for versions that have no such
/// annotation. CPDFPage::RemoveSaveTimeContent takes the drawing out again.
void FlattenWatermarks(CPDFDocument& document);

}  // namespace PDF
