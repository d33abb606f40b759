/*
 * Stands between drawing code and a real Direct2D target, so that a test can ask afterwards what
 * was painted and how. A recorded drawing call first goes through Record, which appends an entry
 * with the transform, geometry bounds and brush of that moment; the method then adds what only it
 * knows and forwards the call to the inner target. State such as the transform lives in the inner
 * target alone and is read back from there. Calls outside the recorded kinds, such as DrawLine or
 * Clear, are forwarded without an entry. Tests read the entries through the query methods, in the
 * order of the calls.
 */
#pragma once

#include <d2d1.h>

#include <string>
#include <vector>

#include "platform/Com.h"

namespace Testing {

/// A render target that passes every call on to a real one and records those that paint or change the clip: what
/// was painted with which geometry, brush and opacity, and each layer and clip pushed and popped. It lets tests see
/// what a Direct2D that ignores layers and stroke styles leaves out of its pixels.
class RecordingRenderTarget final : public ID2D1RenderTarget {
public:
    // PushLayer and PopLayer, like PushClip and PopClip, are matched by their order alone: a pop
    // entry holds no link to its push.
    enum class Kind {
        FillGeometry,
        DrawGeometry,
        FillRectangle,
        DrawBitmap,
        GlyphRun,
        PushLayer,
        PopLayer,
        PushClip,
        PopClip
    };

    // Which fields mean something depends on the kind. A field that its call does not supply keeps
    // the default given here, so a glyph run or a pop has zero bounds, and a rectangle has no
    // geometry.
    struct Call {
        Kind kind;
        /// The geometry or rectangle in the coordinates it was given in.
        D2D1_RECT_F bounds{};
        // Set for drawn and filled geometries, and for a pushed layer to its geometric mask; null
        // for the other kinds and for a layer without a mask.
        Win::ComPtr<ID2D1Geometry> geometry;
        /// Of a solid brush; the opacity of the brush, or of the bitmap.
        D2D1_COLOR_F color{};
        // For a pushed layer this is the opacity of the layer's parameters. It stays 1 where the
        // call has neither a brush nor an opacity of its own.
        float opacity = 1;
        // Set by DrawGeometry only, as passed in, before the transform scales it.
        float strokeWidth = 0;
        // The dash and gap lengths of the stroke style, in multiples of the stroke width: {2, 1}
        // at width 3 means dashes of 6 and gaps of 3. Empty when there is no style or it lists no
        // dashes.
        std::vector<float> dashes;
        // True when FillGeometry got a second brush for its opacity, or when a pushed layer has an
        // opacity brush. The brush itself is not kept.
        bool hasOpacityBrush = false;
        // The transform in force at the call. The bounds are not multiplied by it: a rectangle
        // from 10 to 20 under a scale of 2 keeps 10 and 20 here, and the test must apply the
        // matrix to find its place on the target.
        D2D1_MATRIX_3X2_F transform{};
        /// Of the bitmap drawn.
        D2D1_SIZE_U pixels{};
        /// Of a gradient brush.
        std::vector<D2D1_GRADIENT_STOP> stops;
    };

    // Keeps a plain pointer and takes no reference, so the inner target must outlive this object.
    explicit RecordingRenderTarget(ID2D1RenderTarget& inner) : m_inner(&inner) {}

    // The vector grows with each recorded call, so references and iterators into it should not be
    // kept while drawing goes on.
    const std::vector<Call>& GetCalls() const { return m_calls; }
    /// Pushes less pops of layers and clips so far.
    int GetOpenLayers() const {
        // Layers and clips share one counter: PushLayer, PushClip, PopClip leaves 1. After
        // balanced drawing it is 0, and more pops than pushes make it negative. Since only totals
        // are compared, a layer closed by a clip's pop would still come out as 0.
        int open = 0;
        for (const Call& call : m_calls) {
            if (call.kind == Kind::PushLayer || call.kind == Kind::PushClip) ++open;
            if (call.kind == Kind::PopLayer || call.kind == Kind::PopClip) --open;
        }
        return open;
    }
    // The comparison adds 1 for a match and 0 otherwise.
    size_t Count(Kind kind) const {
        size_t count = 0;
        for (const Call& call : m_calls)
            count += call.kind == kind;
        return count;
    }
    // Finds the entry of this kind at a position counted from zero among entries of the same kind,
    // or returns null when there are too few. The pointer is good only until the next recorded
    // call, which may move the entries.
    const Call* Find(Kind kind, size_t index = 0) const {
        for (const Call& call : m_calls) {
            // The index is lowered only on a match, because && skips its right side otherwise.
            // With index 1 and the calls FillGeometry, PushLayer, FillGeometry, the first fill
            // lowers it to 0, the layer leaves it alone and the second fill is returned.
            if (call.kind == kind && index-- == 0) return &call;
        }
        return nullptr;
    }

