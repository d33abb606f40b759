#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/Bytes.h"
#include "base/Geometry.h"

namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFImage;
class CPDFObject;
class CPDFStream;
struct DrawableCache;

namespace Content {
class IOperator;
class Page;
struct InlineImageData;
struct Quad;
}  // namespace Content

namespace DOM::Tools {
enum class ColorFamily : uint32_t;
enum class ReplaceStatus;
class IPDFEnumPicturesCallback;
class IPDFEnumTextCallback;
}  // namespace DOM::Tools

enum class ResourceCategory { ExtGState = 0, ColorSpace, Pattern, Shading, XObject, Font, Properties };

/// The key under which a resource dictionary holds the category.
std::string_view GetResourceKey(ResourceCategory category);

/// Whether `font` is a Type 3 font without resources of its own whose glyphs name some: those of the page or form
/// that shows it serve them.
bool BorrowsResources(CPDFObject* font);

class IEnumXObjectsCallback {
public:
    /// `xobject` is null when the resources lack the name that the Do operator gives.
    virtual void OnXObject(Content::IOperator& op, CPDFStream* xobject, const Matrix& ctm) = 0;

protected:
    ~IEnumXObjectsCallback() = default;
};

/// Placeholder text to replacement text.
using AutoTextMap = std::map<std::wstring, std::wstring>;

/// Anything that has content and resources: a page, or a stream such as a form XObject, a tiling
/// pattern or a glyph procedure. An implementer supplies the virtual operations; all else is shared.
class IPDFDrawable {
public:
    // What an implementer supplies.

    /// The content object, empty until LoadContent. Never null.
    virtual Content::Page* GetContent() = 0;
    /// Parses the stored content into the content object, once.
    virtual bool LoadContent() = 0;
    /// Whether the content object, rather than the stored content, says what is drawn.
    virtual bool IsContentLoaded() const = 0;
    /// Loads the stored content into any content object; false when there is none to read.
    virtual bool ReadStoredContent(Content::Page& target) = 0;
    virtual CPDFDocument* GetDocument() = 0;
    /// The page dictionary or the stream.
    virtual CPDFObject* GetObject() = 0;
    /// /Resources, or null; made when missing and `create` is set.
    virtual CPDFDictionary* GetResources(bool /*create*/) { return nullptr; }
    /// The stored content as one stream without filters, or null.
    virtual CPDFStream* GetPlainContentStream() { return nullptr; }
    /// Offers text that was drawn in `box`; a page makes a link of it when it is an address.
    virtual void AddURILink(std::wstring_view /*text*/, const Rect& /*box*/) {}
    virtual Rect GetBBox(int /*rotation*/) { return {}; }
    virtual Rect GetRotatedBBox() { return {}; }

    // Resources.

    /// The components of a device colour space or of a ColorSpace resource; 0 when unknown.
    virtual int GetColorSpaceComponents(std::string_view name);
    /// Whether that colour space, or one that it is based on, is of the family.
    bool IsColorSpaceFamily(std::string_view name, DOM::Tools::ColorFamily family);
    CPDFDictionary* GetResourceCategory(ResourceCategory category, bool create);
    /// The name under which the resources hold the object; it is added under a new one if need be.
    std::string MakeResourceName(CPDFObject* object, ResourceCategory category);
    /// The same with names of the caller's own: `prefix` and the first number from `nextNumber` on that no entry
    /// holds yet; `nextNumber` is left past it.
    std::string MakeResourceName(CPDFObject* object, ResourceCategory category, std::string_view prefix,
                                 int64_t& nextNumber);
    /// Resolved; null when absent.
    CPDFObject* GetResource(ResourceCategory category, std::string_view name);
    /// False, and nothing stored, when the category dictionary does not exist.
    bool SetResource(ResourceCategory category, std::string_view name, CPDFObject* object);
    /// Removes the entry for this drawable only: dictionaries that others may share are copied first.
    void RemoveResource(ResourceCategory category, std::string_view name);
    /// The content has stopped using the entry. It is removed unless a form or a Type 3 font
    /// without resources of its own may still need it.
    virtual void ReleaseResource(ResourceCategory category, std::string_view name);
    /// The image object for an inline image of this content; equal inline images share one.
    virtual CPDFImage* GetInlineImage(const Content::InlineImageData& image);

