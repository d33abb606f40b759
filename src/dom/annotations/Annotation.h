#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <mvpdf/Selection.h>
#include <mvpdf/engine/Annotation.h>

#include "dom/annotations/AnnotationTypes.h"
#include "objects/Objects.h"

namespace Gdiplus {
class Graphics;
}

namespace PDF {
class CPDFDocument;
class CPDFPage;
}  // namespace PDF

namespace PDFQUORVEL {
struct IActions;
}

namespace PDF::DOM::Annotations {

/// Bits of /F that annotations act on.
enum class AnnotationFlag : uint32_t {
    Invisible = 0x1,
    Hidden = 0x2,
    Print = 0x4,
    NoZoom = 0x8,
    NoRotate = 0x10,
    NoView = 0x20,
    ReadOnly = 0x40,
    Locked = 0x80,
};

/// Codes of /BS /S.
enum class BorderStyle : int { Solid = 0, Dashed = 1, Beveled = 2, Inset = 3, Underline = 4 };

/// The entries of /AP, as the mode codes of SetAppearance name them.
enum class AppearanceMode : int { Normal = 0, Down = 1, Rollover = 2 };

/// How a subtype with an appearance generator of its own takes its rectangle from the appearance drawn: it keeps
/// it, takes the /BBox of the stream, or takes the bounds of the marks.
enum class RectFromAppearance { Kept, FromBox, FromBounds };

/// The view's rotation in whole degrees, as a multiple of 90 in 0 to 360; -360 stays 360, which turns nothing.
int QuarterTurns(double rotation);

/// An annotation of a document: a typed view over its own dictionary, which keeps no copy of any entry.
/// Getters never fail on what a file holds: an absent entry or one of another type gives the default.
class CPDFAnnotation : public CPDFDictionary {
public:
    static constexpr ClassCode kClassCode = ClassCode::Annotation;

    /// A new annotation is an /Annot that is printed. A loaded one then takes the file's entries alone.
    explicit CPDFAnnotation(ObjectStore& store);

    ClassCode GetClassCode() const override { return kClassCode; }
    virtual AnnotationType GetAnnotationType() const { return AnnotationType::Generic; }
    uint32_t GetTypeCode() const { return ToMask(GetAnnotationType()); }
    bool IsType(AnnotationType type) const { return GetAnnotationType() == type; }
    virtual bool IsMarkup() const { return false; }

    using CPDFDictionary::GetRect;
    using CPDFDictionary::SetRect;
    /// /Rect put in order; all zeros without it.
    AnnotRect GetAnnotRect() const;
    void SetAnnotRect(const AnnotRect& rect);
    /// Null removes /P.
    void SetPage(CPDFObject* page) { SetReference("P", page); }

    /// /F with the bits that the subtype forces: text notes and popups never zoom or turn, widgets always do.
    uint32_t GetFlags() const;
    void SetFlags(uint32_t flags);
    bool HasFlag(AnnotationFlag flag) const { return (GetFlags() & static_cast<uint32_t>(flag)) != 0; }

    std::wstring GetContents() const { return GetText("Contents"); }
    /// Plain contents replace rich contents.
    void SetContents(std::wstring_view text);
    /// Markup annotations alone have a title and a subject; the others answer nothing and keep none.
    std::optional<std::wstring> GetTitle() const;
    void SetTitle(std::wstring_view text);
    std::optional<std::wstring> GetSubject() const;
    void SetSubject(std::wstring_view text);
    std::wstring GetUniqueName() const { return GetText("NM"); }
    void SetUniqueName(std::wstring_view text) { SetKeyText("NM", text); }
    /// All zeros when /M is no string.
    SYSTEMTIME GetModifiedDate() const;
    void SetModifiedDate(const SYSTEMTIME& date);

    /// /Name, or the subtype's own icon; empty for subtypes that have no icon, whatever /Name holds.
    std::string_view GetIconName() const;
    void SetIconName(std::string_view name);

