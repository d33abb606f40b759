#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/ByteReader.h"
#include "base/Geometry.h"
#include "content/EmfPlusPath.h"
#include "emf/plus/EmfPlusGeometry.h"

namespace PDF::Content::EMFPlus {

/// An EMF+ colour: alpha in the high byte, then red, green and blue.
struct Argb {
    uint32_t value = 0;

    uint8_t Alpha() const { return static_cast<uint8_t>(value >> 24); }
    uint8_t Red() const { return static_cast<uint8_t>(value >> 16); }
    uint8_t Green() const { return static_cast<uint8_t>(value >> 8); }
    uint8_t Blue() const { return static_cast<uint8_t>(value); }
};

/// The pixels or the drawing of an image object, borrowed from the record.
struct ImageData {
    enum class Kind : uint32_t { Bitmap = 1, Metafile = 2 };
    Kind kind = Kind::Bitmap;

    // Bitmaps.
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t stride = 0;
    uint32_t pixelFormat = 0;
    /// Encoded as PNG, JPEG, GIF, BMP, TIFF and the like, rather than as rows of pixels.
    bool compressed = false;
    /// Indexed formats only.
    std::vector<Argb> palette;
    /// The encoded file, or `height` rows of `stride` bytes: every row is there.
    ByteSpan pixels;

    // Metafiles.
    /// The bytes are an enhanced metafile; otherwise they are a Windows metafile.
    bool enhanced = false;
    ByteSpan metafile;
    /// A Windows metafile's size in hundredths of a millimetre, from the placeable header in front of it; 0 when
    /// it has none that gives one.
    int32_t placeableWidth = 0;
    int32_t placeableHeight = 0;

    static constexpr uint32_t kIndexed = 0x10000;
    uint32_t BitsPerPixel() const { return (pixelFormat >> 8) & 0xFF; }
};

/// Orders matrices element by element, to key what is made once for each transform.
struct MatrixOrder {
    bool operator()(const Matrix& x, const Matrix& y) const {
        return std::tie(x.a, x.b, x.c, x.d, x.e, x.f) < std::tie(y.a, y.b, y.c, y.d, y.e, y.f);
    }
};

struct BrushData {
    enum class Type : uint32_t { Solid = 0, Hatch = 1, Texture = 2, PathGradient = 3, LinearGradient = 4 };
    Type type = Type::Solid;

    Argb color;  ///< solid
    uint32_t hatchStyle = 0;
    Argb foreColor;  ///< hatch
    Argb backColor;  ///< hatch
    uint32_t wrapMode = 0;
    Matrix transform;                    ///< texture and linear gradient; identity when absent
    std::optional<ImageData> image;      ///< texture; absent when neither a bitmap nor a metafile
    RectF rect;                          ///< linear gradient
    Argb startColor;                     ///< linear gradient
    Argb endColor;                       ///< linear gradient
    std::vector<float> blendPositions;   ///< linear gradient, horizontal blend
    std::vector<float> blendFactors;     ///< the end colour's share at each position
    std::vector<float> presetPositions;  ///< linear gradient, preset colours
    std::vector<Argb> presetColors;
    /// The pattern that stands for a hatch brush, once it has been made.
    mutable std::string patternName;
    /// Gradients and textures lie in world space: their patterns by the transform in force when each was made.
    mutable std::map<Matrix, std::string, MatrixOrder> patternsByTransform;
    /// A texture's pattern was tried and could not be made: its image could not be read.
    mutable bool patternFailed = false;
    /// The bytes that a texture's image borrows, kept as long as any copy of the brush.
    std::shared_ptr<const Bytes> storage;
};

/// A line end of a pen drawn from small paths, as the pen record embeds it.
struct CustomLineCapData {
    enum class Type : uint32_t { Default = 0, AdjustableArrow = 1 };
    Type type = Type::Default;

