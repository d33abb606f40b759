#pragma once

#include <vector>

#include "dom/annotations/Annotation.h"
#include "dom/annotations/Geometry.h"
#include "objects/FileSpec.h"

namespace PDF::DOM::Annotations {

/// Freehand strokes: /InkList holds one array [x0 y0 x1 y1 ...] per stroke. Indexes past the end are ignored
/// unless said otherwise.
class CPDFInkAnnotation : public CPDFMarkupAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Ink;

    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    size_t GetStrokeCount() const;
    size_t GetStrokePointCount(size_t stroke) const;
    /// (0, 0) for what is missing.
    Point GetPoint(size_t stroke, size_t point) const;
    /// Never grows the stroke.
    void SetPoint(size_t stroke, size_t point, Point value);
    /// An index past the end appends an empty stroke.
    void AddStroke(size_t index);
    /// Past the end of the stroke appends.
    void InsertPoint(size_t stroke, size_t point, Point value);
    void RemoveStroke(size_t stroke);
    void RemovePoint(size_t stroke, size_t point);
    /// One vector per element; an odd last number is read as (x, 0), and an element that is no stroke as none.
    /// Points beyond limits::kInkPoints in all are left out.
    std::vector<std::vector<Point>> GetStrokes() const;
    void ClearStrokes();
    void SetStrokes(const std::vector<std::vector<Point>>& strokes);

    /// Moves the rectangle and every point.
    void Transform(const Matrix& matrix) override;

private:
    CPDFArray* GetStroke(size_t stroke) const;
};

/// A caret that marks where text goes, with its insets and an optional paragraph symbol.
class CPDFCaretAnnotation : public CPDFMarkupAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Caret;

    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    RectDifferences GetRectDifferences() const;
    void SetRectDifferences(const RectDifferences& insets) {
        SetNumbers("RD", {insets.left, insets.top, insets.right, insets.bottom});
    }
    /// 1 for the paragraph symbol /P, else 0.
    int GetSymbol() const { return GetNameOr("Sy") == "P" ? 1 : 0; }
    /// 0 writes "None", 1 "P"; other codes leave /Sy as it was, an empty name when there was none.
    void SetSymbol(int symbol);
};

/// An icon that carries a file.
class CPDFFileAttachmentAnnotation : public CPDFMarkupAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::FileAttachment;

    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    /// `spec` is left as it is without /FS.
    void GetFileSpec(FileSpec& spec) const;
    /// Always writes a new indirect dictionary.
    void SetFileSpec(const FileSpec& spec);
};

/// A movie, shown on the page by its poster rather than by an appearance stream.
class CPDFMovieAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Movie;

    using CPDFAnnotation::CPDFAnnotation;

    CPDFDictionary* GetMovieDictionary(bool create);
    /// `spec` is left as it is without /Movie /F.
    void GetFileSpec(FileSpec& spec) const;
    void SetFileSpec(const FileSpec& spec);
    /// Draws the poster upright into the rectangle; false without one.
    bool Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* page, double zoom, double rotation,
              uint32_t contentFlags) override;

protected:
    /// A new movie shows the poster of the annotation data pack, at its size in points, below the top left corner
    /// of its rectangle.
    void InitializeNew() override;
};

}  // namespace PDF::DOM::Annotations

namespace PDF::DOM::Annotations {

/// Masks of the state models of a note's review state; each state is one bit under its model's mask.
enum class StateModelMask : uint32_t { Marked = 0xF, Migration = 0xF0, Review = 0xFF00 };

/// A note, which also carries the review state that replies give it.
class CPDFTextAnnotation : public CPDFMarkupAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Text;

    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    /// 0 for no state, and for a model or state that is not known.
    uint32_t GetState() const;
    /// 0 removes the state; a code that is no state changes nothing.
    void SetState(uint32_t state);
};

/// An icon that plays a sound.
class CPDFSoundAnnotation : public CPDFMarkupAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Sound;

    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    /// The referenced sound stream, or a new empty one put in place of whatever /Sound held.
    CPDFStream& GetSound();
};

}  // namespace PDF::DOM::Annotations
