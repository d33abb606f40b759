#include "objects/filters/Jbig2.h"

#if MVPDF_WITH_JBIG2

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/Limits.h"
#include "base/ScopeExit.h"
#include "base/WorkTally.h"

#include <jbig2.h>
// jbig2.h redefines the keyword for compilers that lack it.
#undef inline

namespace PDF::DOM::Tools {

namespace {

/// Each block carries its size in front, so that a reallocation is charged only for what it adds.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

/// jbig2dec hands its allocator to every call it makes, so the budget of one stream travels with it. It refuses
/// what is too large for one block, and whatever goes beyond what the stream may still allocate.
struct BudgetAllocator {
    Jbig2Allocator functions;
    uint64_t remaining;
};

void* Reallocate(Jbig2Allocator* allocator, void* block, size_t size) {
    BudgetAllocator& budget = *reinterpret_cast<BudgetAllocator*>(allocator);
    auto* const start = block ? static_cast<std::byte*>(block) - kBlockHeader : nullptr;
    size_t held = 0;
    if (start) std::memcpy(&held, start, sizeof(held));
    const uint64_t growth = size > held ? size - held : 0;
    if (size > limits::kDecodedStreamSize || growth > budget.remaining) return nullptr;
    auto* const moved = static_cast<std::byte*>(std::realloc(start, size + kBlockHeader));
    if (!moved) return nullptr;
    budget.remaining -= growth;
    std::memcpy(moved, &size, sizeof(size));
    return moved + kBlockHeader;
}

void Free(Jbig2Allocator*, void* block) {
    if (block) std::free(static_cast<std::byte*>(block) - kBlockHeader);
}

void* Allocate(Jbig2Allocator* allocator, size_t size) {
    return Reallocate(allocator, nullptr, size);
}

BudgetAllocator MakeAllocator(uint64_t budget) {
    return {{Allocate, Free, Reallocate}, budget};
}

void IgnoreMessage(void*, const char*, Jbig2Severity, uint32_t) {}

struct ContextDeleter {
    void operator()(Jbig2Ctx* context) const { jbig2_ctx_free(context); }
};
using Context = std::unique_ptr<Jbig2Ctx, ContextDeleter>;

/// Errors in the data are not looked at: what came before them may still make a page.
Context Feed(ByteSpan data, Jbig2Options options, BudgetAllocator& allocator, Jbig2Ctx* globals = nullptr) {
    Jbig2GlobalCtx* shared = globals ? jbig2_make_global_ctx(globals) : nullptr;
    Context context(jbig2_ctx_new(&allocator.functions, options, shared, IgnoreMessage, nullptr));
    if (!context) throw std::bad_alloc();
    jbig2_data_in(context.get(), data.data(), data.size());
    return context;
}

std::optional<Jbig2Page> TakePage(Jbig2Ctx* context) {
    jbig2_complete_page(context);
    Jbig2Image* image = jbig2_page_out(context);
    if (!image) return std::nullopt;
    const ScopeExit release([&] { jbig2_release_page(context, image); });
    const size_t size = size_t{image->stride} * image->height;
    return Jbig2Page{image->width, image->height, image->stride, Bytes(image->data, image->data + size)};
}

// What segments ask for, read from their headers before the decoder sees them.

namespace Segment {
constexpr uint8_t kSymbolDictionary = 0;
constexpr uint8_t kPatternDictionary = 16;
constexpr uint8_t kPageInformation = 48;
constexpr uint8_t kEndOfFile = 51;
constexpr bool IsTextRegion(uint8_t type) {
    return type == 4 || type == 6 || type == 7;
}
constexpr bool IsHalftoneRegion(uint8_t type) {
    return type == 20 || type == 22 || type == 23;
}
/// Generic and refinement regions, which hold nothing but their region information and their bitmap's data.
constexpr bool IsBitmapRegion(uint8_t type) {
    return (type >= 36 && type <= 43) && type != 37 && type != 41;
}
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
}  // namespace Segment

struct SegmentHeader {
    uint8_t type = 0;
    uint32_t length = 0;
};

SegmentHeader ReadSegmentHeader(ByteReader& input) {
    constexpr uint32_t kLongCountForm = 7;
    const uint32_t number = input.U32();
    const uint8_t flags = input.U8();
    const uint8_t countByte = input.U8();
    uint32_t referred = countByte >> 5;
    if (referred == kLongCountForm) {
        referred = uint32_t{countByte & 0x1Fu} << 24 | input.Unsigned(3);
        // One retention bit for the segment and for each that it refers to.
        input.Skip(referred / 8 + 1);
    }
    const size_t numberSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    input.Skip(CheckedMul(referred, numberSize));
    input.Skip(flags & 0x40 ? 4 : 1);
    return {static_cast<uint8_t>(flags & 0x3F), input.U32()};
}

/// Pixels that a page or region may have, and the pixels of the page that the segments describe.
struct Extent {
    uint64_t allowed = 0;
    uint64_t page = 0;
};

bool Fits(uint64_t width, uint64_t height, const Extent& extent) {
    // Each is below 2^32, so that the product cannot overflow.
    return width * height <= extent.allowed;
}

bool RegionFits(ByteReader& data, const Extent& extent) {
    const uint32_t width = data.U32();
    const uint32_t height = data.U32();
    data.Skip(9);
    return Fits(width, height, extent);
}

/// Whether a segment asks for no more than the limits allow. Data cut short is left to the decoder.
bool IsWithinLimits(const SegmentHeader& header, ByteReader data, Extent& extent) {
    constexpr uint16_t kHuffman = 1;
    constexpr uint16_t kRefinement = 2;
    try {
        if (header.type == Segment::kPageInformation) {
            const uint32_t width = data.U32();
            const uint32_t height = data.U32();
            // A page of unknown height grows stripe by stripe; the budget bounds it.
            const uint64_t rows = height == Segment::kUnknownLength ? 1 : height;
            if (extent.page == 0) extent.page = uint64_t{width} * rows;
            return Fits(width, rows, extent);
        }
        if (header.type == Segment::kSymbolDictionary) {
            const uint16_t flags = data.U16();
            const unsigned generalTemplate = flags >> 10 & 3;
            const bool refinementTemplateZero = (flags >> 12 & 1) == 0;
            if ((flags & kHuffman) == 0) data.Skip(generalTemplate == 0 ? 8 : 2);
            if ((flags & kRefinement) != 0 && refinementTemplateZero) data.Skip(4);
            const uint32_t exported = data.U32();
            const uint32_t made = data.U32();
            return exported <= limits::kJbig2Symbols && made <= limits::kJbig2Symbols;
        }
        if (Segment::IsTextRegion(header.type)) {
            if (!RegionFits(data, extent)) return false;
            const uint16_t flags = data.U16();
            if ((flags & kHuffman) != 0) data.Skip(2);
            if ((flags & kRefinement) != 0 && (flags >> 15) == 0) data.Skip(4);
            return data.U32() <= limits::kJbig2Symbols;
        }
        if (header.type == Segment::kPatternDictionary) {
            data.Skip(1);
            const uint8_t width = data.U8();
            const uint8_t height = data.U8();
            // All patterns side by side make one bitmap.
            return Fits((uint64_t{data.U32()} + 1) * width, height, extent);
        }
        if (Segment::IsHalftoneRegion(header.type)) {
            if (!RegionFits(data, extent)) return false;
            data.Skip(1);
            const uint32_t columns = data.U32();
            return Fits(columns, data.U32(), extent);
        }
        if (Segment::IsBitmapRegion(header.type)) return RegionFits(data, extent);
    } catch (const DataError&) {
    }
    return true;
}

/// Whether every segment of embedded or sequential data is within the limits. What cannot be read is left to the
/// decoder, which stops there too.
bool AreWithinLimits(ByteSpan segments, Extent& extent) {
    ByteReader input(segments);
    try {
        while (!input.AtEnd()) {
            const SegmentHeader header = ReadSegmentHeader(input);
            const size_t length = std::min<size_t>(header.length, input.Remaining());
            if (!IsWithinLimits(header, input.Slice(input.Position(), length), extent)) return false;
            // Only an immediate generic region may leave its length open, and nothing says where it ends.
            if (header.length == Segment::kUnknownLength || header.type == Segment::kEndOfFile) break;
            input.Skip(length);
        }
    } catch (const DataError&) {
    }
    return true;
}

/// The same for a file whose segment headers all come first, each segment's data following in their order.
bool AreWithinLimitsRandomAccess(ByteSpan file, Extent& extent) {
    ByteReader input(file);
    std::vector<SegmentHeader> headers;
    try {
        while (!input.AtEnd() && (headers.empty() || headers.back().type != Segment::kEndOfFile)) {
            headers.push_back(ReadSegmentHeader(input));
        }
        for (const SegmentHeader& header : headers) {
            const size_t length = std::min<size_t>(header.length, input.Remaining());
            if (!IsWithinLimits(header, input.Slice(input.Position(), length), extent)) return false;
            input.Skip(length);
        }
    } catch (const DataError&) {
    }
    return true;
}

Extent ExtentFor(uint64_t imagePixels) {
    if (imagePixels == 0) return {limits::kJbig2RegionPixels};
    const uint64_t scaled = imagePixels > limits::kJbig2RegionPixels
                                ? limits::kJbig2RegionPixels
                                : imagePixels * limits::kJbig2PixelsPerImagePixel + limits::kJbig2ExtraPixels;
    return {std::min(scaled, limits::kJbig2RegionPixels)};
}

/// What all the bitmaps of a stream may take, for an image of this many pixels.
uint64_t BudgetFor(uint64_t pixels) {
    return limits::kJbig2SmallestBudget +
           std::min(pixels, limits::kJbig2RegionPixels) / 8 * limits::kJbig2BytesPerImageByte;
}

}  // namespace

std::optional<Jbig2Page> DecodeEmbeddedJbig2(ByteSpan data, ByteSpan globals, uint64_t imagePixels) {
    Extent extent = ExtentFor(imagePixels);
    if (!AreWithinLimits(globals, extent) || !AreWithinLimits(data, extent)) return std::nullopt;
    const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
    BudgetAllocator allocator = MakeAllocator(BudgetFor(imagePixels ? imagePixels : extent.page));
    const Context globalContext = globals.empty() ? nullptr : Feed(globals, JBIG2_OPTIONS_EMBEDDED, allocator);
    return TakePage(Feed(data, JBIG2_OPTIONS_EMBEDDED, allocator, globalContext.get()).get());
}

std::optional<Jbig2Page> DecodeJbig2File(ByteSpan file) {
    // The identifying string, the flags and, unless they are unknown, the number of pages.
    constexpr size_t kIdLength = 8;
    constexpr uint8_t kSequential = 1;
    constexpr uint8_t kPagesUnknown = 2;
    Extent extent = ExtentFor(0);
    if (file.size() > kIdLength) {
        const uint8_t flags = file[kIdLength];
        const ByteSpan segments = file.subspan(std::min(file.size(), kIdLength + 1 + (flags & kPagesUnknown ? 0 : 4)));
        const bool sequential = (flags & kSequential) != 0;
        if (!(sequential ? AreWithinLimits(segments, extent) : AreWithinLimitsRandomAccess(segments, extent))) {
            return std::nullopt;
        }
    }
    const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
    BudgetAllocator allocator = MakeAllocator(BudgetFor(extent.page));
    return TakePage(Feed(file, Jbig2Options{}, allocator).get());
}

}  // namespace PDF::DOM::Tools

#else

namespace PDF::DOM::Tools {

std::optional<Jbig2Page> DecodeEmbeddedJbig2(ByteSpan, ByteSpan, uint64_t) {
    return std::nullopt;
}

std::optional<Jbig2Page> DecodeJbig2File(ByteSpan) {
    return std::nullopt;
}

}  // namespace PDF::DOM::Tools

#endif
