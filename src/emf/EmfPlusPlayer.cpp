/*
 * Plays the EMF+ records of a metafile and makes the PDF objects that their drawing needs.
 * EmfPlusPlayer starts GDI+ and sets up Content::EMFPlus::Player, which calls back into
 * DrawableResources for patterns, images, forms, faces and clip areas. The calls for patterns,
 * images and forms create or find a document object and return its name in the resources of the
 * current page, form or cell; an empty name or no value means that none could be made. A tiling
 * cell gets resources of its own but shares images with the other cells of its parent.
 */
#include "emf/EmfPlusPlayer.h"

#include "base/Limits.h"
#include "base/ScopeExit.h"
#include "content/ContentStream.h"
#include "content/OpContentStream.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/ReusableImages.h"
#include "emf/EmfConverter.h"
#include "emf/EmfPlusFaces.h"
#include "emf/GlyphMap.h"
#include "emf/MetafileImport.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "objects/filters/PngCheck.h"
#include "pages/Drawable.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "render/bitmap/BitmapData.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

namespace PDF::Emf {
namespace {

using Content::Paint;
using DOM::Tools::CBitmapData;

// Type numbers that the PDF format defines. Each belongs to its own dictionary key, so equal
// values, such as those for an axial shading and an exponential function, are unrelated.
constexpr int kTilingPattern = 1;
constexpr int kColouredPattern = 1;
constexpr int kConstantSpacing = 1;
constexpr int kShadingPattern = 2;
constexpr int kAxialShading = 2;
constexpr int kExponentialFunction = 2;
constexpr int kStitchingFunction = 3;
using Content::EMFPlus::RectF;
using Content::EMFPlus::RegionNode;

// Narrows `region` to the inside of the path, so a region that starts out infinite becomes the
// path's area.
void Intersect(Gdiplus::Region& region, const Content::EMFPlus::PathData& path) {
    // GDI+ takes one count for both arrays, so the shorter one sets it and surplus points or types
    // are dropped.
    const size_t count = std::min(path.points.size(), path.types.size());
    std::vector<Gdiplus::PointF> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.push_back({path.points[i].first, path.points[i].second});
    const Gdiplus::GraphicsPath figures(points.data(), path.types.data(), static_cast<INT>(count),
                                        path.fill ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate);
    region.Intersect(&figures);
}

// Blends between two colours over the domain 0 to 1. With the exponent N at 1 the blend is linear:
// from 0 to 1 in a component, an input of 0.25 gives 0.25.
CPDFDictionary* Exponential(CPDFDocument& document, const Content::EMFPlus::Rgb& from,
                            const Content::EMFPlus::Rgb& to) {
    auto* function = document.New<CPDFDictionary>();
    function->SetNumber("FunctionType", kExponentialFunction);
    function->SetNumbers("Domain", {0, 1});
    function->SetNumbers("C0", from);
    function->SetNumbers("C1", to);
    function->SetNumber("N", 1);
    return function;
}

/// One exponential function for a ramp of one piece, else a stitching function of them.
CPDFDictionary* Function(CPDFDocument& document, const Content::EMFPlus::GradientRamp& ramp) {
    if (ramp.pieces.size() == 1) return Exponential(document, ramp.pieces[0][0], ramp.pieces[0][1]);
    auto* function = document.New<CPDFDictionary>();
    function->SetNumber("FunctionType", kStitchingFunction);
    function->SetNumbers("Domain", {0, 1});
    // Bounds holds the inner limits between pieces, one fewer than there are functions. With two
    // pieces and a bound of 0.5, an input of 0.75 falls in the second piece, and Encode maps it to
    // 0.5, halfway through that blend.
    function->SetNumbers("Bounds", ramp.bounds);
    CPDFArray* encode = function->SetNewArray("Encode");
    CPDFArray* functions = function->SetNewArray("Functions");
    for (const auto& piece : ramp.pieces) {
        // Each piece is given the full range 0 to 1, whatever share of the ramp it covers; Encode
        // needs one such pair for each function, in the same order.
        encode->AddNumber(0);
        encode->AddNumber(1);
        functions->Add(Exponential(document, piece[0], piece[1]));
    }
    return function;
}

/// Sets `region` to the node's area, in the coordinates of the node's parent.
void Build(const RegionNode* node, Gdiplus::Region& region) {
    // Starting from the infinite region lets the leaf cases simply intersect with their shape. It
    // is also the result for a null node, which therefore limits nothing.
    region.MakeInfinite();
    if (!node) return;
    switch (node->kind) {
        case RegionNode::Kind::Empty: region.MakeEmpty(); break;
        case RegionNode::Kind::Infinite: break;
        case RegionNode::Kind::Rect:
            region.Intersect(Gdiplus::RectF(node->rect.x, node->rect.y, node->rect.width, node->rect.height));
            break;
        case RegionNode::Kind::Path:
            if (node->path) Intersect(region, *node->path);
            break;
        default: {
            // The operands are built first, each with its own transform already applied, and then
            // combined in the coordinates of this node.
            Build(node->first.get(), region);
            Gdiplus::Region second;
            Build(node->second.get(), second);
            // The order of the operands matters for the last two. With a first area from 0 to 10
            // and a second from 5 to 15, Exclude leaves 0 to 5, and Complement leaves 10 to 15,
            // the part of the second outside the first.
            switch (node->kind) {
                case RegionNode::Kind::And: region.Intersect(&second); break;
                case RegionNode::Kind::Or: region.Union(&second); break;
                case RegionNode::Kind::Xor: region.Xor(&second); break;
                case RegionNode::Kind::Exclude: region.Exclude(&second); break;
                default: region.Complement(&second); break;
            }
            break;
        }
    }
    // Applied after the children are combined, so a transform of this node moves the whole result
    // and nested transforms act from the inside out.
    Gdiplus::Matrix transform = Win::ToGdiPlus(node->transform);
    region.Transform(&transform);
}

/// The rectangles of the scans of the node's area after `transform`.
std::vector<RectF> AreaOf(const RegionNode& node, const Matrix& transform) {
    // The transform goes on after the one of the node itself, which Build has applied. The scans
    // are then read under the identity, so the rectangles are in the target coordinates of
    // `transform`.
    Gdiplus::Region region;
    Build(&node, region);
    Gdiplus::Matrix extra = Win::ToGdiPlus(transform);
    region.Transform(&extra);
    const Gdiplus::Matrix identity;
    const UINT count = region.GetRegionScansCount(&identity);
    std::vector<Gdiplus::RectF> scans(count);
    INT written = static_cast<INT>(count);
    // An empty region has no scans and gives an empty list, as does a failure of GDI+, so the
    // caller cannot tell the two apart.
    if (count == 0 || region.GetRegionScans(&identity, scans.data(), &written) != Gdiplus::Ok) return {};
    std::vector<RectF> rectangles;
    for (INT i = 0; i < written && i < static_cast<INT>(count); ++i)
        rectangles.push_back({scans[i].X, scans[i].Y, scans[i].Width, scans[i].Height});
    return rectangles;
}

/// Puts the player's resources in those of the page or form, under names that nothing else there uses.
class DrawableResources final : public Content::EMFPlus::IPlayerResources {
public:
    /// Images made in the cells of tiling patterns, by their pixels: a texture placed anew under another transform
    /// tiles the image made for its first place.
    using CellImages = std::map<CBitmapData::Digest, CPDFImage*>;