    // Default caps.
    uint32_t baseCap = 0;
    float baseInset = 0;
    uint32_t strokeStartCap = 0;
    uint32_t strokeEndCap = 0;
    uint32_t strokeJoin = 0;
    float strokeMiterLimit = 0;
    float widthScale = 1;
    std::unique_ptr<PathData> fillPath;
    std::unique_ptr<PathData> linePath;

    // Adjustable arrows: read, not drawn.
    float arrowWidth = 0;
    float arrowHeight = 0;
    float middleInset = 0;
    bool filled = false;
};

struct PenData {
    enum class LineStyle : int32_t { Solid = 0, Dash, Dot, DashDot, DashDotDot, Custom };
    float width = 1;
    Matrix transform;
    int32_t startCap = 0;
    int32_t endCap = 0;
    int32_t join = 0;
    float miterLimit = 10;
    LineStyle lineStyle = LineStyle::Solid;
    int32_t dashedLineCap = 0;
    float dashOffset = 0;
    std::vector<float> dashes;
    int32_t alignment = 0;
    std::vector<float> compound;
    std::unique_ptr<CustomLineCapData> customStartCap;
    std::unique_ptr<CustomLineCapData> customEndCap;
    /// Absent when the brush is of a kind that is not converted.
    std::optional<BrushData> brush;

    static constexpr int32_t kInset = 1;
};

struct FontData {
    float emSize = 0;
    uint32_t sizeUnit = 0;
    uint32_t style = 0;
    std::u16string family;
};

struct StringFormatData {
    uint32_t flags = 0;
    uint32_t language = 0;
    uint32_t alignment = 0;
    uint32_t lineAlignment = 0;
    uint32_t digitSubstitution = 0;
    uint32_t digitLanguage = 0;
    uint32_t hotkeyPrefix = 0;
    uint32_t trimming = 0;
};

/// A region as a tree: rectangles, paths, the empty and the infinite region, and their combinations.
struct RegionNode : std::enable_shared_from_this<RegionNode> {
    enum class Kind : uint32_t {
        And = 1,
        Or = 2,
        Xor = 3,
        Exclude = 4,
        Complement = 5,
        Rect = 0x10000000,
        Path = 0x10000001,
        Empty = 0x10000002,
        Infinite = 0x10000003,
    };
    Kind kind = Kind::Empty;
    /// Where the node's geometry goes; a clip keeps the transform in force when it was set.
    Matrix transform;
    RectF rect;
    std::shared_ptr<const PathData> path;
    /// Of a combination; a missing operand stands for the infinite region.
    std::shared_ptr<const RegionNode> first;
    std::shared_ptr<const RegionNode> second;
    /// Combinations inside one another here, this node included.
    size_t depth = 0;

    bool IsCombination() const { return kind >= Kind::And && kind <= Kind::Complement; }
};

/// Region trees are never changed once made, so that saved states, clips and region objects share their nodes
/// rather than copying them: a change makes a new root over the same operands.
using SharedRegion = std::shared_ptr<const RegionNode>;

/// A combination of two regions, either of which may be missing.
SharedRegion Combine(RegionNode::Kind kind, SharedRegion first, SharedRegion second);
/// The same region under another transform.
SharedRegion Transformed(const SharedRegion& region, const Matrix& transform);

// Each reader takes the object data (offset 0 is offset 12 of the object record) and throws DataError when
// a size, count or offset in it points beyond it.

/// Null for the brushes that are not converted: path gradients and unknown types.
std::optional<BrushData> ReadBrush(ByteReader data);
PenData ReadPen(ByteReader data);
/// Null for an image of an unknown type.
std::optional<ImageData> ReadImage(ByteReader data);
FontData ReadFont(ByteReader data);
StringFormatData ReadStringFormat(ByteReader data);
/// Null for an unknown cap type.
std::unique_ptr<CustomLineCapData> ReadCustomLineCap(ByteReader data);
/// The tree of a region object; null when its first node is of an unknown type.
SharedRegion ReadRegion(ByteReader data);
/// One node and its operands from the reader's position.
SharedRegion ReadRegionNode(ByteReader& data);

}  // namespace PDF::Content::EMFPlus