    // IUnknown: the object lives on the test's stack.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // Answers only for the base interfaces implemented here. A request for a newer render
        // target interface fails rather than reaching the inner target, which would let drawing
        // bypass the record.
        if (id == __uuidof(IUnknown) || id == __uuidof(ID2D1Resource) || id == __uuidof(ID2D1RenderTarget)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants, so no Release ever deletes the object. Whoever holds a pointer to
    // it must be done before the object goes out of scope.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // The factory, like the brushes, bitmaps and layers created below, comes from the inner
    // target. The drawing calls can therefore hand these resources on unchanged.
    void STDMETHODCALLTYPE GetFactory(ID2D1Factory** factory) const override { m_inner->GetFactory(factory); }

    HRESULT STDMETHODCALLTYPE CreateBitmap(D2D1_SIZE_U size, const void* data, UINT32 pitch,
                                           const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) override {
        return m_inner->CreateBitmap(size, data, pitch, properties, bitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromWicBitmap(IWICBitmapSource* source,
                                                        const D2D1_BITMAP_PROPERTIES* properties,
                                                        ID2D1Bitmap** bitmap) override {
        return m_inner->CreateBitmapFromWicBitmap(source, properties, bitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateSharedBitmap(REFIID id, void* data, const D2D1_BITMAP_PROPERTIES* properties,
                                                 ID2D1Bitmap** bitmap) override {
        return m_inner->CreateSharedBitmap(id, data, properties, bitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapBrush(ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* properties,
                                                const D2D1_BRUSH_PROPERTIES* brushProperties,
                                                ID2D1BitmapBrush** brush) override {
        return m_inner->CreateBitmapBrush(bitmap, properties, brushProperties, brush);
    }
    HRESULT STDMETHODCALLTYPE CreateSolidColorBrush(const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
                                                    ID2D1SolidColorBrush** brush) override {
        return m_inner->CreateSolidColorBrush(color, properties, brush);
    }
    HRESULT STDMETHODCALLTYPE CreateGradientStopCollection(const D2D1_GRADIENT_STOP* stops, UINT count,
                                                           D2D1_GAMMA gamma, D2D1_EXTEND_MODE extend,
                                                           ID2D1GradientStopCollection** collection) override {
        return m_inner->CreateGradientStopCollection(stops, count, gamma, extend, collection);
    }
    HRESULT STDMETHODCALLTYPE CreateLinearGradientBrush(const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* properties,
                                                        const D2D1_BRUSH_PROPERTIES* brushProperties,
                                                        ID2D1GradientStopCollection* stops,
                                                        ID2D1LinearGradientBrush** brush) override {
        return m_inner->CreateLinearGradientBrush(properties, brushProperties, stops, brush);
    }
    HRESULT STDMETHODCALLTYPE CreateRadialGradientBrush(const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* properties,
                                                        const D2D1_BRUSH_PROPERTIES* brushProperties,
                                                        ID2D1GradientStopCollection* stops,
                                                        ID2D1RadialGradientBrush** brush) override {
        return m_inner->CreateRadialGradientBrush(properties, brushProperties, stops, brush);
    }
    // The new target is the inner one's own and is not wrapped, so what is drawn into it leaves no
    // entries here. Only a later DrawBitmap of its content on this target would.
    HRESULT STDMETHODCALLTYPE CreateCompatibleRenderTarget(const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixelSize,
                                                           const D2D1_PIXEL_FORMAT* format,
                                                           D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                           ID2D1BitmapRenderTarget** target) override {
        return m_inner->CreateCompatibleRenderTarget(size, pixelSize, format, options, target);
    }
    HRESULT STDMETHODCALLTYPE CreateLayer(const D2D1_SIZE_F* size, ID2D1Layer** layer) override {
        return m_inner->CreateLayer(size, layer);
    }
    HRESULT STDMETHODCALLTYPE CreateMesh(ID2D1Mesh** mesh) override { return m_inner->CreateMesh(mesh); }

    void STDMETHODCALLTYPE DrawLine(D2D1_POINT_2F from, D2D1_POINT_2F to, ID2D1Brush* brush, FLOAT width,
                                    ID2D1StrokeStyle* style) override {
        m_inner->DrawLine(from, to, brush, width, style);
    }
    void STDMETHODCALLTYPE DrawRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush, FLOAT width,
                                         ID2D1StrokeStyle* style) override {
        m_inner->DrawRectangle(rect, brush, width, style);
    }
    void STDMETHODCALLTYPE FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) override {
        // The rectangle is read before the call is forwarded, so it must not be null. Record gets
        // no geometry and leaves the bounds for this line to fill.
        Record(Kind::FillRectangle, nullptr, brush).bounds = *rect;
        m_inner->FillRectangle(rect, brush);
    }
    void STDMETHODCALLTYPE DrawRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush, FLOAT width,
                                                ID2D1StrokeStyle* style) override {
        m_inner->DrawRoundedRectangle(rect, brush, width, style);
    }
    void STDMETHODCALLTYPE FillRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush) override {
        m_inner->FillRoundedRectangle(rect, brush);
    }
    void STDMETHODCALLTYPE DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT width,
                                       ID2D1StrokeStyle* style) override {
        m_inner->DrawEllipse(ellipse, brush, width, style);
    }
    void STDMETHODCALLTYPE FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) override {
        m_inner->FillEllipse(ellipse, brush);
    }
    void STDMETHODCALLTYPE DrawGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, FLOAT width,
                                        ID2D1StrokeStyle* style) override {
        // The reference points into the vector and holds only until the next Record, so the entry
        // must be completed before anything else is recorded.
        Call& call = Record(Kind::DrawGeometry, geometry, brush);
        call.strokeWidth = width;
        // A null style is a plain solid stroke. The array is sized from the count first, because
        // GetDashes writes into memory that the caller provides.
        if (style && style->GetDashesCount() > 0) {
            call.dashes.resize(style->GetDashesCount());
            style->GetDashes(call.dashes.data(), static_cast<UINT32>(call.dashes.size()));
        }
        m_inner->DrawGeometry(geometry, brush, width, style);
    }
    void STDMETHODCALLTYPE FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacity) override {
        // The main brush supplies the entry's color, opacity and stops; of the second brush only
        // its presence is noted.
        Record(Kind::FillGeometry, geometry, brush).hasOpacityBrush = opacity != nullptr;
        m_inner->FillGeometry(geometry, brush, opacity);
    }
    void STDMETHODCALLTYPE FillMesh(ID2D1Mesh* mesh, ID2D1Brush* brush) override { m_inner->FillMesh(mesh, brush); }
    void STDMETHODCALLTYPE FillOpacityMask(ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content,
                                           const D2D1_RECT_F* to, const D2D1_RECT_F* from) override {
        m_inner->FillOpacityMask(mask, brush, content, to, from);
    }
    void STDMETHODCALLTYPE DrawBitmap(ID2D1Bitmap* bitmap, const D2D1_RECT_F* to, FLOAT opacity,
                                      D2D1_BITMAP_INTERPOLATION_MODE mode, const D2D1_RECT_F* from) override {
        // There is no brush to read, so the opacity comes from the argument instead.
        Call& call = Record(Kind::DrawBitmap, nullptr, nullptr);
        // A null target rectangle is allowed and leaves zero bounds. The size of the bitmap is
        // still found in the pixels field.
        if (to) call.bounds = *to;
        call.opacity = opacity;
        if (bitmap) call.pixels = bitmap->GetPixelSize();
        m_inner->DrawBitmap(bitmap, to, opacity, mode, from);
    }
    // Text is laid out and drawn inside the inner target, so the glyph runs this produces do not
    // come back through DrawGlyphRun below and are not recorded. The same holds for
    // DrawTextLayout.
    void STDMETHODCALLTYPE DrawText(const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* rect,
                                    ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options,
                                    DWRITE_MEASURING_MODE mode) override {
        m_inner->DrawText(text, length, format, rect, brush, options, mode);
    }
    void STDMETHODCALLTYPE DrawTextLayout(D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
                                          D2D1_DRAW_TEXT_OPTIONS options) override {
        m_inner->DrawTextLayout(origin, layout, brush, options);
    }
    void STDMETHODCALLTYPE DrawGlyphRun(D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
                                        DWRITE_MEASURING_MODE mode) override {
        // Only the brush and the transform are kept. The origin, the font and the glyphs are
        // passed on but do not appear in the entry, so the bounds stay zero.
        Record(Kind::GlyphRun, nullptr, brush);
        m_inner->DrawGlyphRun(origin, run, brush, mode);
    }
    // Leaves no entry of its own: the new matrix shows in the transform of the entries that
    // follow.
    void STDMETHODCALLTYPE SetTransform(const D2D1_MATRIX_3X2_F* transform) override {
        m_inner->SetTransform(transform);
    }
    void STDMETHODCALLTYPE GetTransform(D2D1_MATRIX_3X2_F* transform) const override {
        m_inner->GetTransform(transform);
    }
    void STDMETHODCALLTYPE SetAntialiasMode(D2D1_ANTIALIAS_MODE mode) override { m_inner->SetAntialiasMode(mode); }
    D2D1_ANTIALIAS_MODE STDMETHODCALLTYPE GetAntialiasMode() const override { return m_inner->GetAntialiasMode(); }
    void STDMETHODCALLTYPE SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE mode) override {
        m_inner->SetTextAntialiasMode(mode);
    }
    D2D1_TEXT_ANTIALIAS_MODE STDMETHODCALLTYPE GetTextAntialiasMode() const override {
        return m_inner->GetTextAntialiasMode();
    }
    void STDMETHODCALLTYPE SetTextRenderingParams(IDWriteRenderingParams* params) override {
        m_inner->SetTextRenderingParams(params);
    }
    void STDMETHODCALLTYPE GetTextRenderingParams(IDWriteRenderingParams** params) const override {
        m_inner->GetTextRenderingParams(params);
    }
    void STDMETHODCALLTYPE SetTags(D2D1_TAG tag1, D2D1_TAG tag2) override { m_inner->SetTags(tag1, tag2); }
    void STDMETHODCALLTYPE GetTags(D2D1_TAG* tag1, D2D1_TAG* tag2) const override { m_inner->GetTags(tag1, tag2); }
    void STDMETHODCALLTYPE PushLayer(const D2D1_LAYER_PARAMETERS* parameters, ID2D1Layer* layer) override {
        // The mask is passed as the geometry, so the bounds are those of the mask. The layer's
        // content bounds are not recorded. The parameters are read here and must not be null.
        Call& call = Record(Kind::PushLayer, parameters->geometricMask, nullptr);
        call.opacity = parameters->opacity;
        call.hasOpacityBrush = parameters->opacityBrush != nullptr;
        m_inner->PushLayer(parameters, layer);
    }
    void STDMETHODCALLTYPE PopLayer() override {
        Record(Kind::PopLayer, nullptr, nullptr);
        m_inner->PopLayer();
    }
    HRESULT STDMETHODCALLTYPE Flush(D2D1_TAG* tag1, D2D1_TAG* tag2) override { return m_inner->Flush(tag1, tag2); }
    void STDMETHODCALLTYPE SaveDrawingState(ID2D1DrawingStateBlock* block) const override {
        m_inner->SaveDrawingState(block);
    }
    // This can change the transform without a call to SetTransform, which is why Record asks the
    // inner target for it rather than remembering the last one set.
    void STDMETHODCALLTYPE RestoreDrawingState(ID2D1DrawingStateBlock* block) override {
        m_inner->RestoreDrawingState(block);
    }
    void STDMETHODCALLTYPE PushAxisAlignedClip(const D2D1_RECT_F* rect, D2D1_ANTIALIAS_MODE mode) override {
        // The bounds are in the coordinates of the transform recorded beside them.
        Record(Kind::PushClip, nullptr, nullptr).bounds = *rect;
        m_inner->PushAxisAlignedClip(rect, mode);
    }
    void STDMETHODCALLTYPE PopAxisAlignedClip() override {
        Record(Kind::PopClip, nullptr, nullptr);
        m_inner->PopAxisAlignedClip();
    }
    void STDMETHODCALLTYPE Clear(const D2D1_COLOR_F* color) override { m_inner->Clear(color); }
    // Starting a new drawing does not empty the record. A test that draws twice with one recorder
    // finds the entries of both passes in a row.
    void STDMETHODCALLTYPE BeginDraw() override { m_inner->BeginDraw(); }
    HRESULT STDMETHODCALLTYPE EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) override { return m_inner->EndDraw(tag1, tag2); }
    // This Direct2D returns structures through a pointer.
    using ID2D1RenderTarget::GetPixelFormat;
    using ID2D1RenderTarget::GetPixelSize;
    using ID2D1RenderTarget::GetSize;
    // Fills the caller's structure from the inner target's by-value form and returns the same
    // pointer, as the two size getters below do.
    D2D1_PIXEL_FORMAT* STDMETHODCALLTYPE GetPixelFormat(D2D1_PIXEL_FORMAT* format) const override {
        *format = m_inner->GetPixelFormat();
        return format;
    }
    void STDMETHODCALLTYPE SetDpi(FLOAT x, FLOAT y) override { m_inner->SetDpi(x, y); }
    void STDMETHODCALLTYPE GetDpi(FLOAT* x, FLOAT* y) const override { m_inner->GetDpi(x, y); }
    D2D1_SIZE_F* STDMETHODCALLTYPE GetSize(D2D1_SIZE_F* size) const override {
        *size = m_inner->GetSize();
        return size;
    }
    D2D1_SIZE_U* STDMETHODCALLTYPE GetPixelSize(D2D1_SIZE_U* size) const override {
        *size = m_inner->GetPixelSize();
        return size;
    }
    UINT32 STDMETHODCALLTYPE GetMaximumBitmapSize() const override { return m_inner->GetMaximumBitmapSize(); }
    BOOL STDMETHODCALLTYPE IsSupported(const D2D1_RENDER_TARGET_PROPERTIES* properties) const override {
        return m_inner->IsSupported(properties);
    }