    /// False, with white for text notes and black for the rest, when /C gives no colour.
    virtual bool GetColor(RGB& color) const;
    /// 0x00BBGGRR.
    virtual uint32_t GetColorRGB() const;
    /// `none` removes /C.
    virtual void SetColor(const RGB& color, bool none);
    virtual void SetColorRGB(uint32_t color);
    /// The colour rules shared by /C and /IC. Leaves `color` alone when it answers false.
    static bool ReadColorArray(const CPDFArray* array, RGB& color);
    /// Null when `none` is set, so that storing it removes the entry.
    static CPDFArray* MakeColorArray(bool none, const RGB& color, ObjectStore& store);
    static uint32_t PackColor(const RGB& color);

    /// /CA of markup annotations; 1 for the others and when absent.
    double GetOpacity() const;
    void SetOpacity(double opacity);

    virtual double GetBorderWidth() const;
    virtual void SetBorderWidth(double width);
    BorderStyle GetBorderStyle() const;
    void SetBorderStyle(BorderStyle style);
    /// The dash pattern: /BS /D when there is /BS (3 when it has no /D), else the fourth element of /Border.
    std::vector<double> GetBorder() const;
    void SetBorder(const std::vector<double>& dashes);
    void SetDefaultBorderDash() { SetBorder({3}); }
    bool HasBorderDash() const;

    // Appearances.
    std::string_view GetAppearanceMode() const { return m_appearanceMode; }
    /// "N", "R" or "D"; set by a form control while it shows or builds one of those.
    void SetAppearanceMode(std::string_view mode) { m_appearanceMode = mode; }
    std::string_view GetAppearanceState() const { return GetNameOr("AS"); }
    /// Writes only on a change, so that setting the current state again leaves the object unmodified.
    void SetAppearanceState(std::string_view state);
    /// The stream of the appearance mode in use (of /N when that mode has none), picked by /AS among states.
    CPDFStream* GetAppearanceStream() const;
    /// Makes sure that `mode` has a stream, creating what is missing; a new stream's /BBox is the size of /Rect.
    void CreateAppearanceStream(std::string_view mode, bool withStates);
    /// Null removes the mode's entry.
    void SetAppearance(CPDFStream* form, AppearanceMode mode);
    /// Every stream of /N, /R and /D, each once.
    std::set<CPDFStream*> GetAppearanceStates() const;
    /// Keeps the top left corner of /Rect and takes the size of the stream's /BBox.
    virtual void FitRectToStream(const CPDFStream* stream);
    virtual void FitRectToAppearance() { FitRectToStream(GetAppearanceStream()); }
    /// Builds the normal appearance: the subtype's standard icon or picture, unless the subtype draws its own.
    /// False when nothing was drawn; the appearance is then as it was.
    virtual bool UpdateAppearance() { return UpdateIconAppearance(1.0); }

    /// Moves the annotation; the base moves /Rect and any /QuadPoints.
    virtual void Transform(const Matrix& matrix);

    bool IsVisible() const;
    bool IsPrintable() const;
    /// Set by the viewer while it draws the annotation itself.
    bool IsDrawingSuppressed() const { return m_drawingSuppressed; }
    void SetDrawingSuppressed(bool suppressed) { m_drawingSuppressed = suppressed; }

    // Display rectangle and drawing.
    virtual AnnotRect ToDisplayRect(const AnnotRect& rect, CPDFPage* page, double zoom, double rotation) const;
    virtual AnnotRect GetDisplayRect(CPDFPage* page, double zoom, double rotation) const {
        return ToDisplayRect(GetAnnotRect(), page, zoom, rotation);
    }
    virtual void SetFromDisplayRect(const AnnotRect& rect, CPDFPage* page, double zoom, double rotation);
    /// Draws the appearance stream into `rect`; false when there is nothing to draw.
    virtual bool Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* page, double zoom, double rotation,
                      uint32_t contentFlags);
    static bool DrawAnnotation(CPDFAnnotation& annotation, Gdiplus::Graphics* graphics, CPDFPage* page, double zoom,
                               double rotation);

