#include "emf/plus/EmfPlusObjects.h"

#include <algorithm>

#include "base/Checked.h"
#include "base/Limits.h"
#include "base/NestingGuard.h"

namespace PDF::Content::EMFPlus {
namespace {

enum BrushFlag : uint32_t {
    kBrushTransform = 0x02,
    kPresetColors = 0x04,
    kBlendFactorsH = 0x08,
};

enum PenFlag : uint32_t {
    kPenTransform = 0x0001,
    kStartCap = 0x0002,
    kEndCap = 0x0004,
    kJoin = 0x0008,
    kMiterLimit = 0x0010,
    kLineStyle = 0x0020,
    kDashedLineCap = 0x0040,
    kDashOffset = 0x0080,
    kDashedLine = 0x0100,
    kAlignment = 0x0200,
    kCompoundLine = 0x0400,
    kCustomStartCap = 0x0800,
    kCustomEndCap = 0x1000,
};

enum CapFlag : uint32_t {
    kFillPath = 0x1,
    kLinePath = 0x2,
};

/// An enhanced metafile starts with its header record, which holds the signature " EMF" at offset 40.
constexpr uint32_t kEmfHeaderType = 1;
constexpr size_t kEmfSignatureOffset = 40;
constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr size_t kEmfHeaderSize = 108;
/// A Windows metafile may be stored behind a placeable header, which starts with this key and takes 22 bytes.
/// GDI+ writes the header as a structure padded to 24 bytes.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kPaddedPlaceableHeaderSize = 24;
/// A Windows metafile's own header: its type (1 in memory, 2 on disk) and its size in 16-bit words.
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kDiskMetafile = 2;
constexpr uint16_t kMetafileHeaderWords = 9;

bool StartsWindowsMetafile(ByteSpan bytes) {
    if (bytes.size() < size_t{kMetafileHeaderWords} * 2) return false;
    ByteReader header(bytes);
    const uint16_t type = header.Read<uint16_t>();
    return (type == kMemoryMetafile || type == kDiskMetafile) && header.Read<uint16_t>() == kMetafileHeaderWords;
}

std::vector<Argb> ReadColors(ByteReader& data, uint32_t count) {
    std::vector<Argb> colors;
    for (const uint32_t value : data.ReadArray<uint32_t>(count))
        colors.push_back({value});
    return colors;
}

Argb ReadColor(ByteReader& data) {
    return {data.Read<uint32_t>()};
}

/// A count followed by that many floats.
std::vector<float> ReadFloats(ByteReader& data) {
    const uint32_t count = data.Read<uint32_t>();
    return data.ReadArray<float>(count);
}

/// A size followed by that many bytes, as a reader of its own.
ByteReader ReadSized(ByteReader& data) {
    const uint32_t size = data.Read<uint32_t>();
    return ByteReader(data.Take(size));
}

/// A path behind its size, which counts the padding that may follow the point types up to four bytes, so that what
/// comes next is read where it is. A size shorter than the path or past the end of the data is not trusted: the
/// path's own counts then say how far it goes.
std::unique_ptr<PathData> ReadSizedPath(ByteReader& data) {
    const uint32_t size = data.Read<uint32_t>();
    const size_t start = data.Position();
    std::unique_ptr<PathData> path = ReadPath(data);
    const size_t read = data.Position() - start;
    if (size > read && size - read <= data.Remaining()) data.Skip(size - read);
    return path;
}

void ReadLinearGradient(ByteReader& data, BrushData& brush) {
    const uint32_t flags = data.Read<uint32_t>();
    brush.wrapMode = data.Read<uint32_t>();
    brush.rect = ReadRect(data, false);
    brush.startColor = ReadColor(data);
    brush.endColor = ReadColor(data);
    data.Skip(2 * sizeof(uint32_t));
    if (flags & kBrushTransform) brush.transform = ReadMatrix(data);
    if (flags & kBlendFactorsH) {
        const uint32_t count = data.Read<uint32_t>();
        brush.blendPositions = data.ReadArray<float>(count);
        brush.blendFactors = data.ReadArray<float>(count);
    }
    if (flags & kPresetColors) {
        const uint32_t count = data.Read<uint32_t>();
        brush.presetPositions = data.ReadArray<float>(count);
        brush.presetColors = ReadColors(data, count);
    }
}

void ReadBitmap(ByteReader& data, ImageData& image) {
    image.width = data.Read<uint32_t>();
    image.height = data.Read<uint32_t>();
    image.stride = data.Read<int32_t>();
    image.pixelFormat = data.Read<uint32_t>();
    image.compressed = data.Read<uint32_t>() != 0;
    if (image.compressed) {
        image.pixels = data.Rest();
        return;
    }
    if (image.width == 0 || image.height == 0 || image.width > limits::kImageSide || image.height > limits::kImageSide)
        throw DataError("EMF+ bitmap has no size or too large a one");
    const size_t rowBits = CheckedMul(size_t{image.width}, size_t{image.BitsPerPixel()});
    if (image.BitsPerPixel() == 0 || image.stride <= 0 || static_cast<size_t>(image.stride) < (rowBits + 7) / 8)
        throw DataError("EMF+ bitmap rows are shorter than its pixels");
    if (image.pixelFormat & ImageData::kIndexed) {
        data.Read<uint32_t>();  // palette flags
        const uint32_t count = data.Read<uint32_t>();
        image.palette = ReadColors(data, count);
    }
    image.pixels = data.Take(CheckedMul(static_cast<size_t>(image.stride), size_t{image.height}));
}

/// The size that the placeable header's box takes at its units per inch: without it the system would size the
/// metafile by what its records happen to draw.
void ReadPlaceableSize(ByteSpan bytes, ImageData& image) {
    ByteReader header(bytes);
    header.Read<uint32_t>();  // the key
    header.Read<uint16_t>();  // a handle, always 0
    const int64_t left = header.Read<int16_t>();
    const int64_t top = header.Read<int16_t>();
    const int64_t right = header.Read<int16_t>();
    const int64_t bottom = header.Read<int16_t>();
    const int64_t unitsPerInch = header.Read<uint16_t>();
    if (unitsPerInch == 0 || right <= left || bottom <= top) return;
    constexpr int64_t kHundredthsOfMillimetrePerInch = 2540;
    image.placeableWidth = static_cast<int32_t>((right - left) * kHundredthsOfMillimetrePerInch / unitsPerInch);
    image.placeableHeight = static_cast<int32_t>((bottom - top) * kHundredthsOfMillimetrePerInch / unitsPerInch);
}

void ReadMetafile(ByteReader& data, ImageData& image) {
    data.Read<uint32_t>();  // the kind of metafile, which its bytes tell as well
    const ByteSpan bytes = data.Take(data.Read<uint32_t>());
    ByteReader header(bytes);
    image.enhanced = bytes.size() > kEmfHeaderSize && header.Read<uint32_t>() == kEmfHeaderType &&
                     header.Slice(kEmfSignatureOffset, sizeof(uint32_t)).Read<uint32_t>() == kEmfSignature;
    if (image.enhanced) {
        image.metafile = bytes;
        return;
    }
    // The header is followed by the metafile itself, which is all that the system reads.
    const bool placeable = bytes.size() >= kPlaceableHeaderSize && ByteReader(bytes).Read<uint32_t>() == kPlaceableKey;
    if (!placeable) {
        image.metafile = bytes;
        return;
    }
    const bool padded = !StartsWindowsMetafile(bytes.subspan(kPlaceableHeaderSize)) &&
                        bytes.size() >= kPaddedPlaceableHeaderSize &&
                        StartsWindowsMetafile(bytes.subspan(kPaddedPlaceableHeaderSize));
    image.metafile = bytes.subspan(padded ? kPaddedPlaceableHeaderSize : kPlaceableHeaderSize);
    ReadPlaceableSize(bytes, image);
}

void ReadPenOptions(ByteReader& data, uint32_t flags, PenData& pen) {
    if (flags & kPenTransform) pen.transform = ReadMatrix(data);
    if (flags & kStartCap) pen.startCap = data.Read<int32_t>();
    if (flags & kEndCap) pen.endCap = data.Read<int32_t>();
    if (flags & kJoin) pen.join = data.Read<int32_t>();
    if (flags & kMiterLimit) pen.miterLimit = data.Read<float>();
    if (flags & kLineStyle) pen.lineStyle = static_cast<PenData::LineStyle>(data.Read<int32_t>());
    if (flags & kDashedLineCap) pen.dashedLineCap = data.Read<int32_t>();
    if (flags & kDashOffset) pen.dashOffset = data.Read<float>();
    if (flags & kDashedLine) {
        pen.dashes = ReadFloats(data);
        pen.lineStyle = PenData::LineStyle::Custom;
    }
    if (flags & kAlignment) pen.alignment = data.Read<int32_t>();
    if (flags & kCompoundLine) pen.compound = ReadFloats(data);
    if (flags & kCustomStartCap) pen.customStartCap = ReadCustomLineCap(ReadSized(data));
    if (flags & kCustomEndCap) pen.customEndCap = ReadCustomLineCap(ReadSized(data));
}

SharedRegion ReadNode(ByteReader& data, size_t& depth) {
    const DepthGuard guard(depth, limits::kRegionDepth);
    if (!guard) throw DataError("EMF+ region nests too deeply");
    if (data.Remaining() < sizeof(uint32_t)) return nullptr;
    const auto kind = static_cast<RegionNode::Kind>(data.Read<uint32_t>());
    switch (kind) {
        case RegionNode::Kind::And:
        case RegionNode::Kind::Or:
        case RegionNode::Kind::Xor:
        case RegionNode::Kind::Exclude:
        case RegionNode::Kind::Complement: {
            // The left operand comes first: an exclusion removes the right one from it.
            SharedRegion first = ReadNode(data, depth);
            SharedRegion second = ReadNode(data, depth);
            return Combine(kind, std::move(first), std::move(second));
        }
        case RegionNode::Kind::Rect: {
            auto node = std::make_shared<RegionNode>();
            node->kind = kind;
            node->rect = ReadRect(data, false);
            return node;
        }
        case RegionNode::Kind::Path: {
            auto node = std::make_shared<RegionNode>();
            node->kind = kind;
            node->path = ReadSizedPath(data);
            return node;
        }
        case RegionNode::Kind::Empty:
        case RegionNode::Kind::Infinite: {
            auto node = std::make_shared<RegionNode>();
            node->kind = kind;
            return node;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<BrushData> ReadBrush(ByteReader data) {
    data.Read<uint32_t>();  // the version of the graphics library that wrote it
    BrushData brush;
    brush.type = static_cast<BrushData::Type>(data.Read<uint32_t>());
    switch (brush.type) {
        case BrushData::Type::Solid: brush.color = ReadColor(data); return brush;
        case BrushData::Type::Hatch:
            brush.hatchStyle = data.Read<uint32_t>();
            brush.foreColor = ReadColor(data);
            brush.backColor = ReadColor(data);
            return brush;
        case BrushData::Type::Texture: {
            const uint32_t flags = data.Read<uint32_t>();
            brush.wrapMode = data.Read<uint32_t>();
            if (flags & kBrushTransform) brush.transform = ReadMatrix(data);
            brush.image = ReadImage(ByteReader(data.Rest()));
            return brush;
        }
        case BrushData::Type::LinearGradient: ReadLinearGradient(data, brush); return brush;
        case BrushData::Type::PathGradient: break;
    }
    return std::nullopt;
}

PenData ReadPen(ByteReader data) {
    data.Read<uint32_t>();  // version
    data.Read<uint32_t>();  // type, always 0
    const uint32_t flags = data.Read<uint32_t>();
    data.Read<uint32_t>();  // unit of the width, which the transform to the page takes care of
    PenData pen;
    pen.width = data.Read<float>();
    ReadPenOptions(data, flags, pen);
    pen.brush = ReadBrush(ByteReader(data.Rest()));
    return pen;
}

std::optional<ImageData> ReadImage(ByteReader data) {
    data.Read<uint32_t>();  // version
    ImageData image;
    image.kind = static_cast<ImageData::Kind>(data.Read<uint32_t>());
    switch (image.kind) {
        case ImageData::Kind::Bitmap: ReadBitmap(data, image); return image;
        case ImageData::Kind::Metafile: ReadMetafile(data, image); return image;
    }
    return std::nullopt;
}

FontData ReadFont(ByteReader data) {
    data.Read<uint32_t>();  // version
    FontData font;
    font.emSize = data.Read<float>();
    font.sizeUnit = data.Read<uint32_t>();
    font.style = data.Read<uint32_t>();
    data.Read<uint32_t>();  // reserved
    const uint32_t length = data.Read<uint32_t>();
    for (const uint16_t unit : data.ReadArray<uint16_t>(length))
        font.family.push_back(static_cast<char16_t>(unit));
    return font;
}

StringFormatData ReadStringFormat(ByteReader data) {
    data.Read<uint32_t>();  // version
    StringFormatData format;
    format.flags = data.Read<uint32_t>();
    format.language = data.Read<uint32_t>();
    format.alignment = data.Read<uint32_t>();
    format.lineAlignment = data.Read<uint32_t>();
    format.digitSubstitution = data.Read<uint32_t>();
    format.digitLanguage = data.Read<uint32_t>();
    data.Read<float>();  // first tab offset
    format.hotkeyPrefix = data.Read<uint32_t>();
    data.Skip(3 * sizeof(float));  // leading and trailing margins, tracking
    format.trimming = data.Read<uint32_t>();
    return format;
}

std::unique_ptr<CustomLineCapData> ReadCustomLineCap(ByteReader data) {
    data.Read<uint32_t>();  // version
    auto cap = std::make_unique<CustomLineCapData>();
    cap->type = static_cast<CustomLineCapData::Type>(data.Read<uint32_t>());
    if (cap->type == CustomLineCapData::Type::AdjustableArrow) {
        cap->arrowWidth = data.Read<float>();
        cap->arrowHeight = data.Read<float>();
        cap->middleInset = data.Read<float>();
        cap->filled = data.Read<uint32_t>() != 0;
        cap->strokeStartCap = data.Read<uint32_t>();
        cap->strokeEndCap = data.Read<uint32_t>();
        cap->strokeJoin = data.Read<uint32_t>();
        cap->strokeMiterLimit = data.Read<float>();
        cap->widthScale = data.Read<float>();
        return cap;
    }
    if (cap->type != CustomLineCapData::Type::Default) return nullptr;
    const uint32_t flags = data.Read<uint32_t>();
    cap->baseCap = data.Read<uint32_t>();
    cap->baseInset = data.Read<float>();
    cap->strokeStartCap = data.Read<uint32_t>();
    cap->strokeEndCap = data.Read<uint32_t>();
    cap->strokeJoin = data.Read<uint32_t>();
    cap->strokeMiterLimit = data.Read<float>();
    cap->widthScale = data.Read<float>();
    data.Skip(4 * sizeof(float));  // hot spots, which GDI+ does not use either
    if (flags & kFillPath) cap->fillPath = ReadSizedPath(data);
    if (flags & kLinePath) cap->linePath = ReadSizedPath(data);
    return cap;
}

SharedRegion ReadRegion(ByteReader data) {
    data.Skip(2 * sizeof(uint32_t));  // version and node count: the tree says how far it goes
    return ReadRegionNode(data);
}

SharedRegion ReadRegionNode(ByteReader& data) {
    size_t depth = 0;
    return ReadNode(data, depth);
}

SharedRegion Combine(RegionNode::Kind kind, SharedRegion first, SharedRegion second) {
    auto node = std::make_shared<RegionNode>();
    node->kind = kind;
    node->depth = 1 + std::max(first ? first->depth : 0, second ? second->depth : 0);
    node->first = std::move(first);
    node->second = std::move(second);
    return node;
}

SharedRegion Transformed(const SharedRegion& region, const Matrix& transform) {
    auto node = std::make_shared<RegionNode>(*region);
    node->transform = transform;
    return node;
}

}  // namespace PDF::Content::EMFPlus