    void CollectFonts(std::unordered_set<CPDFObject*>& fonts);
    void CollectImages(std::unordered_set<CPDFObject*>& images);
    /// Adds this drawable and all forms, tiling patterns, soft masks and glyph procedures below it; answers those
    /// that were not in the set yet, in the order found.
    std::vector<IPDFDrawable*> CollectDrawables(std::unordered_set<IPDFDrawable*>& drawables);
    /// This drawable and the forms below it, each once, even where forms contain themselves.
    std::vector<IPDFDrawable*> GetFormTree();
    /// Moves the decoded pixels of images of at least `threshold` bytes to temporary files.
    void SwapOutImages(uint32_t threshold);
    bool HasNormalOrOverprintExtGState();

    // Editing. Each operation loads the content first.

    /// LoadContent, then GetContent.
    Content::Page& GetLoadedContent();
    void PackContent();
    /// Clips all present content to the rectangle.
    void AddClipRect(const Rect& rect);
    /// Fills the rectangle underneath the present content.
    void FillRect(const Rect& rect, double red, double green, double blue);
    void FillRectColorRef(const Rect& rect, uint32_t color);
    /// Draws an XObject under or over the present content, and returns its Do operator.
    Content::IOperator* PlaceXObject(CPDFObject* xobject, const Matrix& matrix, bool underneath, const Rect* clip);
    Content::IOperator* DrawXObjectInRect(CPDFObject* xobject, const Rect& rect, bool underneath, const Rect* clip);
    /// Does nothing for null or for an operator of other content.
    void RemoveOperator(Content::IOperator* op);
    void RemoveObject(Content::IOperator* op) { RemoveOperator(op); }
    /// The transformation in force at the operator; the one at the end when it is not in the content.
    Matrix GetOperatorMatrix(const Content::IOperator* op);
    /// The unit square under that transformation: (0, 0), (1, 0), (1, 1), (0, 1).
    Content::Quad GetObjectTransform(const Content::IOperator* op);
    /// Draws the operator under `matrix`, on top of its present transformation or in its place.
    void TransformOperator(Content::IOperator* op, const Matrix& matrix, bool relative);
    void SetObjectRect(Content::IOperator* op, const Rect& rect);
    /// Removes the XObjects of an optional content group, and those that are no streams, with their uses.
    void RemoveOptionalContentXObjects(const CPDFObject* group);
    /// Reports each Do of this content; forms are not entered.
    void EnumXObjects(IEnumXObjectsCallback& callback);
    /// Rewrites the text shown in marked content with that tag from the template that its properties
    /// hold under `key`, here and in forms. Returns whether anything changed; without a map, whether
    /// there is any such content.
    bool UpdateAutoTextEx(std::string_view tag, std::string_view key, const AutoTextMap* replacements);
    bool UpdateAutoText(std::string_view tag, std::string_view key) { return UpdateAutoTextEx(tag, key, nullptr); }

    // Analysis and cutting, by the content filters (DrawableFilters.cpp). Forms count as painted by their box.

    /// Removes what has at least `threshold` of its bounding box inside one of the rectangles.
    void CutByRect(const Rect& rect, double threshold);
    void CutByRects(std::span<const Rect> rects, double threshold);
    /// Removes what lies wholly left of the line from (x1, y1) to (x2, y2).
    void CutByLine(double x1, double y1, double x2, double y2);
    /// Four numbers for each line. With `all`, removes what lies left of every line, else left of any.
    void CutByLines(std::span<const double> lines, bool all);
    /// What the content draws, in user space. False, and all zeros, when it draws nothing.
    bool GetContentBounds(Rect& bounds);
    /// Reports the text of the glyphs from `first` up to `end` (kNoLimit for all), here and in forms, in runs; with
    /// `merge`, a run lasts to the end of its text operator or to a break. `matrix` maps user space to where the
    /// quadrilaterals go, which `geometry` asks for. Returns the number of glyphs counted.
    uint32_t EnumTextWithMatrix(DOM::Tools::IPDFEnumTextCallback& callback, uint32_t first, uint32_t end, bool geometry,
                                bool merge, const Matrix* matrix);
    uint32_t EnumText(DOM::Tools::IPDFEnumTextCallback& callback);
    /// Reports the images painted here and in forms; `matrix` maps user space to where the quadrilaterals go.
    void EnumPictures(DOM::Tools::IPDFEnumPicturesCallback& callback, const Matrix* matrix);
    /// Makes the glyphs from `first` up to `end`, which must lie in one text operator, show `text`.
    DOM::Tools::ReplaceStatus ReplaceGlyphs(uint32_t first, uint32_t end, std::wstring_view text);

protected:
    IPDFDrawable();
    ~IPDFDrawable();

private:
    DrawableCache& GetCache();
    CPDFDictionary& GetOwnCategory(ResourceCategory category);
    bool LendsResources();
    void IsolateContent();

    std::unique_ptr<DrawableCache> m_cache;  ///< Made on first use: most streams never need one.
};

}  // namespace PDF
