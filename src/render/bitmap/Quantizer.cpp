/*
 * Turns blue, green and red pixels into palette indexes in two passes. The first counts the pixels
 * in a coarse grid of colour cells, splits the occupied part of the grid into boxes and averages
 * each box into a palette entry. The second walks the picture row by row, spreads the rounding
 * errors and looks up an index for each pixel. That lookup table uses the same grid and is filled
 * a block of cells at a time, when a colour first falls in the block.
 */
#include "render/bitmap/Quantizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace PDF::DOM::Tools {
namespace {

constexpr size_t kChannels = 3;
/// Blue, green and red: of a colour, or the coordinates of a cell.
using Triple = std::array<int, kChannels>;

// A shift drops the low bits of a channel, so the counts below must stay 256 >> shift. The sides
// of a block must divide those counts, or the last block would run past the grid.
constexpr Triple kCellShift{2, 2, 3};
constexpr Triple kCellCount{64, 64, 32};
constexpr size_t kCellTotal = size_t{kCellCount[0]} * kCellCount[1] * kCellCount[2];
/// How much a difference in each channel counts.
constexpr Triple kWeight{2, 3, 1};
/// The cells that are filled together.
constexpr Triple kBlockCells{8, 8, 4};

Triple ToTriple(Argb color) {
    return {BlueOf(color), GreenOf(color), RedOf(color)};
}

// The casts keep the low byte alone, so callers pass channels from 0 to 255.
Argb ToColor(const Triple& value) {
    return MakeArgb(static_cast<uint8_t>(value[2]), static_cast<uint8_t>(value[1]), static_cast<uint8_t>(value[0]));
}

Triple PixelAt(ByteSpan pixels, size_t index) {
    const ByteSpan pixel = pixels.subspan(index * kChannels, kChannels);
    return {pixel[0], pixel[1], pixel[2]};
}

Triple CellOf(const Triple& value) {
    return {value[0] >> kCellShift[0], value[1] >> kCellShift[1], value[2] >> kCellShift[2]};
}

// Red varies fastest, as in ForEachCell. Cell {1, 2, 3} gives (1 * 64 + 2) * 32 + 3 = 2115.
size_t IndexOf(const Triple& cell) {
    return (static_cast<size_t>(cell[0]) * kCellCount[1] + cell[1]) * kCellCount[2] + cell[2];
}

// Blue cell 5 holds the values 20 to 23 and gives 11 << 1 = 22; red cell 5 holds 40 to 47 and
// gives 11 << 2 = 44.
Triple CentreOf(Triple cell) {
    for (size_t c = 0; c < kChannels; ++c)
        cell[c] = (cell[c] * 2 + 1) << (kCellShift[c] - 1);
    return cell;
}

// The weights apply before squaring, so a difference of 10 counts 400 in blue, 900 in green and
// 100 in red. The largest sum, 255 * 255 * 14, fits an int.
int SquaredDistance(const Triple& a, const Triple& b) {
    int sum = 0;
    for (size_t c = 0; c < kChannels; ++c) {
        const int difference = (a[c] - b[c]) * kWeight[c];
        sum += difference * difference;
    }
    return sum;
}

/// The cells from `low` to `high`, both included.
struct Box {
    Triple low{};
    Triple high{};
    // The squared weighted diagonal between the centres of the corner cells, not a product of
    // sides; 0 means a single cell, which cannot be split.
    int volume = 0;
    // Counts occupied cells, however many pixels each holds.
    int usedCells = 0;

    template <class Visit>
    void ForEachCell(Visit visit) const {
        for (int blue = low[0]; blue <= high[0]; ++blue) {
            for (int green = low[1]; green <= high[1]; ++green) {
                for (int red = low[2]; red <= high[2]; ++red)
                    visit(Triple{blue, green, red});
            }
        }
    }

    int Side(size_t channel) const {
        return ((high[channel] - low[channel]) << kCellShift[channel]) * kWeight[channel];
    }
};

class MedianCut {
public:
    explicit MedianCut(ByteSpan pixels) : m_histogram(kCellTotal) {
        for (size_t i = 0; i < pixels.size() / kChannels; ++i)
            ++m_histogram[IndexOf(CellOf(PixelAt(pixels, i)))];
    }

