// CBitmapData to and from the bitmaps of GDI+.

#include <algorithm>
#include <cstring>

#include "base/Samples.h"
#include "platform/LockedBits.h"
#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {
namespace {

/// A ColorPalette is its flags and its count, then the entries.
constexpr size_t kPaletteHeaderWords = 2;

std::vector<Argb> ReadPalette(Gdiplus::Bitmap& bitmap) {
    const auto size = static_cast<size_t>(std::max(bitmap.GetPaletteSize(), 0));
    // GDI+ gives the size in bytes. Words of Argb suit the alignment of the structure, and there
    // are at least two, so that the count can be read even when the reported size is 0.
    std::vector<Argb> words(std::max(size / sizeof(Argb), kPaletteHeaderWords));
    if (bitmap.GetPalette(reinterpret_cast<Gdiplus::ColorPalette*>(words.data()), static_cast<INT>(size)) !=
        Gdiplus::Ok)
        return {};
    // The count is taken from the filled structure but limited to the entries there is room for,
    // and to 256.
    const size_t count = std::min<size_t>({words[1], words.size() - kPaletteHeaderWords, kLargestPalette});
    return {words.data() + kPaletteHeaderWords, words.data() + kPaletteHeaderWords + count};
}

void WritePalette(Gdiplus::Bitmap& bitmap, const CBitmapData& source) {
    const std::vector<Argb>& palette = source.GetPalette();
    // ColorPalette declares just one entry and runs on behind it, so it is laid out by hand in a
    // buffer long enough for all of them.
    std::vector<Argb> words(kPaletteHeaderWords + palette.size());
    words[0] = source.HasTransparentEntry() ? Gdiplus::PaletteFlagsHasAlpha : 0;
    words[1] = static_cast<Argb>(palette.size());
    std::ranges::copy(palette, words.begin() + kPaletteHeaderWords);
    bitmap.SetPalette(reinterpret_cast<const Gdiplus::ColorPalette*>(words.data()));
}

Gdiplus::Rect ToGdiPlus(PixelRect rect) {
    return {static_cast<INT>(rect.x), static_cast<INT>(rect.y), static_cast<INT>(rect.width),
            static_cast<INT>(rect.height)};
}

CBitmapData LoadIndexed(Gdiplus::Bitmap& bitmap, PixelRect rect, BitmapFormat format) {
    std::vector<Argb> palette = ReadPalette(bitmap);
    // The lock starts at the left edge, since no address leads into the middle of a byte.
    const Win::LockedBits bits(bitmap, ToGdiPlus({0, rect.y, rect.x + rect.width, rect.height}),
                               Gdiplus::ImageLockModeRead, static_cast<Gdiplus::PixelFormat>(format));
    // Indexes mean nothing without their colours, so a palette that cannot be read fails the load
    // just as a failed lock does.
    if (!bits || palette.empty()) return {};

    CBitmapData result({rect.width, rect.height}, format);
    // Judged by the whole palette, so one coloured entry makes the record not gray even where no
    // pixel uses it.
    result.SetGray(std::ranges::all_of(palette, IsGray));
    result.SetPalette(std::move(palette));
    Bytes indexes(rect.width);
    for (uint32_t y = 0; y < rect.height; ++y) {
        // The columns left of the rectangle, locked only to start on a byte, are skipped here as
        // `rect.x` samples.
        UnpackSamples(bits.Row(y), BitsPerPixel(format), indexes, rect.x);
        result.AppendIndexes(indexes);
    }
    return result;
}

/// The locked pixels of a bitmap that has no palette.
class DirectPixels {
public:
    // GDI+ converts the pixels to `format` as it locks them, so the other methods meet only 24-bit
    // and 32-bit layouts, whatever the bitmap itself uses.
    DirectPixels(Gdiplus::Bitmap& bitmap, PixelRect rect, BitmapFormat format)
        : m_bits(bitmap, ToGdiPlus(rect), Gdiplus::ImageLockModeRead, static_cast<Gdiplus::PixelFormat>(format)),
          m_size{rect.width, rect.height},
          m_format(format) {}

    CBitmapData Load() {
        if (!m_bits) return {};
        // This must come first: the number of colours it finds decides between a palette and a
        // plain copy, and m_gray is settled only after it.
        TakeCensus();
        CBitmapData result = m_colors.size() <= kLargestPalette ? ReduceToPalette() : Copy();
        result.SetGray(m_gray);
        return result;
    }

private:
    Argb ColorAt(ByteSpan row, size_t x) const {
        if (m_format == BitmapFormat::Rgb24) return MakeArgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
        return MakeArgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
    }

    void TakeCensus() {
        // The scan stops early only when neither answer can change any more: a colour that is not
        // gray has been seen and there are more than 256 colours. With 256 or fewer it therefore
        // reaches every row, and ReduceToPalette can rely on finding each colour.
        for (uint32_t y = 0; y < m_size.height && (m_gray || m_colors.size() <= kLargestPalette); ++y) {
            const ByteSpan row = m_bits.Row(y);
            for (size_t x = 0; x < m_size.width; ++x) {
                const Argb color = ColorAt(row, x);
                // A run of one colour is counted once, which spares a search for each pixel of a
                // flat area.
                if (x == 0 || color != ColorAt(row, x - 1)) Count(color);
            }
        }
    }

