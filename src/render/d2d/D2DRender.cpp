#include "render/d2d/D2DRender.h"

#include "objects/StreamObject.h"
#include "pages/StreamDrawable.h"
#include "render/RenderStream.h"
#include "render/d2d/D2DGraphics.h"

namespace PDF::Content {
namespace {

/// Clips to the box in the target's present coordinates. Direct2D clips to the bounds of the transformed box; they
/// are given in the target's own coordinates, which not every Direct2D transforms a clip from.
void PushBoxClip(ID2D1RenderTarget& target, const Rect& box) {
    D2D1_MATRIX_3X2_F current{};
    target.GetTransform(&current);
    const Rect bounds = FromD2D(current).Apply(box);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target.SetTransform(&identity);
    target.PushAxisAlignedClip({static_cast<FLOAT>(bounds.left), static_cast<FLOAT>(bounds.bottom),
                                static_cast<FLOAT>(bounds.right), static_cast<FLOAT>(bounds.top)},
                               D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target.SetTransform(&current);
}

}  // namespace

void RenderContentD2D(ID2D1RenderTarget& target, Page& content, CPDFDictionary* resources, RenderOption options,
                      const D2DGraphicsState* state, RenderContext* context) {
    RenderContext own;
    RenderContext& shared = context ? *context : own;
    if (!TakeRenderBudget(shared, content)) return;
    D2DGraphics renderer(&target, resources, options, state, &shared);
    renderer.SaveState();
    content.Play(renderer);
    renderer.RestoreState();
}

void RenderStreamD2D(ID2D1RenderTarget& target, CPDFStream& stream, CPDFDictionary* resources,
                     const D2DGraphicsState* state, RenderOption options, RenderContext& context, bool applyMatrix) {
    const NestingGuard nesting(context.nesting, &stream, RenderContext::kNestingDepth);
    if (!nesting) return;
    StreamDrawable& drawable = StreamDrawable::Of(stream);
    drawable.LoadContent();
    Page* const content = drawable.GetContent();
    if (!content) return;
    const CPDFDictionary& dictionary = stream.GetDictionary();

    D2D1_MATRIX_3X2_F saved{};
    target.GetTransform(&saved);
    if (applyMatrix) {
        const D2D1_MATRIX_3X2_F transform = ToD2D(dictionary.GetMatrix() * FromD2D(saved));
        target.SetTransform(&transform);
    }
    const bool clipped = dictionary.HasKey("BBox");
    if (clipped) PushBoxClip(target, dictionary.GetBBox().Normalized());
    // The clip and the transform are taken back also when the content throws.
    struct Restore {
        ID2D1RenderTarget& target;
        D2D1_MATRIX_3X2_F transform;
        bool clipped;
        ~Restore() {
            if (clipped) target.PopAxisAlignedClip();
            target.SetTransform(&transform);
        }
    } restore{target, saved, clipped};
    CPDFDictionary* const own = dictionary.GetDictionary("Resources");
    RenderContentD2D(target, *content, own ? own : resources, options, state, &context);
}

}  // namespace PDF::Content
