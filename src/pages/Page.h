#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/Geometry.h"
#include "objects/Dictionary.h"
#include "pages/Drawable.h"
#include "pages/PageRecords.h"

struct HENHMETAFILE__;

namespace Gdiplus {
class Bitmap;
}

namespace PDFQUORVEL {
struct IPage;
struct IMarkupRelations;
struct IPage2;
}  // namespace PDFQUORVEL

class CSelection;

namespace PDF {

class CPDFPageTreeNode;
class ThumbnailCanvas;
class IProgress;

namespace DOM::Annotations {
class CPDFAnnotation;
}

/// A page dictionary with its content. Boxes are in user space; one that lies outside the media box
/// comes back with a width or height that is not positive.
class CPDFPage final : public CPDFDictionary, public IPDFDrawable {
public:
    static constexpr ClassCode kClassCode = ClassCode::Page;

    /// `makeGroup` is for a page that is made rather than read: it becomes an RGB transparency group.
    explicit CPDFPage(ObjectStore& store, bool makeGroup = false);
    ~CPDFPage() override;

    ClassCode GetClassCode() const override { return kClassCode; }
    CPDFDocument* GetDocument() override { return &CPDFObject::GetDocument(); }

    /// The page as hosts see it, and the way back; null gives null.
    PDFQUORVEL::IPage2& GetInterface();
    /// The annotation list with the reply structure of its markup annotations.
    PDFQUORVEL::IMarkupRelations& GetAnnotationsInterface();
    static CPDFPage* From(PDFQUORVEL::IPage* page);

    // Geometry.

    /// The box `name`, or its default, cut to the media box; all zeros when there is none. A
    /// rotation of 90 or 270 degrees exchanges width and height and keeps the lower left corner.
    static Rect GetBox(const CPDFDictionary& page, std::string_view name, int rotation = 0);
    Rect GetBox(std::string_view name, int rotation = 0) const { return GetBox(*this, name, rotation); }
    Rect GetRotatedBox(std::string_view name) const { return GetBox(name, GetRotate()); }
    /// The unrotated crop box.
    Rect GetVisibleBox() const { return GetBox("CropBox"); }
    /// What the boxes have in common; all zeros for none.
    Rect IntersectBoxes(std::span<const std::string_view> names) const;
    /// Null removes the page's own entry.
    void SetBox(std::string_view name, const Rect* box);
    /// Also ends any cropping.
    void SetMediaBox(const Rect& box);
    /// 0, 90, 180 or 270.
    int GetRotate() const;
    void SetRotate(int degrees);
    double GetUserUnit() const;
    void SetUserUnit(double unit);
    /// To and from coordinates that run downwards from the top-left corner of the visible box. Each
    /// edge keeps its name, so that `top` is less than `bottom` there.
    Rect UserToCropRect(const Rect& rect) const;
    Rect CropToUserRect(const Rect& rect) const;
    /// From user space to the page as it is shown: rotated, in points, y downwards from its top-left corner.
    Matrix GetUprightMatrix() const;
    /// Scales the visible box and the content about the origin of user space.
    void Scale(bool scaleFormMatrices, bool scaleAnnotations, double kx, double ky);

    // Its annotations: the elements of /Annots, where one that is no annotation still takes a place.

    size_t GetAnnotationCount() const;
    /// Null out of range and for an element that is no annotation.
    DOM::Annotations::CPDFAnnotation* GetAnnotation(size_t index) const;
    /// -1 when the annotation is not on the page.
    int IndexOfAnnotation(const DOM::Annotations::CPDFAnnotation* annotation) const;
    /// Inserts before `before`, or at the end when that is null or not on the page; a markup annotation's popup
    /// follows at the end. Screen annotations learn their page.
    void AddAnnotation(DOM::Annotations::CPDFAnnotation* annotation, const DOM::Annotations::CPDFAnnotation* before);
    /// Removes the annotation with what replies to it and its popup. Without `removeReplies`, plain replies stay
    /// on the page, detached.
    void RemoveAnnotation(DOM::Annotations::CPDFAnnotation* annotation, bool removeReplies);
    /// The plain replies to the annotation in list order, until `callback` answers false.
    void EnumReplies(const DOM::Annotations::CPDFAnnotation& annotation,
                     const std::function<bool(DOM::Annotations::CPDFAnnotation&)>& callback) const;
    /// A note replying to a markup annotation, with a closed popup; null for an annotation that is no markup.
    /// Without an author, the note takes the name of the user logged on.
    DOM::Annotations::CPDFAnnotation* CreateNote(DOM::Annotations::CPDFAnnotation& annotation, const wchar_t* author,
                                                 const wchar_t* subject, const wchar_t* contents);
    /// The review state that the author's latest reply in the model of `mask` gives, 0 without one. The mask is
    /// that of one model; anything else raises IExceptionInvalidUse, as does a null author.
    uint32_t GetState(DOM::Annotations::CPDFAnnotation* annotation, const wchar_t* author, uint32_t mask) const;
    /// Marking changes the author's latest mark; review and migration states add a reply to the end of the chain.
    /// Raises IExceptionInvalidUse for a code that is no state.
    void SetState(DOM::Annotations::CPDFAnnotation* annotation, const wchar_t* author, uint32_t state);
    /// Removes the replies of the author (of anyone without one): the plain ones with mask 0, else the notes whose
    /// state is in the mask, whose own replies then reply to what they replied to.
    void RemoveReplies(DOM::Annotations::CPDFAnnotation& annotation, const wchar_t* author, uint32_t mask);

