#include "richedit/Drawing.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/Limits.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "richedit/ActiveStack.h"
#include "richedit/Builder.h"
#include "richedit/ContentObject.h"
#include "richedit/DrawState.h"

namespace MV_PDF_LIB::RichEdit {

using PDF::CPDFDictionary;
using PDF::CPDFObject;
using PDF::CPDFPage;
using PDF::CPDFStream;

IDrawingTools* AsDrawingTools(IDrawing* drawing) {
    auto* tools = dynamic_cast<IDrawingTools*>(drawing);
    if (!tools) throw IExceptionBadHandle();
    return tools;
}

bool IsOptionalContentGroup(CPDFObject* object) {
    return PDF::IsOptionalContentGroup(CPDFObject::Resolve(object));
}

void WriteLayer(CPDFDictionary& form, CPDFObject* layer) {
    // A drawing knows only layers that are groups: the membership dictionary of a form stays, and a form
    // whose layer stays is not touched.
    CPDFObject* current = CPDFObject::Resolve(form.Get("OC"));
    if ((IsOptionalContentGroup(current) ? current : nullptr) == layer) return;
    if (!layer)
        form.RemoveKey("OC");
    else if (&layer->GetDocument() == &form.GetDocument())
        form.SetOC(layer);
}

std::string PieceInfoName(const wchar_t* name) {
    if (!name) throw IExceptionBadPtr();
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    if (length > 0) WideCharToMultiByte(CP_ACP, 0, name, -1, result.data(), length, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

namespace {

RectF BoxOf(const PDF::Rect& rect) {
    return ToRectF(rect);
}

CPDFStream* AsForm(CPDFObject* object) {
    object = CPDFObject::Resolve(object);
    auto* stream = PDF::As<CPDFStream>(object);
    return stream && stream->GetClassCode() == PDF::ClassCode::Plain ? stream : nullptr;
}

CPDFPage* AsPage(CPDFObject* object) {
    return PDF::As<CPDFPage>(CPDFObject::Resolve(object));
}

/// What `target` is written into: its drawable and its dictionary.
struct Target {
    PDF::IPDFDrawable* drawable = nullptr;
    CPDFDictionary* dictionary = nullptr;
};

Target TargetOf(CPDFObject* object) {
    if (CPDFPage* page = AsPage(object)) return {page, page};
    if (CPDFStream* stream = AsForm(object)) return {&PDF::StreamDrawable::Of(*stream), &stream->GetDictionary()};
    throw IExceptionBadHandle();
}

bool SameBox(const RectF& box, const PDF::Rect& rect) {
    const RectF other = ToRectF(rect);
    return box.x == other.x && box.y == other.y && box.width == other.width && box.height == other.height;
}

}  // namespace

DrawingEntry::DrawingEntry(DrawState& state, const void* drawing)
    : m_nesting(state.drawings, drawing, PDF::limits::kFormDepth),
      m_allowed(m_nesting && ++state.drawingsEntered <= PDF::limits::kFormsEntered) {}

void DrawingCore::DrawObjects(Gdiplus::Graphics& graphics, DrawState& state) {
    if (state.flags & kDrawNoObjects) return;
    const DrawingEntry entry(state, dynamic_cast<const void*>(this));
    if (!entry) return;
    const Win::SavedGraphicsState saved(graphics);
    const Gdiplus::Matrix matrix = Win::ToGdiPlus(m_geometry.matrix);
    graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
    const RectF& box = m_geometry.box;
    graphics.SetClip(Gdiplus::RectF(box.x, box.y, box.width, box.height), Gdiplus::CombineModeIntersect);
    // Patterns and gradients lie in the space of the page or form whose content uses them.
    Gdiplus::Matrix space;
    graphics.GetTransform(&space);
    const PDF::Matrix outer = std::exchange(state.matrix, Win::FromGdiPlus(space));
    for (IContentObject* object : m_objects.Objects())
        AsContentTools(object)->DrawContent(graphics, state);
    state.matrix = outer;
}

void DrawingCore::LoadFrom(CPDFObject* source, IImportCache* cache, CPDFDictionary* fallbackResources,
                           const GraphicsState* initial, BuildBudget& budget) {
    CPDFPage* page = AsPage(source);
    CPDFStream* form = page ? nullptr : AsForm(source);
    if (!page && !form) throw IExceptionBadHandle();
    const UndoSuspension suspended;
    m_objects.Clear();
    m_pieceInfo.clear();
    m_defaultSpaces.clear();
    m_group = nullptr;
    m_geometry.optionalContent = nullptr;
    m_source = page ? static_cast<CPDFObject*>(page) : form;

    PDF::IPDFDrawable* drawable = nullptr;
    CPDFDictionary* dictionary = nullptr;
    if (page) {
        drawable = page;
        dictionary = page;
        page->LoadContent();
        m_geometry.matrix = {};
        m_geometry.box = BoxOf(page->GetBBox(0));
    } else {
        PDF::StreamDrawable& formDrawable = PDF::StreamDrawable::Of(*form);
        drawable = &formDrawable;
        dictionary = &form->GetDictionary();
        formDrawable.LoadContent();
        Gdiplus::RectF box;
        m_geometry.box = dictionary->GetBBoxF(box) ? RectF{box.X, box.Y, box.Width, box.Height} : RectF{};
        m_geometry.matrix = dictionary->GetMatrix();
        if (CPDFObject* group = dictionary->Get("OC"); IsOptionalContentGroup(group))
            m_geometry.optionalContent = CPDFObject::Resolve(group);
    }
    m_group = dictionary->GetDictionary("Group");

    CPOMBuilder builder(*drawable, cache, fallbackResources, budget);
    builder.Build(initial, m_objects);

    // A form without resources of its own reads its colours through those of the page that draws it.
    CPDFDictionary* resources = drawable->GetResources(false) ? drawable->GetResources(false) : fallbackResources;
    if (CPDFDictionary* spaces = resources ? resources->GetDictionary("ColorSpace") : nullptr) {
        for (std::string_view name : {"DefaultGray", "DefaultRGB", "DefaultCMYK"}) {
            if (CPDFObject* space = spaces->Get(name)) m_defaultSpaces[std::string(name)] = space;
        }
    }

    if (CPDFDictionary* pieceInfo = dictionary->GetDictionary("PieceInfo")) {
        for (const auto entry : *pieceInfo) {
            if (CPDFObject* data = CPDFObject::Resolve(entry.value)) m_pieceInfo[std::string(entry.key)] = data;
        }
    }
}

namespace {

/// The drawings that the calling thread is inside of, for one kind of walk. Plain data, so that a thread that
/// outlives the module has nothing of it to destroy.
struct DrawingsEntered {
    std::array<const void*, PDF::limits::kFormDepth> drawings;
    size_t count;
};

/// Enters a drawing for the walk while it lives; false when the drawing is already entered (a host made it show
/// itself) or drawings nest beyond what a reader draws.
class DrawingVisit {
public:
    DrawingVisit(DrawingsEntered& entered, const void* drawing)
        : m_entered(entered),
          m_allowed(entered.count < entered.drawings.size() &&
                    std::find(entered.drawings.begin(), entered.drawings.begin() + entered.count, drawing) ==
                        entered.drawings.begin() + entered.count) {
        if (m_allowed) entered.drawings[entered.count++] = drawing;
    }
    ~DrawingVisit() {
        if (m_allowed) --m_entered.count;
    }
    DrawingVisit(const DrawingVisit&) = delete;
    DrawingVisit& operator=(const DrawingVisit&) = delete;

    explicit operator bool() const { return m_allowed; }

private:
    DrawingsEntered& m_entered;
    bool m_allowed;
};

/// The drawings that the calling thread is writing, and those whose changes it is asking about.
thread_local DrawingsEntered t_drawingsWritten{};
thread_local DrawingsEntered t_drawingsAsked{};

}  // namespace

bool DrawingCore::AreObjectsModified() {
    const DrawingVisit visit(t_drawingsAsked, this);
    if (!visit) return false;
    for (IContentObject* object : m_objects.Objects()) {
        if (object->IsModifiedDeep()) return true;
    }
    return false;
}

void DrawingCore::WriteObjects(PDF::IPDFDrawable& target) {
    PDF::Content::Page& content = target.GetLoadedContent();
    Writer writer(content.GetContentStream(), target);
    WriterState state;
    for (IContentObject* object : m_objects.Objects())
        AsContentTools(object)->WriteContent(writer, state);
    CloseOpenTags(state, writer);
    content.MarkEdited();
}

void DrawingCore::SaveTo(CPDFObject* target, bool) {
    const Target into = TargetOf(target);
    const DrawingVisit visit(t_drawingsWritten, this);
    if (!visit) {
        // A drawing inside itself, or drawings nested beyond what a reader draws: the form is left with what it
        // holds, and a new one is a form that shows nothing.
        if (CPDFStream* form = AsForm(target); form && !into.dictionary->HasKey("Subtype")) {
            const RectF& box = m_geometry.box;
            into.dictionary->SetBBoxF(Gdiplus::RectF(box.x, box.y, box.width, box.height));
            into.dictionary->SetName("Subtype", "Form");
        }
        return;
    }
    PDF::CPDFDocument& document = into.dictionary->GetDocument();
    PDF::Content::Page& content = into.drawable->GetLoadedContent();
    content.Clear();
    CPDFDictionary* const lent = ResourcesLentToType3Fonts(*into.drawable);
    // The old resources may be shared with other pages or forms, or inherited from the page tree: the
    // target gets a dictionary of its own rather than having that one emptied under everyone.
    into.dictionary->SetKey("Resources", document.New<CPDFDictionary>());

    if (CPDFPage* page = AsPage(target)) {
        // An unchanged box leaves the page's boxes alone: writing the crop box as the media box would
        // cut off what lies outside it.
        if (!SameBox(m_geometry.box, page->GetBBox(0))) page->SetMediaBox(FromRectF(m_geometry.box));
    } else {
        auto* stream = AsForm(target);
        stream->ClearData();
        const RectF& box = m_geometry.box;
        into.dictionary->SetBBoxF(Gdiplus::RectF(box.x, box.y, box.width, box.height));
        into.dictionary->SetMatrix(m_geometry.matrix);
        into.dictionary->SetName("Subtype", "Form");
        WriteLayer(*into.dictionary, m_geometry.optionalContent);
    }
    if (m_group && &m_group->GetDocument() == &document && into.dictionary->Get("Group") != m_group)
        into.dictionary->SetReference("Group", m_group);
    WritePieceInfo(*into.dictionary);
    WriteDefaultSpaces(*into.drawable);
    WriteObjects(*into.drawable);
    if (lent) KeepResourcesOfType3Fonts(*into.drawable, *lent);
}

CPDFDictionary* DrawingCore::ResourcesLentToType3Fonts(PDF::IPDFDrawable& target) {
    CPDFDictionary* const resources = target.GetResources(false);
    const CPDFDictionary* fonts = resources ? resources->GetDictionary("Font") : nullptr;
    if (!fonts) return nullptr;
    bool lends = false;
    for (const auto& [name, value] : *fonts)
        lends = lends || PDF::BorrowsResources(CPDFObject::Resolve(value));
    if (!lends) return nullptr;
    // A copy: the target's own dictionary is about to be replaced.
    auto* copy = resources->GetDocument().New<CPDFDictionary>();
    copy->Merge(*resources);
    return copy;
}

void DrawingCore::KeepResourcesOfType3Fonts(PDF::IPDFDrawable& target, CPDFDictionary& lent) {
    // The new resources hold only what the objects name, and a Type 3 font's glyphs may name others: such a font
    // takes the resources that its glyphs were drawn with as its own.
    const CPDFDictionary* fonts = target.GetResourceCategory(PDF::ResourceCategory::Font, false);
    if (!fonts) return;
    for (const auto& [name, value] : *fonts) {
        CPDFObject* const font = CPDFObject::Resolve(value);
        if (PDF::BorrowsResources(font)) PDF::As<CPDFDictionary>(font)->SetReference("Resources", &lent);
    }
}

void DrawingCore::WriteDefaultSpaces(PDF::IPDFDrawable& target) const {
    for (const auto& [name, space] : m_defaultSpaces) {
        if (&space->GetDocument() != &target.GetObject()->GetDocument()) continue;
        if (CPDFDictionary* spaces = target.GetResourceCategory(PDF::ResourceCategory::ColorSpace, true))
            spaces->SetReference(name, space);
    }
}

void DrawingCore::WritePieceInfo(CPDFDictionary& target) const {
    // The data of applications goes under /PieceInfo: names of the file's choosing never reach the keys of
    // the page or form itself.
    CPDFDictionary* entries = target.GetDictionary("PieceInfo");
    for (const auto& [name, data] : m_pieceInfo) {
        if (&data->GetDocument() != &target.GetDocument()) continue;
        if (!entries) {
            entries = target.GetDocument().New<CPDFDictionary>();
            target.SetKey("PieceInfo", entries);
        }
        if (CPDFObject::Resolve(entries->Get(name)) != data) entries->SetKey(name, data);
    }
}

void DrawingCore::CopyDrawingTo(DrawingCore& clone) {
    clone.m_geometry = m_geometry;
    clone.m_group = m_group;
    for (IContentObject* object : m_objects.Objects())
        clone.m_objects.Add(static_cast<IContentObject*>(object->Clone()));
}

}  // namespace MV_PDF_LIB::RichEdit
