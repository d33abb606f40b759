#include <cstdlib>

#include "content/OpContentStream.h"
#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusObjects.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "emf/plus/EmfPlusRecords.h"

using namespace PDF;
using namespace PDF::Content::EMFPlus;

namespace {

/// Reads every record as the player would, keeping nothing.
class DecodingSink final : public IRecordSink {
public:
    bool PlayRecord(const Record& record) override {
        ReadRecordPoints(record);
        if (record.type == RecordType::Object) ReadObject(record);
        return record.type != RecordType::GetDC;
    }

private:
    static void ReadObject(const Record& record) {
        switch (record.Object()) {
            case ObjectType::Brush: ReadBrush(record.Reader()); break;
            case ObjectType::Pen: ReadPen(record.Reader()); break;
            case ObjectType::Path: {
                ByteReader data = record.Reader();
                ReadPath(data);
                break;
            }
            case ObjectType::Region: ReadRegion(record.Reader()); break;
            case ObjectType::Image: ReadImage(record.Reader()); break;
            case ObjectType::Font: ReadFont(record.Reader()); break;
            case ObjectType::StringFormat: ReadStringFormat(record.Reader()); break;
        }
    }
};

/// Characters as wide as their code, so that hostile text meets every width; GDI+ measures no box.
class Face final : public ITextFace {
public:
    std::string ResourceName() override { return "F0"; }
    std::u16string CharactersOf(std::span<const uint16_t> glyphs) override {
        return std::u16string(glyphs.begin(), glyphs.end());
    }
    double Width(std::u16string_view text) override {
        double width = 0;
        for (const char16_t c : text)
            width += (c % 7) * 0.25;
        return width;
    }
    const FaceMetrics& Metrics() override { return metrics; }
    std::optional<RectF> Measure(std::u16string_view, const RectF& layout, const StringFormatData& format, uint32_t,
                                 float) override {
        if (format.flags & 0x8) return std::nullopt;
        return RectF{layout.x, layout.y, layout.width * 0.5F, layout.height};
    }
    FaceMetrics metrics{2048, 1854, 434, 2355, -0.1, 0.07, 0.26, 0.07};
};

/// Names every opacity alike and covers every combined region with one rectangle.
class Resources final : public IPlayerResources {
public:
    std::string OpacityState(Content::Paint, double) override { return "GS0"; }
    std::vector<RectF> Rectangles(const RegionNode&, const Matrix&) override { return {{0, 0, 1, 1}}; }
    std::string MakeGradientPattern(const GradientPattern& pattern) override {
        gradients.push_back(pattern);
        return "G" + std::to_string(gradients.size());
    }
    std::vector<GradientPattern> gradients;
    std::string MakeTilingPattern(const TilingPattern&, const CellDrawing& draw) override {
        Content::OpContentStream cell;
        draw(cell, *this);
        return "P0";
    }
    std::unique_ptr<ITextFace> MakeTextFace(const FontData&) override { return std::make_unique<Face>(); }
    std::optional<MetafileForm> MakeMetafileForm(const ImageData&) override { return MetafileForm{"X0", {0, 0, 1, 1}}; }
    std::string MakeImage(const ImageData&) override { return "I0"; }
    std::optional<std::pair<uint32_t, uint32_t>> MeasureEncodedImage(const ImageData&) override { return {}; }
};

}  // namespace

// The input is a row of comments, each behind a two-byte little-endian length, so that objects can be split
// over several of them.
// The comments are read on their own, then played as page content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodingSink sink;
    CommentWalker walker(sink);
    Content::OpContentStream output;
    Resources resources;
    PlayerSetup setup{&output, &resources, 96, 96, 100, 0, 0, 50, 100};
    // Inputs of odd length merge their driver strings.
    setup.mergeDriverStrings = size % 2 == 1;
    Player player(setup);
    ByteSpan rest(data, size);
    while (rest.size() >= 2) {
        const size_t length = std::min<size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
        const ByteSpan comment = rest.subspan(2, length);
        walker.Walk(comment);
        player.PlayComment(comment);
        rest = rest.subspan(2 + length);
    }
    player.Finish();
    return 0;
}
