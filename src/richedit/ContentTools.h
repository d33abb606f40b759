#pragma once

#include <mvpdf/RichEdit.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "richedit/GraphicsStateRecord.h"

namespace Gdiplus {
class Graphics;
class GraphicsPath;
}  // namespace Gdiplus

namespace PDF {
struct Matrix;
class CPDFDocument;
class CPDFFont;
class CPDFObject;
class IPDFDrawable;
enum class ResourceCategory;
namespace Content {
class IGraphics;
}
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

class DrawState;

/// Where one write pass puts its operators and resources: the target's content and its drawable.
class Writer {
public:
    Writer(PDF::Content::IGraphics& sink, PDF::IPDFDrawable& target);

    PDF::Content::IGraphics& Sink() { return m_sink; }
    PDF::CPDFDocument* Document() { return m_document; }
    PDF::IPDFDrawable& Target() { return m_target; }
    /// The name under which the target's resources hold the object.
    std::string Register(PDF::CPDFObject* object, PDF::ResourceCategory category);

private:
    PDF::Content::IGraphics& m_sink;
    PDF::IPDFDrawable& m_target;
    PDF::CPDFDocument* m_document;
};

/// The text state that the written content has in force. An empty font name stands for none yet.
struct WrittenTextState {
    std::string font;
    double size = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1.0;
    double rise = 0;
    int32_t renderMode = 0;
};

/// The font behind a style, as a write pass looks fonts up: a font of a page, else a font stream, else a
/// Windows font.
struct FontKey {
    PDF::CPDFFont* engineFont;
    std::wstring face;
    int32_t weight;
    uint8_t italic;
    IFontStream* stream;

    friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

/// A font resource of a write pass, and whether the codes of its characters are written with their bytes
/// swapped: the characters of a font stream that gives no font are shown with the Windows font instead.
struct WrittenFont {
    std::string name;
    bool swapCodes = false;
};

/// The graphics state that the written content has in force, as a write pass tracks it.
struct WrittenState {
    GraphicsStateRecord record;
    double strokeAlpha = 1.0;
    double fillAlpha = 1.0;
    double lineWidth = 1.0;
    int32_t lineCap = kCapFlat;
    int32_t lineJoin = kJoinMiter;
    double miterLimit = 10.0;
    std::vector<double> dashes;
    double dashPhase = 0;
    /// Saved and restored with the rest, as "q" and "Q" do.
    WrittenTextState text;
};

/// The state of one write pass: the states in force (the current one last), the open marked-content tag
/// and the resources already written for shared objects.
class WriterState {
public:
    WriterState() : m_states(1) {}

    WrittenState& Top() { return m_states.back(); }
    void PushState() { m_states.push_back(m_states.back()); }
    /// Keeps the bottom state.
    void PopState() {
        if (m_states.size() > 1) m_states.pop_back();
    }

    ITag* openTag = nullptr;
    std::map<IBaseObject*, std::string> bitmaps;
    /// Bitmaps written as stencils for brushes, where their images are none.
    std::map<IBaseObject*, std::string> stencils;
    std::map<IBaseObject*, std::string> drawings;
    /// Tiling patterns by their cell and steps.
    std::map<std::tuple<IBaseObject*, double, double>, std::string> patterns;
    /// Font resources by the font that they stand for.
    std::map<FontKey, WrittenFont> fonts;

private:
    std::vector<WrittenState> m_states;
};

/// What content objects do for one another and for their collections, drawings and writers.
class IContentTools {
public:
    virtual void WriteContent(Writer& writer, WriterState& state) = 0;
    virtual void DrawContent(Gdiplus::Graphics& graphics, DrawState& state) = 0;
    virtual void ApplyAsClip(Gdiplus::Graphics& graphics) = 0;
    virtual void WriteAsClip(Writer& writer, WriterState& state) = 0;
    /// Only text blocks add to a clip path.
    virtual void AddToClipPath(Gdiplus::GraphicsPath& path) = 0;
    /// Only text blocks write clip text, placed by their matrix and then by `placement`.
    virtual void WriteClipText(Writer& writer, WriterState& state, const PDF::Matrix& placement) = 0;
    /// Used by collections only.
    virtual void SetParent(IBaseObject* owner) = 0;

protected:
    ~IContentTools() = default;
};

/// How a brush writes itself as the stroking or non-stroking colour. Its opacity goes into an ExtGState
/// of the writer's (WriteStrokeFillOpacity).
class IBrushTools {
public:
    virtual void Write(Writer& writer, WriterState& state, bool stroke) = 0;

protected:
    ~IBrushTools() = default;
};

IBrushTools* AsBrushTools(IBrush* brush);

/// How a tag writes itself as a marked-content section ("BMC", "BDC") or point ("MP", "DP").
class ITagTools {
public:
    virtual void WriteTag(Writer& writer, bool asPoint) = 0;

protected:
    ~ITagTools() = default;
};

IContentTools* AsContentTools(IContentObject* object);
/// Whether `holder`, or a group that holds it, is `object` or lies inside it, among its children or clips at any
/// depth: placing `object` under `holder`, or making it `holder`'s clip, would then nest it in itself.
bool Encloses(IContentObject& object, IBaseObject& holder);

/// Closes the marked-content sections that do not lead to `tag` and opens those that it needs. An empty
/// group's tag without a parent is written as a point instead.
void WriteTagTransition(WriterState& state, ITag* tag, bool emptyGroup, Writer& writer);
/// Writes "i", "ri" and an ExtGState for what `record` changes against the state in force, which then
/// takes it; whether an ExtGState was written.
bool WriteGraphicsStateRecord(WriterState& state, Writer& writer, const GraphicsStateRecord& record);
/// Sets the stroke and fill alpha in force back to 1 when they are not.
void WriteOpacityReset(Writer& writer, WriterState& state);
/// Writes an ExtGState with the pen's and the brush's opacities (either may be null) where they differ from
/// those in force; whether it wrote one.
bool WriteStrokeFillOpacity(IBrush* fill, WriterState& state, IPen* pen, Writer& writer);
/// Closes the sections that are still open at the end of a pass.
void CloseOpenTags(WriterState& state, Writer& writer);

}  // namespace MV_PDF_LIB::RichEdit