    // With `cellImages` null, MakeImage relies on the document's reusable images alone; a cell
    // passes the map of its parent.
    explicit DrawableResources(IPDFDrawable& drawable, CellImages* cellImages = nullptr)
        : m_drawable(drawable), m_sharedImages(cellImages) {}

    // Fill and stroke opacity are separate entries, `ca` and `CA`, so a state made for one leaves
    // the other as it is. Each call makes a new state.
    std::string OpacityState(Paint paint, double opacity) override {
        auto* state = m_drawable.GetDocument()->New<CPDFDictionary>();
        state->SetName("Type", "ExtGState");
        state->SetNumber(paint == Paint::Fill ? "ca" : "CA", opacity);
        return m_drawable.MakeResourceName(state, ResourceCategory::ExtGState);
    }

    // `draw` is called before this returns, with resources that live no longer than the call, so
    // it must not keep a reference to them.
    std::string MakeTilingPattern(const Content::EMFPlus::TilingPattern& pattern, const CellDrawing& draw) override {
        auto* stream = m_drawable.GetDocument()->New<CPDFStream>();
        CPDFDictionary& entries = stream->GetDictionary();
        entries.SetName("Type", "Pattern");
        entries.SetNumber("PatternType", kTilingPattern);
        entries.SetNumber("PaintType", kColouredPattern);
        entries.SetNumber("TilingType", kConstantSpacing);
        // The steps equal the size of the box, so the cells meet without gaps or overlap.
        entries.SetNumber("XStep", pattern.xStep);
        entries.SetNumber("YStep", pattern.yStep);
        entries.SetRect("BBox", {0, 0, pattern.xStep, pattern.yStep});
        entries.SetMatrix(pattern.matrix);
        StreamDrawable& cell = StreamDrawable::Of(*stream);
        // A tiling pattern must have resources, even when its cell needs none.
        cell.GetResources(true);
        Content::Page& content = cell.GetLoadedContent();
        // The names used in the cell must come from the cell's own resources, hence a second
        // object over it. The image map belongs to this object and so lasts from one cell to the
        // next.
        DrawableResources cellResources(cell, &m_cellImages);
        draw(content.GetContentStream(), cellResources);
        content.MarkEdited();
        return m_drawable.MakeResourceName(stream, ResourceCategory::Pattern);
    }

