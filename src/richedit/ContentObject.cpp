/*
 * Holds what content objects share when they are written to a page or drawn: matrix, tag, clip,
 * mask and graphics state record. WriteContent and DrawContent walk the tree in parallel and must
 * agree on the order: save, transform, clip, placement, mask, own content, children, restore. A
 * clip is itself a content object and may have a clip of its own, so clips are applied along a
 * chain. The helpers at the top convert geometry for GDI+ and detect a group that would end up
 * inside itself.
 */
#include "richedit/ContentObject.h"

#include <algorithm>
#include <vector>

#include "content/Graphics.h"
#include "document/Document.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "pages/Drawable.h"
#include "richedit/Collection.h"
#include "richedit/DrawState.h"

namespace MV_PDF_LIB::RichEdit {

using PDF::CPDFDictionary;

void CopyToGdiplus(const PDF::Matrix& source, Gdiplus::Matrix& target) {
    target.SetElements(static_cast<float>(source.a), static_cast<float>(source.b), static_cast<float>(source.c),
                       static_cast<float>(source.d), static_cast<float>(source.e), static_cast<float>(source.f));
}

// The y of the result is the lower edge, as PDF coordinates grow upwards. Edges 10, 20, 110, 70
// become x 10, y 20, width 100, height 50, and FromRectF turns them back.
RectF ToRectF(const PDF::Rect& rect) {
    return {static_cast<float>(rect.left), static_cast<float>(rect.bottom), static_cast<float>(rect.Width()),
            static_cast<float>(rect.Height())};
}

// The sums are made in double, so that adding the width does not round to float again.
PDF::Rect FromRectF(const RectF& rect) {
    return {rect.x, rect.y, double{rect.x} + rect.width, double{rect.y} + rect.height};
}

// A null object ends in the same exception, since dynamic_cast of null gives null.
IContentTools* AsContentTools(IContentObject* object) {
    auto* tools = dynamic_cast<IContentTools*>(object);
    if (!tools) throw IExceptionBadHandle();
    return tools;
}

// Collects the holder with all its ancestors, then searches the object's subtree, clips included,
// for one of them. Placing group G into its own child C collects C and G, and the search meets G
// at its first step.
bool Encloses(IContentObject& object, IBaseObject& holder) {
    std::vector<IBaseObject*> holders;
    for (IBaseObject* link = &holder; link;) {
        holders.push_back(link);
        auto* content = dynamic_cast<IContentObject*>(link);
        link = content ? content->GetParent() : nullptr;
    }
    // Walked with a list of its own: the tree may be deeper than the stack allows.
    std::vector<IContentObject*> pending{&object};
    while (!pending.empty()) {
        IContentObject* next = pending.back();
        pending.pop_back();
        if (std::ranges::find(holders, static_cast<IBaseObject*>(next)) != holders.end()) return true;
        // Looked at before the kind is tested, because an object that is not a group can have a
        // clip too.
        if (IContentObject* clip = next->GetClip()) pending.push_back(clip);
        if (next->GetKind() != kContentGroup) continue;
        const std::vector<IContentObject*>& children =
            static_cast<CCollectionBase*>(static_cast<IGroup*>(next)->GetObjects())->Objects();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return false;
}

ContentCore::~ContentCore() = default;

// The clip is cloned and not shared, since a content object has one holder. The clone's m_clip is
// overwritten without a release, so the clone must not have a clip yet.
void ContentCore::CopyContentTo(ContentCore& clone) const {
    clone.m_matrix = m_matrix;
    clone.m_tag = m_tag;
    if (m_clip) {
        Unheld<IContentObject> clip = CloneOf(*m_clip);
        AsBaseObjectEx(clip.get())->AddRef();
        clone.m_clip = clip.release();
    }
    clone.m_record = m_record;
    clone.m_mask = m_mask;
    clone.m_maskKind = m_maskKind;
    clone.m_maskTransfer = m_maskTransfer;
    clone.m_maskBackdrop = m_maskBackdrop;
}

// RestoreSnapshot must read the same fields: one saved here alone would never be brought back.
void ContentCore::FillSnapshot(ContentSnapshot& snapshot) const {
    snapshot.matrix = m_matrix;
    snapshot.tag = m_tag;
    snapshot.mask = m_mask;
    snapshot.maskKind = m_maskKind;
}

void ContentCore::RestoreSnapshot(ContentSnapshot& snapshot) {
    m_matrix = snapshot.matrix;
    m_tag = snapshot.tag;
    m_mask = snapshot.mask;
    m_maskKind = snapshot.maskKind;
}

// Only a mask gives bounds at this level, measured under the mask's own matrix; without one the
// rectangle is empty.
PDF::Rect ContentCore::ContentBounds() {
    if (!m_mask) return {};
    Gdiplus::Matrix matrix;
    m_mask.Get()->GetMatrix(&matrix);
    RectF bounds{};
    m_mask.Get()->GetBounds(&bounds, &matrix);
    return FromRectF(bounds);
}

// An empty group writes nothing but its tag transition. For the others, PushState and PopState
// pair with the saved and restored graphics state, so that the writer's record of the state
// matches what a reader of the page has in force.
void ContentCore::WriteContent(Writer& writer, WriterState& state) {
    CCollectionBase* children = Children();
    const bool emptyGroup = Kind() == kContentGroup && (!children || children->GetCount() == 0);
    WriteTagTransition(state, m_tag.Get(), emptyGroup, writer);
    if (emptyGroup) return;

    // The state is written before any "q" of the object, so that it stays in force after its "Q".
    const bool wroteState = WriteGraphicsStateRecord(state, writer, m_record);
    const bool transform = HasTransform();
    const bool saves = wroteState || transform || m_mask || m_clip;
    if (saves) {
        writer.Sink().SaveState();
        state.PushState();
    }
    // The clip lies in the space of m_matrix, without the placement, so the transformation is
    // written in two steps around it. Both branches end with the same matrix, because a later "cm"
    // applies to coordinates first: m_matrix and then the placement equals their product below.
    if (m_clip) {
        if (transform) writer.Sink().ConcatMatrix(m_matrix);
        AsContentTools(m_clip)->WriteAsClip(writer, state);
        if (transform) writer.Sink().ConcatMatrix(PlacementMatrix());
    } else if (transform) {
        writer.Sink().ConcatMatrix(PlacementMatrix() * m_matrix);
    }
    // Must follow the matrix: a soft mask is positioned by the transformation in force when its
    // graphics state is set.
    if (m_mask) WriteSoftMask(writer);
    WriteOwnContent(writer, state);
    // Written before the restore, so that the children inherit the transformation, clip and mask.
    if (children)
        for (IContentObject* child : children->Objects())
            AsContentTools(child)->WriteContent(writer, state);
    if (saves) {
        state.PopState();
        writer.Sink().RestoreState();
    }
}

void ContentCore::WriteSoftMask(Writer& writer) {
    PDF::CPDFDocument& document = *writer.Document();
    auto* state = document.New<CPDFDictionary>();
    CPDFDictionary* mask = state->SetNewDictionary("SMask");
    if (m_maskKind == kMaskAlpha)
        mask->SetName("S", "Alpha");
    else if (m_maskKind == kMaskLuminosity)
        mask->SetName("S", "Luminosity");
    auto* form = document.New<PDF::CPDFStream>();
    m_mask.Get()->Save(form);
    CPDFDictionary& formDictionary = form->GetDictionary();
    // Looked up only after Save, so a group dictionary already present is kept and just its
    // subtype is set.
    CPDFDictionary* group = formDictionary.GetDictionary("Group");
    if (!group) {
        group = document.New<CPDFDictionary>();
        formDictionary.SetReference("Group", group);
    }
    group->SetName("S", "Transparency");
    mask->SetReference("G", form);
    // A transfer function of another document would be a reference into nowhere.
    if (m_maskTransfer && &m_maskTransfer->GetDocument() == &document) mask->SetReference("TR", m_maskTransfer);
    if (!m_maskBackdrop.empty()) mask->SetNumbers("BC", m_maskBackdrop);
    state->SetName("Type", "ExtGState");
    writer.Sink().SetExtGState(writer.Register(state, PDF::ResourceCategory::ExtGState));
}

// Successive clips intersect, so the result is the area common to the whole chain. Nothing is
// saved here: the clip lasts until the caller restores its state.
void ContentCore::WriteAsClip(Writer& writer, WriterState& state) {
    WriteClip(writer, state);
    if (m_clip) AsContentTools(m_clip)->WriteAsClip(writer, state);
}

// All children share one text object, because text clipping gathers glyphs and takes effect at its
// end. The matrix is handed to each child, as "cm" is not allowed inside a text object.
void ContentCore::WriteClip(Writer& writer, WriterState& state) {
    if (Kind() != kContentGroup) return;
    CCollectionBase* children = Children();
    writer.Sink().BeginText();
    if (children)
        for (IContentObject* child : children->Objects())
            AsContentTools(child)->WriteClipText(writer, state, m_matrix);
    writer.Sink().EndText();
}

void ContentCore::ApplyAsClip(Gdiplus::Graphics& graphics) {
    ApplyClip(graphics);
    if (m_clip) AsContentTools(m_clip)->ApplyAsClip(graphics);
}

void ContentCore::ApplyClip(Gdiplus::Graphics& graphics) {
    if (Kind() != kContentGroup) return;
    CCollectionBase* children = Children();
    if (!children) return;
    // The outlines are gathered in one path first; intersecting them one by one would leave only
    // the area that all children share.
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    for (IContentObject* child : children->Objects())
        AsContentTools(child)->AddToClipPath(path);
    // With no outline the clip stays as it is, since intersecting with an empty path would hide
    // everything.
    if (path.GetPointCount() <= 0) return;
    const Gdiplus::Matrix matrix = Win::ToGdiPlus(m_matrix);
    path.Transform(&matrix);
    graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
}

// Entry point for drawing an object by itself: the state starts from the transformation that the
// graphics already has.
void ContentCore::DrawAlone(Gdiplus::Graphics* graphics) {
    if (!graphics) throw IExceptionBadPtr();
    Gdiplus::Matrix world;
    graphics->GetTransform(&world);
    DrawState state(Win::FromGdiPlus(world), 0);
    DrawContent(*graphics, state);
}

void ContentCore::DrawContent(Gdiplus::Graphics& graphics, DrawState& state) {
    // Skips the children too. WriteContent does not test this flag.
    if (m_flags & kContentHidden) return;
    CCollectionBase* children = Children();
    if (Kind() == kContentGroup && (!children || children->GetCount() == 0)) return;
    const bool transform = HasTransform();
    std::optional<Win::SavedGraphicsState> saved;
    // Kept in an optional, so that it ends on every way out, the early return for masks included.
    if (transform || m_mask || m_clip) saved.emplace(graphics);
    if (m_clip) {
        if (transform) {
            const Gdiplus::Matrix matrix = Win::ToGdiPlus(m_matrix);
            // Prepending matches "cm": the new matrix acts on coordinates before those already
            // set.
            graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
        }
        AsContentTools(m_clip)->ApplyAsClip(graphics);
        if (transform) {
            const Gdiplus::Matrix placement = Win::ToGdiPlus(PlacementMatrix());
            graphics.MultiplyTransform(&placement, Gdiplus::MatrixOrderPrepend);
        }
    } else if (transform) {
        const Gdiplus::Matrix matrix = Win::ToGdiPlus(PlacementMatrix() * m_matrix);
        graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
    }
    // The matrix and clip are already in force here; DrawMasked takes over and the plain drawing
    // below is skipped.
    if (m_mask) {
        DrawMasked(graphics, state);
        return;
    }
    DrawOwnContent(graphics, state);
    if (children)
        for (IContentObject* child : children->Objects())
            AsContentTools(child)->DrawContent(graphics, state);
}

}  // namespace MV_PDF_LIB::RichEdit