    std::vector<Argb> ChoosePalette(size_t colorCount) const {
        std::vector<Box> boxes{Shrink({{}, CellOf(ToTriple(kOpaqueWhite))})};
        while (boxes.size() < colorCount) {
            // The first half of the colours goes where most shades are, the rest where they lie furthest apart.
            const bool byPopulation = boxes.size() * 2 <= colorCount;
            // A single-cell box scores 0 under both measures, so it is picked only when no box can
            // be split, and the loop then ends with fewer colours than asked for.
            Box& box = *std::ranges::max_element(boxes, {}, [&](const Box& each) {
                return byPopulation && each.volume > 0 ? each.usedCells : each.volume;
            });
            if (box.volume == 0) break;
            // SplitOff is done with `box` before push_back may move the elements; the reference
            // must not be used after this.
            boxes.push_back(SplitOff(box));
        }
        std::vector<Argb> palette;
        palette.reserve(boxes.size());
        for (const Box& box : boxes)
            palette.push_back(MeanColor(box));
        return palette;
    }

private:
    Box Shrink(const Box& box) const {
        // The corners start swapped so that the first occupied cell pulls both onto itself. The
        // box must hold an occupied cell, or they stay swapped.
        Box used{box.high, box.low};
        box.ForEachCell([&](const Triple& cell) {
            if (m_histogram[IndexOf(cell)] == 0) return;
            ++used.usedCells;
            for (size_t c = 0; c < kChannels; ++c) {
                used.low[c] = std::min(used.low[c], cell[c]);
                used.high[c] = std::max(used.high[c], cell[c]);
            }
        });
        used.volume = SquaredDistance(CentreOf(used.low), CentreOf(used.high));
        return used;
    }

    /// Halves `box` across its longest side and returns the upper half.
    Box SplitOff(Box& box) const {
        // Green wins a tie with blue, and red must be strictly longer. The full grid measures 504,
        // 756 and 248, so it is cut across green.
        size_t channel = box.Side(1) >= box.Side(0) ? 1 : 0;
        if (box.Side(2) > box.Side(channel)) channel = 2;
        Box upper = box;
        // Rounding down keeps both halves non-empty: 0 to 63 becomes 0 to 31 and 32 to 63. As the
        // box was shrunk before, each half holds an occupied cell at its outer end.
        box.high[channel] = (box.low[channel] + box.high[channel]) / 2;
        upper.low[channel] = box.high[channel] + 1;
        box = Shrink(box);
        return Shrink(upper);
    }

    Argb MeanColor(const Box& box) const {
        int64_t total = 0;
        std::array<int64_t, kChannels> sums{};
        box.ForEachCell([&](const Triple& cell) {
            const int64_t count = m_histogram[IndexOf(cell)];
            total += count;
            for (size_t c = 0; c < kChannels; ++c)
                sums[c] += count * CentreOf(cell)[c];
        });
        Triple mean;
        // Adding half the total rounds to nearest: one pixel at 22 and two at 26 give (74 + 1) / 3
        // = 25. The total is not 0, because boxes keep at least one occupied cell.
        for (size_t c = 0; c < kChannels; ++c)
            mean[c] = static_cast<int>((sums[c] + total / 2) / total);
        return ToColor(mean);
    }

