#pragma once

#include <string>
#include <string_view>

#include "dom/annotations/Annotation.h"
#include "objects/FileSpec.h"

namespace PDF::DOM::Annotations {

/// How a link shows that it is clicked: /H.
enum class LinkHighlight : int { None = 0, Invert = 1, Outline = 2, Push = 3 };

/// A link: an area of the page with a destination or an action, shown by its border alone.
class CPDFLinkAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Link;

    using CPDFAnnotation::CPDFAnnotation;

    /// Invert without /H and for a name that is none of the four.
    LinkHighlight GetHighlightMode() const;
    /// A code outside the four changes nothing.
    void SetHighlightMode(int mode);

    /// A link has no appearance of its own.
    bool UpdateAppearance() override { return false; }
    /// Draws the border, even when the file gives the link an appearance stream: its width and colour, dashed 3 by
    /// 3 world units when /Border has a dash array, or only its bottom edge for the underline style. True also when
    /// the width is 0 and nothing is drawn.
    bool Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* page, double zoom, double rotation,
              uint32_t contentFlags) override;
};

/// Fixed print placement of a watermark: `matrix` is kept with the annotation, while only `horizontal` and
/// `vertical`, fractions of the media box, place it.
struct FixedPrintRecord {
    bool absent = true;
    Matrix matrix;
    double horizontal = 0;
    double vertical = 0;
};

/// A watermark, placed by fractions of the page's media size when it has fixed print placement.
class CPDFWatermarkAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Watermark;

    using CPDFAnnotation::CPDFAnnotation;

    /// With `create`, a new dictionary of /Type /FixedPrint where there is none.
    CPDFDictionary* GetFixedPrintDictionary(bool create);
    FixedPrintRecord GetFixedPrint() const;
    /// An absent record removes /FixedPrint.
    void SetFixedPrint(const FixedPrintRecord& record);

    AnnotRect GetDisplayRect(CPDFPage* page, double zoom, double rotation) const override;
    /// Draws the appearance shifted to its fixed print place; always true.
    bool Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* page, double zoom, double rotation,
              uint32_t contentFlags) override;

protected:
    /// A new watermark shows the standard watermark picture, and takes its size.
    void InitializeNew() override;

private:
    /// The shift from the rectangle's lower left corner to the fixed print place; nothing without a placement.
    std::optional<Point> GetFixedPrintShift(const AnnotRect& rect, CPDFPage* page) const;
};

/// The region in which a media clip plays, through the rendition action of its /A.
class CPDFScreenAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Screen;

    using CPDFAnnotation::CPDFAnnotation;

    std::wstring GetScreenTitle() const { return GetString("T") ? GetText("T") : std::wstring(); }
    void SetScreenTitle(std::wstring_view title) { SetKeyText("T", title); }
    /// The file that the rendition action of /A plays; the empty record without one.
    FileSpec GetMediaFileSpec() const;
    /// Replaces /A by a rendition action that plays `file` on this screen.
    void SetMedia(const FileSpec& file);
    /// The MIME type of the media that /A plays; empty without one.
    std::string_view GetContentType() const;
};

/// Rich media content, whose assets are embedded files.
class CPDFRichMediaAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::RichMedia;

    using CPDFAnnotation::CPDFAnnotation;

    /// /RichMediaContent, made where it is missing or of another type.
    CPDFDictionary& GetRichMediaContent();
    /// Its /Assets, made the same way.
    CPDFDictionary& GetAssets();
};

}  // namespace PDF::DOM::Annotations