    // An axial shading alone does not repeat; extending it merely continues its end colours. The
    // blend is therefore drawn into the cell of a tiling pattern, which repeats it, with a
    // mirrored second half when asked.
    std::string MakeGradientPattern(const Content::EMFPlus::GradientPattern& pattern) override {
        CPDFDocument& document = *m_drawable.GetDocument();
        const double w = pattern.width, h = pattern.height;
        auto* shading = document.New<CPDFDictionary>();
        shading->SetNumber("ShadingType", kAxialShading);
        shading->SetName("ColorSpace", "DeviceRGB");
        shading->SetKey("Function", Function(document, pattern.ramp));
        // The axis runs along x from 0 to the width, so the colour is constant along y. Any slant
        // of the gradient has to come from the pattern's matrix.
        shading->SetNumbers("Coords", {0, 0, w, 0});
        CPDFArray* extend = shading->SetNewArray("Extend");
        extend->AddBoolean(true);
        extend->AddBoolean(true);
        shading->SetNumbers("BBox", {0, 0, w, h});
        shading->SetBoolean("AntiAlias", true);

        // A mirrored cell holds the blend and its reflection, so it repeats after twice the width:
        // with a width of 10, the bands cover 0 to 10 and 10 to 20.
        const double xStep = pattern.mirrored ? 2 * w : w;
        auto* cell = document.New<CPDFStream>();
        CPDFDictionary& entries = cell->GetDictionary();
        entries.SetName("Type", "Pattern");
        entries.SetNumber("PatternType", kTilingPattern);
        entries.SetNumber("PaintType", kColouredPattern);
        entries.SetNumber("TilingType", kConstantSpacing);
        entries.SetNumber("XStep", xStep);
        entries.SetNumber("YStep", h);
        entries.SetRect("BBox", {0, 0, xStep, h});
        entries.SetMatrix(pattern.matrix);
        StreamDrawable& drawable = StreamDrawable::Of(*cell);
        Content::OpContentStream& content = drawable.GetLoadedContent().GetContentStream();
        // Fills one band of the cell, starting at `left`, with the shading. Both bands refer to
        // the same shading object and differ only in the matrix of their shading pattern.
        const auto band = [&](const Matrix* mirror, double left) {
            auto* axial = document.New<CPDFDictionary>();
            axial->SetName("Type", "Pattern");
            axial->SetNumber("PatternType", kShadingPattern);
            axial->SetReference("Shading", shading);
            // The matrix of a pattern used inside a cell maps to the coordinates of that cell, so
            // the mirror is given in cell units and not in those of the page.
            if (mirror) axial->SetMatrix(*mirror);
            content.SetColorSpace("Pattern", Paint::Fill);
            content.SetColorN(drawable.MakeResourceName(axial, ResourceCategory::Pattern), {}, Paint::Fill);
            content.MoveTo(left, 0);
            content.LineTo(left + w, 0);
            content.LineTo(left + w, h);
            content.LineTo(left, h);
            content.LineTo(left, 0);
            content.Fill(Content::FillRule::NonZero);
        };
        band(nullptr, 0);
        // The mirror image of the blend on the band from w to 2w.
        const Matrix mirror{-1, 0, 0, 1, 2 * w, 0};
        // The matrix takes x to 2w - x. With a width of 10, the point 12 in the second band shows
        // the colour at 8, and at 10 both bands have the same colour, so no edge appears.
        if (pattern.mirrored) band(&mirror, w);
        drawable.GetLoadedContent().MarkEdited();
        return m_drawable.MakeResourceName(cell, ResourceCategory::Pattern);
    }