    std::vector<uint32_t> m_histogram;
};

/// Large errors are damped, so that a colour missing from the palette does not smear across the picture.
int LimitError(int error) {
    constexpr int kKept = 16;
    constexpr int kLargest = 32;
    const int size = std::abs(error);
    // From 16 on, half of the excess counts: 30 becomes 16 + 7 = 23, and sizes of 48 or more
    // become 32.
    const int limited = size < kKept ? size : std::min(kKept + (size - kKept) / 2, kLargest);
    return error < 0 ? -limited : limited;
}

void Dither(ByteSpan pixels, size_t width, QuantizedImage& image) {
    NearestColorTable table(image.palette);
    // The errors owed to this row and the next, with a spare place at each end.
    std::vector<Triple> current(width + 2);
    std::vector<Triple> below(width + 2);
    for (size_t y = 0; y < image.indexes.size() / width; ++y) {
        const bool forwards = y % 2 == 0;
        for (size_t step = 0; step < width; ++step) {
            const size_t x = forwards ? step : width - 1 - step;
            // Shifted by one so that `ahead` and `behind` stay inside the buffers at both ends of
            // a row; what lands in the spare places is not read.
            const size_t here = x + 1;
            const size_t ahead = forwards ? here + 1 : here - 1;
            const size_t behind = forwards ? here - 1 : here + 1;

            Triple value = PixelAt(pixels, y * width + x);
            for (size_t c = 0; c < kChannels; ++c)
                value[c] = std::clamp(value[c] + LimitError(current[here][c]), 0, 255);
            const uint8_t index = table.Find(ToColor(value));
            image.indexes[y * width + x] = index;

            const Triple shown = ToTriple(image.palette[index]);
            for (size_t c = 0; c < kChannels; ++c) {
                // Measured from the clamped value, so whatever damping and clamping took off is
                // not passed on.
                const int error = value[c] - shown[c];
                const auto sixteenths = [&](int count) { return error * count / 16; };
                current[ahead][c] += sixteenths(7);
                below[behind][c] += sixteenths(3);
                below[here][c] += sixteenths(5);
                // Takes the remainder, so that the four shares add up to the error despite
                // truncation: 10 splits into 4, 1, 3 and 2.
                below[ahead][c] += error - sixteenths(7) - sixteenths(3) - sixteenths(5);
            }
        }
        current.swap(below);
        // After the swap this buffer holds the errors of the finished row, which must not leak
        // into the row after next.
        std::ranges::fill(below, Triple{});
    }
}

/// The entries that can be the nearest to some cell of `block`.
std::vector<size_t> FindCandidates(std::span<const Argb> palette, const Box& block) {
    // Lookups compare cell centres, so the bounds run between the outermost centres and not the
    // edges of the block.
    const Triple low = CentreOf(block.low);
    const Triple high = CentreOf(block.high);
    std::vector<int> closest;
    int reach = INT_MAX;
    for (const Argb entry : palette) {
        const Triple color = ToTriple(entry);
        Triple nearestPoint;
        Triple furthestPoint;
        for (size_t c = 0; c < kChannels; ++c) {
            nearestPoint[c] = std::clamp(color[c], low[c], high[c]);
            // Picks the end further from the entry: between 2 and 30, an entry at 10 takes 30 and
            // one at 20 takes 2.
            furthestPoint[c] = color[c] * 2 <= low[c] + high[c] ? high[c] : low[c];
        }
        closest.push_back(SquaredDistance(color, nearestPoint));
        // Some entry lies within `reach` of every centre in the block, so an entry whose closest
        // approach is further cannot win.
        reach = std::min(reach, SquaredDistance(color, furthestPoint));
    }
    std::vector<size_t> candidates;
    for (size_t i = 0; i < closest.size(); ++i) {
        // Equality must pass: it keeps the entry that set `reach` even when the block's extremes
        // are equally far, so the list is not empty for a non-empty palette.
        if (closest[i] <= reach) candidates.push_back(i);
    }
    return candidates;
}

}  // namespace

NearestColorTable::NearestColorTable(std::span<const Argb> palette)
    : m_palette(palette.begin(), palette.end()), m_cells(kCellTotal) {}

uint8_t NearestColorTable::Find(Argb color) {
    // A reference, so that it shows the value that FillBlockAround writes; `m_cells` keeps its
    // size, which keeps the reference valid.
    const uint16_t& cell = m_cells[IndexOf(CellOf(ToTriple(color)))];
    if (cell == 0) FillBlockAround(color);
    return static_cast<uint8_t>(cell - 1);
}

void NearestColorTable::MapToPalette(ByteSpan pixels, MutableByteSpan indexes) {
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = Find(ToColor(PixelAt(pixels, i)));
}

void NearestColorTable::FillBlockAround(Argb color) {
    Box block{CellOf(ToTriple(color))};
    for (size_t c = 0; c < kChannels; ++c) {
        // Rounds down to the start of the block: red cell 13 gives 12, and the block runs to 15.
        block.low[c] -= block.low[c] % kBlockCells[c];
        block.high[c] = block.low[c] + kBlockCells[c] - 1;
    }
    const std::vector<size_t> candidates = FindCandidates(m_palette, block);
    block.ForEachCell([&](const Triple& cell) {
        const Triple centre = CentreOf(cell);
        // Needs at least one candidate. Equal distances go to the lowest index, since candidates
        // keep the palette's order.
        const size_t nearest = std::ranges::min(
            candidates, {}, [&](size_t entry) { return SquaredDistance(ToTriple(m_palette[entry]), centre); });
        m_cells[IndexOf(cell)] = static_cast<uint16_t>(nearest + 1);
    });
}

QuantizedImage Quantize(ByteSpan pixels, size_t width, size_t colorCount) {
    const size_t pixelCount = pixels.size() / kChannels;
    // Without pixels MeanColor would divide by a total of 0, and Dither divides by the width.
    if (pixelCount == 0 || width == 0) return {};
    // The cap of 256 lets an index fit in a byte.
    QuantizedImage image{MedianCut(pixels).ChoosePalette(std::min<size_t>(colorCount, UINT8_MAX + 1)),
                         Bytes(pixelCount)};
    Dither(pixels, width, image);
    return image;
}

}  // namespace PDF::DOM::Tools