    // Quadrilaterals of /QuadPoints, eight numbers each.
    uint32_t GetQuadCount() const;
    /// Throw IExceptionOutOfRange for an index not below the count.
    MV_PDF_LIB::PDF_Quad GetQuad(uint32_t index) const;
    void SetQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad& quad);
    /// Throws IExceptionOutOfRange for an index above the count.
    void InsertQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad& quad);
    void RemoveQuads(uint32_t index, uint32_t count);
    void ClearQuads() { RemoveKey("QuadPoints"); }
    /// Stops when `callback` answers false, and answers its last answer (true when never called).
    bool ForEachQuad(const std::function<bool(const MV_PDF_LIB::PDF_Quad&)>& callback) const;
    /// Nothing without a whole quadrilateral.
    std::optional<Rect> GetQuadBounds() const;
    /// The order of points in /QuadPoints; text markup stores them otherwise than polygon order.
    virtual MV_PDF_LIB::PDF_Quad QuadToQuadPoints(const MV_PDF_LIB::PDF_Quad& quad) const { return quad; }
    virtual MV_PDF_LIB::PDF_Quad QuadPointsToQuad(const MV_PDF_LIB::PDF_Quad& quad) const { return quad; }

    // The views through which the viewer and the public wrappers handle any subtype; see
    // mvpdf/engine/Annotation.h.
    PDFQUORVEL::IAnnotation& GetInterface();
    /// Trigger 1 numbers the /A chain first, then that of /AA; the other triggers read /AA alone.
    PDFQUORVEL::IActions& GetActionsInterface();
    /// /QuadPoints with /C and /CA, in user space.
    MV_PDF_LIB::ISelection& GetSelection();
    /// Null for null.
    static CPDFAnnotation* From(PDFQUORVEL::IAnnotation* annotation);

    void Write(Output& output, uint32_t number, uint32_t generation) override;

protected:
    /// Copies are made by type code, so that they keep their class.
    CPDFObject* NewCopy(ObjectStore& target) override;
    void SetKeyText(std::string_view key, std::wstring_view text);
    /// Rebuilds the icon of text notes, stamps, attachments and sounds after a change of what it shows.
    void UpdateStandardAppearance();
    /// The standard icon appearance with `opacity`, then the rectangle takes its size.
    bool UpdateIconAppearance(double opacity);
    /// The subtype's own generator draws the normal appearance.
    bool UpdateGeneratedAppearance(RectFromAppearance rule);
    /// What a new annotation of the subtype gets beyond /Type and /F when it is made by type code rather than read.
    virtual void InitializeNew() {}
    friend CPDFAnnotation* CreateAnnotation(ObjectStore& store, AnnotationType type);

    /// Draws into the normal appearance stream, made if need be; a stream made here for a drawing that fails goes
    /// again.
    bool BuildNormalAppearance(const std::function<bool(CPDFStream&)>& draw);

private:
    bool IsReply() const;
    bool IsOptionalContentVisible() const;
    bool WritePdfAEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number, uint32_t generation);
    /// The flags that PDF/A-1 lets the annotation keep: shown and printed whatever /F says.
    uint32_t GetPdfAFlags() const;

    std::string m_appearanceMode = "N";
    bool m_drawingSuppressed = false;
};

/// The relation of a reply to what /IRT names.
enum class ReplyType : int { Other = -1, Reply = 0, Group = 1 };

/// What markup annotations share: a popup note, replies and an opacity.
class CPDFMarkupAnnotation : public CPDFAnnotation {
public:
    using CPDFAnnotation::CPDFAnnotation;

    bool IsMarkup() const override { return true; }

    /// Null unless /Popup leads to a popup annotation.
    CPDFAnnotation* GetPopup() const;
    /// The popup's /Parent is set back to this annotation; null removes /Popup alone.
    void SetPopup(CPDFAnnotation* popup);
    CPDFAnnotation* GetInReplyTo() const { return GetAs<CPDFAnnotation>("IRT"); }
    void SetInReplyTo(CPDFAnnotation* annotation) { SetReference("IRT", annotation); }
    ReplyType GetReplyType() const;

    bool HasRichText() const { return HasKey("RC"); }
    /// /RC as text, from a string or a stream.
    std::wstring GetRichText() const;
    /// Stores the rich text as /RC and its plain characters as /Contents.
    void SetRichText(std::wstring_view richText, std::wstring_view plainText);
};

/// Null unless `object` is an annotation.
inline CPDFAnnotation* AsAnnotation(CPDFObject* object) {
    return As<CPDFAnnotation>(object);
}
/// Null when `object` is no markup annotation.
CPDFMarkupAnnotation* AsMarkup(CPDFObject* object);

}  // namespace PDF::DOM::Annotations