    std::vector<RectF> Rectangles(const RegionNode& node, const Matrix& transform) override {
        // Drawing records in a row mostly share their clip, which GDI+ then need not work out again.
        if (m_lastArea.node.get() == &node && m_lastArea.transform == transform) return m_lastArea.rectangles;
        // Only the latest result is kept. Taking a shared pointer from the node requires that the
        // node is already owned by one.
        m_lastArea = {node.shared_from_this(), transform, AreaOf(node, transform)};
        return m_lastArea.rectangles;
    }

    std::unique_ptr<Content::EMFPlus::ITextFace> MakeTextFace(const Content::EMFPlus::FontData& font) override {
        return Emf::MakeTextFace(m_drawable, font, m_faces);
    }

    // Looks for the same pixels first in the document's reusable images, then in those shared by
    // tiling cells, and makes an image only when both fail. A found image still gets a name in the
    // current resources, which may differ from where it was first used.
    std::string MakeImage(const Content::EMFPlus::ImageData& image) override {
        std::unique_ptr<Gdiplus::Bitmap> bitmap = Decode(image);
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return {};
        CBitmapData pixels = CBitmapData::LoadFromBitmap(*bitmap);
        if (!pixels.HasPixels()) return {};
        // An image of the same pixels made before serves again, when the document reuses images.
        CPDFDocument& document = *m_drawable.GetDocument();
        auto& reusable = document.GetState<ReusableImages>();
        if (CPDFImage* found = reusable.Find(pixels))
            return m_drawable.MakeResourceName(found, ResourceCategory::XObject);
        std::optional<CBitmapData::Digest> digest;
        if (m_sharedImages) {
            // The digest must be taken now, because the pixels are moved into the image below.
            digest = pixels.GetDigest();
            if (const auto shared = m_sharedImages->find(*digest); shared != m_sharedImages->end())
                return m_drawable.MakeResourceName(shared->second, ResourceCategory::XObject);
        }
        auto* made = document.New<CPDFImage>();
        if (!made->SetPixelSource(std::move(pixels))) return {};
        // Registered only once it has its pixels, so a failed image is not found by a later
        // search.
        reusable.Add(*made);
        if (digest) m_sharedImages->emplace(*digest, made);
        return m_drawable.MakeResourceName(made, ResourceCategory::XObject);
    }

    // Decodes the image just as MakeImage does, so the size is that of the pixels that would be
    // placed; a side of zero counts as a failure.
    std::optional<std::pair<uint32_t, uint32_t>> MeasureEncodedImage(
        const Content::EMFPlus::ImageData& image) override {
        const std::unique_ptr<Gdiplus::Bitmap> bitmap = Decode(image);
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
            return std::nullopt;
        return std::pair{static_cast<uint32_t>(bitmap->GetWidth()), static_cast<uint32_t>(bitmap->GetHeight())};
    }