    // Its place in the document.

    /// -1 for a page that is not in the page list.
    int GetIndex() const;
    /// Whether the form controls of the page's widgets are still to be brought up to date; the mark is cleared.
    bool TakeControlsStale() { return std::exchange(m_controlsStale, false); }
    /// Whether the page was taken out of the page list and has not come back.
    bool IsRemoved() const { return m_removed; }
    void SetRemoved(bool removed) { m_removed = removed; }
    /// Null unless a range starts at this page.
    const PageLabel* GetPageLabel() const { return m_label.get(); }
    void SetPageLabel(const PageLabel& label);
    void ClearPageLabel();
    const ThumbnailSettings* GetThumbnailSettings() const { return m_thumbnailSettings.get(); }
    void SetThumbnailSettings(const ThumbnailSettings& settings);
    void ClearThumbnailSettings();
    /// The thumbnail last read from /Thumb or drawn, kept by the page. `refresh` first drops it and /Thumb, so that a
    /// new one is drawn, on `canvas` when one is given. Null when none can be had.
    Gdiplus::Bitmap* GetThumbnail(bool refresh, ThumbnailCanvas* canvas = nullptr);
    /// Whether the page keeps a thumbnail bitmap, which ReleaseThumbnail lets go of; GetThumbnail then reads or
    /// draws it again.
    bool HasThumbnail() const { return m_thumbnail != nullptr; }
    void ReleaseThumbnail() { m_thumbnail.reset(); }
    /// A new page of the same document, outside the page tree, that looks like this one and has
    /// annotations of its own. Streams and resources are shared.
    CPDFPage* Duplicate();

    // Content.

    /// Made on first use: opening lists every page, and most are never drawn or edited.
    Content::Page* GetContent() override;
    bool LoadContent() override;
    CPDFObject* GetObject() override { return this; }
    /// Asked to create them, a page that inherits or shares its resources gets a copy of its own.
    CPDFDictionary* GetResources(bool create) override;
    CPDFStream* GetPlainContentStream() override;
    Rect GetBBox(int rotation) override { return GetBox("CropBox", rotation); }
    Rect GetRotatedBBox() override { return GetRotatedBox("CropBox"); }
    /// Adds the metafile's drawing to the content. `progress` may be null.
    void ImportEMF(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress);
    bool IsContentLoaded() const override;
    /// Whether the content object has been made, loaded or not; a caller may hold it.
    bool HasContentObject() const { return m_content != nullptr; }
    /// Lets go of content that was read and not edited, so that a page drawn once does not keep its operators; the
    /// next use reads them again. Nothing is dropped where a PDF/A save writes loaded content anew. Only a caller
    /// that found no content object, and so made it, may call this: another may hold it.
    void DropReadContent();
    bool ReadStoredContent(Content::Page& target) override;
    /// Makes /Contents a stream that is written from the content object.
    void BindContentStream();
    /// Notes an object that a save has put into /Contents or the XObject resources for its own length.
    void AddSaveTimeContent(const CPDFObject* object) { m_saveTimeContent.insert(object); }
    void RemoveSaveTimeContent();
    /// Unpaints a filled rectangle that the content starts with.
    void RemoveBackgroundFill();

    /// The selection of that name, made empty on first use and kept with the page; its quadrilaterals
    /// are in user space.
    CSelection& GetSelection(std::wstring_view name);
    const std::map<std::wstring, std::unique_ptr<CSelection>, std::less<>>& GetSelections() const {
        return m_selections;
    }

private:
    friend class CPageList;
    friend class CPDFPageTreeNode;

    CPDFObject* NewCopy(ObjectStore& target) override;
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;
    template <class Record>
    void ReplaceRecord(std::unique_ptr<Record>& slot, const Record* record);
    /// Gives `copy` the operators when they, and not /Contents, say what the page shows.
    bool CopyEditedContentTo(CPDFPage& copy);
    /// Makes the attributes that `source` inherits this page's own.
    void AdoptInheritedAttributes(const CPDFPage& source);
    /// Overrides the attributes that `parent` would pass down and that would change the page.
    void ShieldFromAttributesOf(const CPDFDictionary& parent);

    bool IsContentEdited() const;

    std::unique_ptr<Content::Page> m_content;
    std::unordered_set<const CPDFObject*> m_saveTimeContent;
    std::unique_ptr<PageLabel> m_label;
    std::unique_ptr<ThumbnailSettings> m_thumbnailSettings;
    struct BitmapDeleter {
        void operator()(Gdiplus::Bitmap* bitmap) const;
    };
    std::unique_ptr<Gdiplus::Bitmap, BitmapDeleter> m_thumbnail;
    std::map<std::wstring, std::unique_ptr<CSelection>, std::less<>> m_selections;
    /// Where the page list last saw the page.
    mutable size_t m_listIndex = 0;
    bool m_inTree = false;
    bool m_removed = false;
    bool m_controlsStale = true;
    bool m_contentLoaded = false;
};

}  // namespace PDF
