#include "render/RenderStream.h"

#include "objects/StreamObject.h"
#include "pages/StreamDrawable.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"

namespace PDF::Content {
namespace {

/// The operators that paint nothing but solid fills and strokes and change no clip, between which fills and strokes
/// may wait to be painted together. Q may take back a clip, and n may set one: the renderer then paints what waits
/// first.
constexpr OpTypeSet kBatchedPaintOperators = {
    OpType::c, OpType::cm, OpType::CS, OpType::cs,  OpType::d,   OpType::F,  OpType::f,  OpType::f_a, OpType::G,
    OpType::g, OpType::h,  OpType::i,  OpType::j,   OpType::J,   OpType::K,  OpType::k,  OpType::l,   OpType::m,
    OpType::M, OpType::n,  OpType::q,  OpType::Q,   OpType::re,  OpType::RG, OpType::rg, OpType::ri,  OpType::s,
    OpType::S, OpType::SC, OpType::sc, OpType::SCN, OpType::scn, OpType::v,  OpType::w,  OpType::y};

}  // namespace

NamedResources::NamedResources(const CPDFDictionary* resources) {
    if (!resources) return;
    extGStates = resources->GetDictionary("ExtGState");
    colorSpaces = resources->GetDictionary("ColorSpace");
    patterns = resources->GetDictionary("Pattern");
    shadings = resources->GetDictionary("Shading");
    xobjects = resources->GetDictionary("XObject");
    fonts = resources->GetDictionary("Font");
    properties = resources->GetDictionary("Properties");
}

bool TakeRenderBudget(RenderContext& context, const Page& content) {
    const uint64_t cost = std::max<uint64_t>(1, const_cast<Page&>(content).GetOperatorList().size());
    if (cost > context.operatorsLeft) {
        context.operatorsLeft = 0;
        return false;
    }
    context.operatorsLeft -= cost;
    return true;
}

void RenderContent(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary* resources, RenderOption options,
                   const EMFGraphicsState* state, RenderContext* context) {
    RenderContext own;
    RenderContext& shared = context ? *context : own;
    if (!TakeRenderBudget(shared, content)) return;
    const uint64_t clipChanges = shared.clipChanges;
    {
        EMFGraphics renderer(&graphics, resources, options, state, &shared);
        renderer.BatchPaint();
        try {
            for (const IOperator& op : content.GetOperatorList()) {
                if (!kBatchedPaintOperators.Contains(op.GetType())) renderer.FlushPaint();
                op.Play(renderer);
            }
        } catch (...) {
            // The fills and strokes that wait came before the operator that failed, and are painted as they would have
            // been alone.
            renderer.FlushPaint();
            throw;
        }
        renderer.FlushPaint();
    }
    // What the content learnt of its clips holds for none that comes after it: the caller may restore the
    // graphics, or draw on another one made where this one was.
    if (shared.clipChanges != clipChanges) {
        ++shared.clipChanges;
        shared.clipReach.reset();
    }
}

namespace {

/// Clips to the form's box, unless the box holds all that the clip reaches, as a form's box of the largest numbers
/// does: GDI+ makes pixels of each part of the clip again for every fill.
void IntersectBox(Gdiplus::Graphics& graphics, const Rect& box, const std::optional<RenderContext::ClipReach>& before,
                  RenderContext& context) {
    Gdiplus::GraphicsPath path;
    path.AddRectangle(Win::ToGdiPlus(box));
    const std::optional<DeviceBox> onDevice = GetDeviceBox(graphics, path);
    const std::optional<Rect> held = before ? std::optional<Rect>(before->box) : std::nullopt;
    if (HoldsClip(onDevice, held)) return;
    graphics.IntersectClip(Win::ToGdiPlus(box));
    ++context.clipChanges;
    const std::optional<Rect> reach = NarrowReach(held, onDevice);
    context.clipReach.reset();
    if (reach) context.clipReach = RenderContext::ClipReach{&graphics, context.clipChanges, *reach};
}

}  // namespace

void RenderStream(Gdiplus::Graphics& graphics, CPDFStream& stream, CPDFDictionary* resources,
                  const EMFGraphicsState* state, RenderOption options, RenderContext& context, bool applyMatrix) {
    const NestingGuard nesting(context.nesting, &stream, RenderContext::kNestingDepth);
    if (!nesting) return;
    StreamDrawable& drawable = StreamDrawable::Of(stream);
    drawable.LoadContent();
    Page& content = *drawable.GetContent();
    const CPDFDictionary& dictionary = stream.GetDictionary();

    const uint64_t clipChanges = context.clipChanges;
    std::optional<RenderContext::ClipReach> reach = context.clipReach;
    if (reach && (reach->target != &graphics || reach->at != clipChanges)) reach.reset();
    {
        const Win::SavedGraphicsState saved(graphics);
        if (applyMatrix) {
            const Gdiplus::Matrix matrix = Win::ToGdiPlus(dictionary.GetMatrix());
            graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
        }
        if (dictionary.HasKey("BBox")) IntersectBox(graphics, dictionary.GetBBox().Normalized(), reach, context);
        CPDFDictionary* const own = dictionary.GetDictionary("Resources");
        RenderContent(graphics, content, own ? own : resources, options, state, &context);
    }
    // Restoring the state takes back the clips that the form set, and what held the clip holds it again.
    if (context.clipChanges != clipChanges) {
        ++context.clipChanges;
        context.clipReach.reset();
        if (reach) context.clipReach = RenderContext::ClipReach{&graphics, context.clipChanges, reach->box};
    }
}

}  // namespace PDF::Content