    void Count(Argb color) {
        // Done before the check of the number, so that grayness is still followed after the
        // colours have become too many for a palette.
        m_gray = m_gray && IsGray(color);
        if (m_colors.size() > kLargestPalette) return;
        // Inserting at the lower bound keeps the list sorted and free of duplicates, as the search
        // in ReduceToPalette needs.
        const auto place = std::ranges::lower_bound(m_colors, color);
        if (place == m_colors.end() || *place != color) m_colors.insert(place, color);
    }

    CBitmapData ReduceToPalette() const {
        // The number of colours sets the depth: 2 give 1 bit, 3 give 4 bits and 17 give 8 bits.
        CBitmapData result(m_size, IndexedFormatFor(m_colors.size()));
        result.SetPalette(m_colors);
        Bytes indexes(m_size.width);
        for (uint32_t y = 0; y < m_size.height; ++y) {
            const ByteSpan row = m_bits.Row(y);
            uint8_t index = 0;
            for (size_t x = 0; x < indexes.size(); ++x) {
                const Argb color = ColorAt(row, x);
                // The index of the pixel before is tried first, and the search runs only when the
                // colour changes. With black and white as the sorted colours, a row that begins
                // white fails against entry 0, finds place 1 and keeps it for the rest of the run.
                // Entry 0 exists because the rectangle has at least one pixel.
                if (color != m_colors[index])
                    index = static_cast<uint8_t>(std::ranges::lower_bound(m_colors, color) - m_colors.begin());
                indexes[x] = index;
            }
            result.AppendIndexes(indexes);
        }
        return result;
    }

    CBitmapData Copy() const {
        CBitmapData result(m_size, m_format);
        // The lock was made in the record's own format, so the rows can be taken over without
        // conversion.
        for (uint32_t y = 0; y < m_size.height; ++y)
            result.AppendRow(m_bits.Row(y));
        return result;
    }

    Win::LockedBits m_bits;
    PixelSize m_size;
    BitmapFormat m_format;
    /// In ascending order; the count stops one beyond what a palette holds.
    std::vector<Argb> m_colors;
    bool m_gray = true;
};

}  // namespace

CBitmapData CBitmapData::LoadFromBitmap(Gdiplus::Bitmap& bitmap, PixelRect rect) {
    rect = rect.Within({bitmap.GetWidth(), bitmap.GetHeight()});
    // Width 0 covers both an empty bitmap and a rectangle that reaches outside it.
    if (rect.width == 0) return {};
    const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
    if (Gdiplus::IsIndexedPixelFormat(format)) return LoadIndexed(bitmap, rect, static_cast<BitmapFormat>(format));
    return DirectPixels(bitmap, rect, Gdiplus::IsAlphaPixelFormat(format) ? BitmapFormat::Argb32 : BitmapFormat::Rgb24)
        .Load();
}

bool CBitmapData::EqualsBitmap(Gdiplus::Bitmap& bitmap) const {
    // The sizes are compared first, which avoids locking and counting a bitmap that cannot match.
    // The load follows the same steps as the first one, so equal pixels get the same sorted
    // palette and can be compared by index.
    return m_size == PixelSize{bitmap.GetWidth(), bitmap.GetHeight()} && Equals(LoadFromBitmap(bitmap));
}

std::unique_ptr<Gdiplus::Bitmap> CBitmapData::CreateBitmap(uint32_t rowStep) const {
    // The default rectangle becomes the whole record, and a step of 0 is taken as 1, since the
    // step is a divisor later on.
    return CreateBitmapOfRows(PixelRect().Within(m_size), std::max(rowStep, 1u));
}

std::unique_ptr<Gdiplus::Bitmap> CBitmapData::CreateBitmapRect(PixelRect rect) const {
    return CreateBitmapOfRows(rect.Within(m_size), 1);
}

std::unique_ptr<Gdiplus::Bitmap> CBitmapData::CreateBitmapOfRows(PixelRect rect, uint32_t rowStep) const {
    if (!HasPixels() || rect.width == 0) return nullptr;
    // Rows left over after the last full step are dropped: 10 rows at a step of 4 give 2, from
    // rows 0 and 4. A part lower than one step still gives its first row, so no source row lies
    // beyond the rectangle.
    const uint32_t height = std::max(rect.height / rowStep, 1u);
    const Gdiplus::Rect whole = ToGdiPlus({0, 0, rect.width, height});
    const auto format = static_cast<Gdiplus::PixelFormat>(m_format);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(whole.Width, whole.Height, format);
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    if (!m_palette.empty()) WritePalette(*bitmap, *this);

    const Win::LockedBits bits(*bitmap, whole, Gdiplus::ImageLockModeWrite, format);
    if (!bits) return nullptr;
    const unsigned depth = BitsPerPixel(m_format);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sourceY = rect.y + y * rowStep;
        const MutableByteSpan row = bits.Row(y);
        // Packed bytes can be copied only if the first pixel starts a byte. At 4 bits, column 2
        // starts at byte 1 and is copied, while column 3 starts at bit 12, so its row is unpacked
        // and packed again from there.
        if (rect.x * depth % 8 == 0) {
            std::memcpy(row.data(), GetRow(sourceY).data() + rect.x * depth / 8, row.size());
        } else {
            m_indexes.resize(rect.width);
            ReadIndexes(rect.x, sourceY, m_indexes);
            PackSamples(m_indexes, depth, row);
        }
    }
    return bitmap;
}

}  // namespace PDF::DOM::Tools
