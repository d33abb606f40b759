#pragma once

#include <vector>

namespace PDF {

class CPDFDocument;
class CPDFFont;
class IPDFDrawable;

/// The fonts that the pages and the form fields reach, descendants of Type 0 fonts left out. Every font that
/// was created from a Windows font learns which characters the content shows with it, so that its final form
/// and its subset fit them.
std::vector<CPDFFont*> PrepareFonts(CPDFDocument& document, const std::vector<IPDFDrawable*>& drawables);

/// Decides, once in each font's life, whether it has a program of its own, and finishes every dictionary for
/// writing: created fonts take their final form, embedded ones get CharSet or CIDSet.
void PrepareFontPrograms(const std::vector<CPDFFont*>& fonts);

/// Thrown when a file for archiving would show a font without its program: the file would not be what it claims.
struct FontProgramMissing {};

/// For a save for archiving: notes each font that has no program of its own and got none from the system, and
/// then throws FontProgramMissing. Call it after PrepareFontPrograms.
void RequireFontPrograms(CPDFDocument& document, const std::vector<CPDFFont*>& fonts);

}  // namespace PDF