private:
    // Uses QueryInterface as the type test: a brush is tried as linear, then as radial. Any other
    // brush, solid or bitmap, leaves the collection null and gives an empty list.
    static std::vector<D2D1_GRADIENT_STOP> GetStops(ID2D1Brush& brush) {
        Win::ComPtr<ID2D1GradientStopCollection> collection;
        Win::ComPtr<ID2D1LinearGradientBrush> linear;
        Win::ComPtr<ID2D1RadialGradientBrush> radial;
        if (SUCCEEDED(brush.QueryInterface(__uuidof(ID2D1LinearGradientBrush), linear.PutVoid()))) {
            linear->GetGradientStopCollection(collection.Put());
        } else if (SUCCEEDED(brush.QueryInterface(__uuidof(ID2D1RadialGradientBrush), radial.PutVoid()))) {
            radial->GetGradientStopCollection(collection.Put());
        }
        if (!collection) return {};
        // Direct2D copies the stops into the caller's array, so the vector must have its full size
        // before the copy.
        std::vector<D2D1_GRADIENT_STOP> stops(collection->GetGradientStopCount());
        collection->GetGradientStops(stops.data(), static_cast<UINT32>(stops.size()));
        return stops;
    }

    // Appends an entry and fills in what the recorded kinds have in common. It runs before the
    // call is forwarded, so the entry shows the state in which the call was made. Geometry and
    // brush may be null. The returned reference is valid only until the next Record, since
    // appending may move the entries.
    Call& Record(Kind kind, ID2D1Geometry* geometry, ID2D1Brush* brush) {
        Call& call = m_calls.emplace_back();
        call.kind = kind;
        m_inner->GetTransform(&call.transform);
        if (geometry) {
            call.geometry = Win::ComPtr<ID2D1Geometry>(geometry);
            // Without a matrix the bounds are in the geometry's own coordinates. They are those of
            // the outline itself, so a stroke reaches beyond them by half its width.
            geometry->GetBounds(nullptr, &call.bounds);
        }
        if (brush) {
            // The opacity and the color's alpha are kept apart: a color with alpha 0.5 in a brush
            // of opacity 0.5 is recorded as those two values, although it paints at 0.25.
            call.opacity = brush->GetOpacity();
            Win::ComPtr<ID2D1SolidColorBrush> solid;
            // For a brush that is not solid the color stays all zero, so a test should look at the
            // stops instead.
            if (SUCCEEDED(brush->QueryInterface(__uuidof(ID2D1SolidColorBrush), solid.PutVoid())))
                call.color = solid->GetColor();
            call.stops = GetStops(*brush);
        }
        return call;
    }

    // Not owned; see the constructor.
    ID2D1RenderTarget* m_inner;
    std::vector<Call> m_calls;
};

}  // namespace Testing