    // Imports an embedded metafile into a form XObject of its own, and gives its frame both in the
    // pixels of its reference device and in the form's coordinates, so that the caller can map one
    // to the other.
    std::optional<MetafileForm> MakeMetafileForm(const Content::EMFPlus::ImageData& image) override {
        // The depth is bounded, so that a metafile cannot nest far enough to exhaust the stack.
        thread_local int nesting = 0;
        // The counter is common to all resource objects on the thread, so it counts nested
        // metafiles whichever object handles them.
        if (nesting >= limits::kMetafileDepth || image.metafile.empty()) return std::nullopt;
        // A Windows metafile is made into an enhanced one, which GDI fits to the whole reference device.
        // A placeable header sizes a Windows one; without a size, GDI takes it from the bounds of what the records
        // draw, which come out reversed for some.
        const auto size = static_cast<UINT>(image.metafile.size());
        // In this mapping mode the extents are in hundredths of a millimetre, so the placeable
        // sizes must already be in that unit.
        const METAFILEPICT picture{MM_ANISOTROPIC, image.placeableWidth, image.placeableHeight, nullptr};
        const bool sized = image.placeableWidth > 0 && image.placeableHeight > 0;
        const Win::UniqueMetafile metafile(
            image.enhanced ? SetEnhMetaFileBits(size, image.metafile.data())
                           : SetWinMetaFileBits(size, image.metafile.data(), nullptr, sized ? &picture : nullptr));
        if (!metafile) return std::nullopt;
        ENHMETAHEADER header{};
        if (GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header) == 0) return std::nullopt;
        const std::optional<PageMapping> mapping = MapMetafile(metafile.Get(), 0, 0);
        // The sizes in millimetres are divisors below, so a header without them cannot be used.
        if (!mapping || header.szlMillimeters.cx <= 0 || header.szlMillimeters.cy <= 0) return std::nullopt;
        // The frame, in hundredths of a millimetre, in reference-device pixels and then in the form's points.
        const double pixelsX = double(header.szlDevice.cx) / header.szlMillimeters.cx / 100;
        const double pixelsY = double(header.szlDevice.cy) / header.szlMillimeters.cy / 100;
        const Point topLeft = mapping->ToPage(header.rclFrame.left * pixelsX, header.rclFrame.top * pixelsY);
        const Point bottomRight = mapping->ToPage(header.rclFrame.right * pixelsX, header.rclFrame.bottom * pixelsY);
        MetafileForm form;
        // As GDI+ gives the frame of an enhanced metafile, in whole pixels of its reference device.
        const auto pixels = [](LONG value, double perUnit) { return static_cast<float>(std::lround(value * perUnit)); };
        form.pixels = {pixels(header.rclFrame.left, pixelsX), pixels(header.rclFrame.top, pixelsY),
                       pixels(header.rclFrame.right - header.rclFrame.left, pixelsX),
                       pixels(header.rclFrame.bottom - header.rclFrame.top, pixelsY)};
        // The y axis of the form points up, so the lower edge of the frame supplies y. If the top
        // maps to 300 and the bottom to 100, y is 100 and the height 200.
        form.frame = {static_cast<float>(topLeft.x), static_cast<float>(bottomRight.y),
                      static_cast<float>(bottomRight.x - topLeft.x), static_cast<float>(topLeft.y - bottomRight.y)};

        auto* stream = m_drawable.GetDocument()->New<CPDFStream>();
        CPDFDictionary& entries = stream->GetDictionary();
        entries.SetName("Type", "XObject");
        entries.SetName("Subtype", "Form");
        entries.SetRect(
            "BBox", {form.frame.x, form.frame.y, form.frame.x + form.frame.width, form.frame.y + form.frame.height});
        StreamDrawable& drawable = StreamDrawable::Of(*stream);
        // Raised only around the import and lowered by the guard on every way out, an exception
        // included, so that one failed metafile does not use up the depth for later ones.
        ++nesting;
        const ScopeExit leave([] { --nesting; });
        ImportMetafile(drawable, metafile.Get(), 0, 0, nullptr);
        drawable.GetLoadedContent().MarkEdited();
        form.name = m_drawable.MakeResourceName(stream, ResourceCategory::XObject);
        return form;
    }

private:
    /// The record's pixels, which the bitmap reads only while it lives, or the image that its file holds.
    static std::unique_ptr<Gdiplus::Bitmap> Decode(const Content::EMFPlus::ImageData& image) {
        if (image.compressed) {
            Win::ComPtr<::IStream> stream;
            if (image.pixels.empty() || DOM::Tools::IsDamagedPng(image.pixels) ||
                FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())))
                return nullptr;
            ULONG written = 0;
            if (FAILED(stream->Write(image.pixels.data(), static_cast<ULONG>(image.pixels.size()), &written)) ||
                written != image.pixels.size())
                return nullptr;
            // Writing left the position at the end; without going back to the start, GDI+ would
            // find no data to decode.
            stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
            // GDI+ reads from the stream while the bitmap lives and holds its own reference to it,
            // so the local pointer may be released on return.
            return std::make_unique<Gdiplus::Bitmap>(stream.Get());
        }
        // The bitmap writes nothing through its pointer to the pixels: they are only read here.
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(
            static_cast<INT>(image.width), static_cast<INT>(image.height), image.stride,
            static_cast<Gdiplus::PixelFormat>(image.pixelFormat), const_cast<BYTE*>(image.pixels.data()));
        if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
        if (image.pixelFormat & Content::EMFPlus::ImageData::kIndexed) {
            // ColorPalette already contains one entry, so the buffer has room for one more than
            // needed. A palette of 256 colours takes 12 + 1024 = 1036 bytes.
            std::vector<uint8_t> buffer(sizeof(Gdiplus::ColorPalette) + image.palette.size() * sizeof(Gdiplus::ARGB));
            auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buffer.data());
            palette->Flags = 0;
            palette->Count = static_cast<UINT>(image.palette.size());
            for (size_t i = 0; i < image.palette.size(); ++i)
                palette->Entries[i] = image.palette[i].value;
            // GDI+ copies the entries, so the buffer need not outlive this block.
            bitmap->SetPalette(palette);
        }
        return bitmap;
    }

    IPDFDrawable& m_drawable;
    /// Those of the page or form whose patterns these resources fill; null for the page or form itself.
    CellImages* m_sharedImages;
    // Filled by the resources of the cells made here, not by this object's own images. The images
    // belong to the document, so the map holds plain pointers.
    CellImages m_cellImages;
    // Shared by the faces made through this object, which refer back to it and must not outlive
    // it.
    FaceContext m_faces;
    /// The area worked out last, with the region it is of kept alive, so that its address names no other.
    struct Area {
        Content::EMFPlus::SharedRegion node;
        Matrix transform;
        std::vector<RectF> rectangles;
    };
    Area m_lastArea;
};

