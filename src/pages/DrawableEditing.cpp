/*
 * Edits a drawable's content by inserting operators at the stream's cursor or unlinking them from
 * its list, and works out the matrix in force at an operator. Drawing underneath inserts its own q
 * and Q at the front. Drawing on top first goes through IsolateContent, which wraps the old
 * content so that state it leaves behind cannot reach the addition. Since inserts go where the
 * cursor stands, the order of cursor moves and operators matters.
 */
#include <set>

#include "content/Operators.h"
#include "content/Page.h"
#include "content/StateStack.h"
#include "content/TextObject.h"
#include "objects/Objects.h"
#include "pages/DrawableCache.h"

namespace PDF {
namespace {

using namespace Content;

void AddRectangle(IGraphics& graphics, const Rect& rect) {
    graphics.Rectangle(rect.left, rect.bottom, rect.Width(), rect.Height());
}

// Clip only marks the path; EndPath makes the clip take effect and drops the path unpainted, so it
// must come last.
void ClipTo(IGraphics& graphics, const Rect& rect) {
    AddRectangle(graphics, rect);
    graphics.Clip(FillRule::NonZero);
    graphics.EndPath();
}

// For a rectangle from (10, 20) to (110, 70) this is {100, 0, 0, 50, 10, 20}, which takes (1, 1)
// to (110, 70).
Matrix UnitSquareTo(const Rect& rect) {
    return {rect.Width(), 0, 0, rect.Height(), rect.left, rect.bottom};
}

void FollowTransform(StateStack<Matrix>& ctm, const IOperator& op) {
    ctm.Follow(op);
    // The new matrix goes on the left, so it acts before the older ones: a scale by 2 and then a
    // shift by 5 take x = 1 to (1 + 5) * 2 = 12.
    if (const auto* transform = op.As<Op::cm>()) *ctm = transform->matrix * *ctm;
}

/// Drops each Q that has no q, and closes each q that has no Q. The cursor ends up at the end.
void BalanceStates(OpContentStream& stream) {
    size_t depth = 0;
    for (IOperator* next = stream.GetOperators().GetFirst(); next;) {
        // Steps on before the operator may be unlinked. For Q q q Q, the first Q goes, the depth
        // ends at 1, and one Q is appended.
        IOperator& op = *std::exchange(next, next->GetNext());
        if (op.GetType() == OpType::q) ++depth;
        if (op.GetType() != OpType::Q) continue;
        if (depth > 0)
            --depth;
        else
            stream.Unlink(op);
    }
    stream.SetPosition(IContentStream::kEnd);
    for (; depth > 0; --depth)
        stream.RestoreState();
}

template <class SetColor>
void FillUnderneath(OpContentStream& stream, const Rect& rect, SetColor setColor) {
    stream.SetPosition(0);
    stream.SaveState();
    setColor();
    AddRectangle(stream, rect);
    stream.Fill(FillRule::NonZero);
    stream.RestoreState();
}

}  // namespace

Page& IPDFDrawable::GetLoadedContent() {
    LoadContent();
    return *GetContent();
}

void IPDFDrawable::PackContent() {
    GetContent()->Pack();
}

/// Puts the content between q and Q, and the cursor behind them.
void IPDFDrawable::IsolateContent() {
    OpContentStream& stream = GetLoadedContent().GetContentStream();
    // An unchanged operator count is taken to mean that the content is still balanced, which
    // spares the walk.
    if (GetCache().balancedCount != stream.GetOperators().size()) BalanceStates(stream);
    stream.SetPosition(0);
    stream.SaveState();
    stream.SetPosition(IContentStream::kEnd);
    stream.RestoreState();
}

void IPDFDrawable::AddClipRect(const Rect& rect) {
    IsolateContent();
    OpContentStream& stream = GetContent()->GetContentStream();
    // Position 1 lies just behind the q from IsolateContent, so the clip covers the old content
    // and ends at its Q; what is appended later is not clipped.
    stream.SetPosition(1);
    ClipTo(stream, rect);
    stream.SetPosition(IContentStream::kEnd);
}

void IPDFDrawable::FillRect(const Rect& rect, double red, double green, double blue) {
    OpContentStream& stream = GetLoadedContent().GetContentStream();
    FillUnderneath(stream, rect, [&] { stream.SetRGBColor(red, green, blue, Paint::Fill); });
}

void IPDFDrawable::FillRectColorRef(const Rect& rect, uint32_t color) {
    OpContentStream& stream = GetLoadedContent().GetContentStream();
    FillUnderneath(stream, rect, [&] { SetColorRef(stream, color, Paint::Fill); });
}

IOperator* IPDFDrawable::PlaceXObject(CPDFObject* xobject, const Matrix& matrix, bool underneath, const Rect* clip) {
    OpContentStream& stream = GetLoadedContent().GetContentStream();
    const std::string name = MakeResourceName(xobject, ResourceCategory::XObject);
    if (name.empty()) return nullptr;
    if (underneath) {
        stream.SetPosition(0);
        stream.SaveState();
    } else {
        IsolateContent();
    }
    if (clip) ClipTo(stream, *clip);
    stream.ConcatMatrix(matrix);
    IOperator* paint = stream.InsertCopy(Op::Do({name}));
    // On top, cm and Do stay outside q and Q until the next IsolateContent wraps them. Noting the
    // count lets that call skip the balancing if the number of operators is still the same.
    if (underneath)
        stream.RestoreState();
    else
        GetCache().balancedCount = stream.GetOperators().size();
    stream.SetPosition(IContentStream::kEnd);
    return paint;
}

IOperator* IPDFDrawable::DrawXObjectInRect(CPDFObject* xobject, const Rect& rect, bool underneath, const Rect* clip) {
    return PlaceXObject(xobject, UnitSquareTo(rect), underneath, clip);
}

void IPDFDrawable::RemoveOperator(IOperator* op) {
    GetLoadedContent().RemoveOperator(op);
}

Matrix IPDFDrawable::GetOperatorMatrix(const IOperator* op) {
    StateStack<Matrix> ctm;
    for (const IOperator& earlier : GetLoadedContent().GetOperatorList()) {
        if (&earlier == op) break;
        FollowTransform(ctm, earlier);
    }
    return *ctm;
}

Quad IPDFDrawable::GetObjectTransform(const IOperator* op) {
    const Matrix ctm = GetOperatorMatrix(op);
    return {ctm.Apply(Point{0, 0}), ctm.Apply(Point{1, 0}), ctm.Apply(Point{1, 1}), ctm.Apply(Point{0, 1})};
}

void IPDFDrawable::TransformOperator(IOperator* op, const Matrix& matrix, bool relative) {
    OpContentStream& stream = GetLoadedContent().GetContentStream();
    if (!stream.Contains(op)) return;
    // Taken before the insertions below, which would alter the matrix. The inverse cancels the
    // present transformation: with a scale of 2 in force and 6 wanted, cm gets 6 / 2 = 3. When
    // there is no inverse, the identity is inserted and `matrix` is not applied.
    const std::optional<Matrix> undo = relative ? Matrix{} : GetOperatorMatrix(op).Inverted();
    stream.SetCursor(op);
    stream.SaveState();
    stream.ConcatMatrix(undo ? matrix * *undo : Matrix{});
    stream.SetCursor(op->GetNext());
    stream.RestoreState();
    stream.SetPosition(IContentStream::kEnd);
}

void IPDFDrawable::SetObjectRect(IOperator* op, const Rect& rect) {
    TransformOperator(op, UnitSquareTo(rect), false);
}

void IPDFDrawable::RemoveOptionalContentXObjects(const CPDFObject* group) {
    const CPDFDictionary* xobjects = GetResourceCategory(ResourceCategory::XObject, false);
    if (!xobjects) return;
    std::set<std::string, std::less<>> names;
    for (const auto& [name, value] : *xobjects) {
        // A null group selects just the entries that are no streams. Names are gathered first,
        // since RemoveResource may change the dictionary walked here.
        const auto* xobject = ResolveAs<CPDFStream>(value);
        if (!xobject || (group && xobject->GetDictionary().Get("OC") == group)) names.emplace(name);
    }
    if (names.empty()) return;

    OpContentStream& stream = GetLoadedContent().GetContentStream();
    for (IOperator* next = stream.GetOperators().GetFirst(); next;) {
        auto* paint = std::exchange(next, next->GetNext())->As<Op::Do>();
        if (paint && names.contains(paint->name)) stream.Unlink(*paint);
    }
    for (const std::string& name : names)
        RemoveResource(ResourceCategory::XObject, name);
}

void IPDFDrawable::EnumXObjects(IEnumXObjectsCallback& callback) {
    StateStack<Matrix> ctm;
    for (IOperator& op : GetLoadedContent().GetOperatorList()) {
        FollowTransform(ctm, op);
        if (const auto* paint = op.As<Op::Do>())
            callback.OnXObject(op, As<CPDFStream>(GetResource(ResourceCategory::XObject, paint->name)), *ctm);
    }
}

}  // namespace PDF
