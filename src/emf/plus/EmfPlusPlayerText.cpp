#include "content/Graphics.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

/// DriverStringOptionsFlags: the glyph values are characters rather than glyph indexes.
constexpr uint32_t kCmapLookup = 0x1;
constexpr size_t kMatrixFloats = 6;

}  // namespace

void Player::DrawDriverString(const Record& record) {
    const auto font = m_fonts.find(record.LowByte());
    if (font == m_fonts.end()) return;
    ByteReader data = record.Reader();
    const uint32_t paint = data.Read<uint32_t>();
    const uint32_t options = data.Read<uint32_t>();
    const uint32_t matrixPresent = data.Read<uint32_t>();
    const uint32_t count = data.Read<uint32_t>();
    // Each glyph takes a value and a position: the count is checked against both before anything is read.
    constexpr size_t kGlyphSize = sizeof(uint16_t) + 2 * sizeof(float);
    if (count == 0 || count > data.Remaining() / kGlyphSize) return;
    const std::vector<uint16_t> values = data.ReadArray<uint16_t>(count);
    const std::vector<float> positions = data.ReadArray<float>(size_t{count} * 2);
    Matrix transform;
    if (matrixPresent != 0) {
        const std::vector<float> m = data.ReadArray<float>(kMatrixFloats);
        transform = {m[0], m[1], m[2], m[3], m[4], m[5]};
    }
    const double size = FontSizeInWorld(font->second);
    if (!(size > 0)) return;
    const std::optional<IPlayerResources::TextFont> textFont =
        m_resources.MakeTextFont(font->second, values, (options & kCmapLookup) != 0);
    if (!textFont || textFont->characters.size() != values.size()) return;

    SelectFill(record, paint);
    m_output.BeginText();
    m_output.SetFont(textFont->name, 1);
    for (size_t i = 0; i < values.size(); ++i) {
        const char16_t character = textFont->characters[i];
        // A glyph that stands for no character is left out; the others keep their own positions.
        if (character == 0) continue;
        // World space runs y downwards, text space upwards.
        const Matrix glyph{size, 0, 0, -size, positions[2 * i], positions[2 * i + 1]};
        m_output.SetTextMatrix(glyph * transform);
        const char bytes[2] = {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
        m_output.ShowText({bytes, sizeof bytes});
    }
    m_output.EndText();
}

}  // namespace PDF::Content::EMFPlus