// Keeps the GDI+ session, the resources and the player together for one metafile. Construction
// follows the order of the members: the session comes first, and the player last because it is
// given a pointer to the resources. Destruction runs the other way, so GDI+ objects held by the
// resources are gone before the session ends.
class EmfPlusPlayer final : public IEmfPlusPlayer {
public:
    explicit EmfPlusPlayer(const EmfPlusContext& context)
        : m_resources(*context.drawable), m_player(Setup(context, m_resources)) {}

    bool PlayComment(ByteSpan records) override { return m_player.PlayComment(records); }
    void Finish() override { m_player.Finish(); }

private:
    // Static, because it runs while the members are still being initialised and can use only what
    // it is passed.
    static Content::EMFPlus::PlayerSetup Setup(const EmfPlusContext& context, DrawableResources& resources) {
        const PageMapping& mapping = context.mapping;
        Content::EMFPlus::PlayerSetup setup;
        setup.output = context.output;
        setup.resources = &resources;
        setup.referenceDpiX = context.dpiX;
        setup.referenceDpiY = context.dpiY;
        setup.referenceHeight = mapping.deviceHeight;
        // The frame comes in reference-device pixels and is passed on in points: with 0.75 points
        // to a pixel, a left edge at 96 becomes 72. The reference height and resolutions go
        // through unscaled.
        setup.frameLeft = context.frame.left * mapping.pointsPerPixelX;
        setup.frameTop = context.frame.top * mapping.pointsPerPixelY;
        setup.frameWidth = (context.frame.right - context.frame.left) * mapping.pointsPerPixelX;
        setup.frameHeight = (context.frame.bottom - context.frame.top) * mapping.pointsPerPixelY;
        setup.mergeDriverStrings = context.drawable->GetDocument()->GetMergeEmfPlusStrings();
        return setup;
    }

    // Region scans need GDI+ started.
    Win::GdiPlusSession m_session;
    DrawableResources m_resources;
    Content::EMFPlus::Player m_player;
};

}  // namespace

std::unique_ptr<IEmfPlusPlayer> CreateEmfPlusPlayer(const EmfPlusContext& context) {
    // Checked before the player exists, since its constructor dereferences the drawable at once. A
    // null result means that the records cannot be played, and GDI+ has not been started for them.
    if (!context.output || !context.drawable || context.dpiX <= 0 || context.dpiY <= 0) return nullptr;
    return std::make_unique<EmfPlusPlayer>(context);
}

}  // namespace PDF::Emf
