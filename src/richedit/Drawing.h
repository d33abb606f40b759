#pragma once

#include <map>
#include <string>

#include "base/Geometry.h"
#include "richedit/BaseObject.h"
#include "richedit/Collection.h"
#include "richedit/ContentTools.h"

namespace PDF {
class CPDFDictionary;
class CPDFPage;
class IPDFDrawable;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

struct BuildBudget;
struct GraphicsState;

/// What a drawing and a page share, and what the builder, the writer and drawing ask of them.
class IDrawingTools {
public:
    /// Draws the objects clipped to the box, unless the flags leave the objects out.
    virtual void DrawObjects(Gdiplus::Graphics& graphics, DrawState& state) = 0;
    /// The page or form the drawing was built from, or null.
    virtual PDF::CPDFObject* GetSource() = 0;

protected:
    ~IDrawingTools() = default;
};

IDrawingTools* AsDrawingTools(IDrawing* drawing);
bool IsOptionalContentGroup(PDF::CPDFObject* object);
/// Gives the form the drawing's layer: none removes the form's, and one of another document leaves it as it is.
void WriteLayer(PDF::CPDFDictionary& form, PDF::CPDFObject* layer);
/// Piece-info names come as wide strings and are kept as PDF names in the ANSI code page.
std::string PieceInfoName(const wchar_t* name);

/// The matrix, box and application data of a drawing; the undo snapshot of code 0.
struct DrawingGeometry {
    PDF::Matrix matrix;
    RectF box{};
    PDF::CPDFObject* optionalContent = nullptr;
    int32_t rotation = 0;
    double userUnit = 1.0;
};

/// The state and operations that drawings and pages share, over the public interface `Interface`.
class DrawingCore : public IDrawingTools {
public:
    DrawingCore(IBaseObject* owner, IBaseObjectEx* ownerState) : m_objects(owner, ownerState) {}

    void DrawObjects(Gdiplus::Graphics& graphics, DrawState& state) override;
    PDF::CPDFObject* GetSource() override { return m_source; }

    /// Builds the objects from a page or form; `initial` is the graphics state that a form inherits.
    void LoadFrom(PDF::CPDFObject* source, IImportCache* cache, PDF::CPDFDictionary* fallbackResources,
                  const GraphicsState* initial, BuildBudget& budget);
    /// Writes the objects as the content of a page or form XObject.
    void SaveTo(PDF::CPDFObject* target, bool modified);
    /// Whether an object of the drawing, or of a group or form inside it, has changed.
    bool AreObjectsModified();

protected:
    ~DrawingCore() = default;

    void CopyDrawingTo(DrawingCore& clone);

    CCollectionBase m_objects;
    DrawingGeometry m_geometry;
    PDF::CPDFDictionary* m_group = nullptr;
    PDF::CPDFObject* m_source = nullptr;
    std::map<std::string, PDF::CPDFObject*> m_pieceInfo;
    /// The colour spaces that the source's device colours were read in (/DefaultGray, /DefaultRGB, /DefaultCMYK).
    std::map<std::string, PDF::CPDFObject*> m_defaultSpaces;

private:
    void WriteObjects(PDF::IPDFDrawable& target);
    void WritePieceInfo(PDF::CPDFDictionary& target) const;
    /// Names the default colour spaces of the source again, so that device colours keep the colours they had.
    void WriteDefaultSpaces(PDF::IPDFDrawable& target) const;
    /// A copy of the target's resources when a Type 3 font among them draws its glyphs with them; else null.
    static PDF::CPDFDictionary* ResourcesLentToType3Fonts(PDF::IPDFDrawable& target);
    static void KeepResourcesOfType3Fonts(PDF::IPDFDrawable& target, PDF::CPDFDictionary& lent);
};

}  // namespace MV_PDF_LIB::RichEdit
