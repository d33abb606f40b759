#include "fonts/programs/postscript/CFFGlyphs.h"

#include <cmath>
#include <numeric>

#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/StandardNames.h"

namespace PDF {

using namespace FontBytes;

namespace {

constexpr uint8_t kMajorVersion = 1;
constexpr size_t kHeaderSize = 4;
constexpr size_t kByteValues = 256;
constexpr uint32_t kDefaultCidCount = 8720;
constexpr uint32_t kPredefinedCharsets = 3;
enum PredefinedEncoding : uint32_t { kStandardEncoding = 0, kExpertEncoding = 1 };

Matrix CombineFontMatrices(const std::optional<Matrix>& subfont, const std::optional<Matrix>& top) {
    if (!subfont || !top) return subfont.value_or(top.value_or(kDefaultFontMatrix));
    // Some writers scale to the em in both, which no font with fewer than 100,000 units to the em means.
    constexpr double kSmallestDeterminant = 1e-10;
    const Matrix both = *subfont * *top;
    return std::abs(both.Determinant()) < kSmallestDeterminant ? *subfont : both;
}

int GetSubroutineBias(size_t count) {
    if (count < 1240) return 107;
    return count < 33900 ? 1131 : 32768;
}

}  // namespace

bool CCFFGlyphs::Init(ByteSpan program) {
    if (program.size() < kHeaderSize || program[0] != kMajorVersion) return false;
    m_ownProgram = ToBytes(program);
    return InitInPlace(m_ownProgram);
}

bool CCFFGlyphs::InitInPlace(ByteSpan program) {
    if (program.size() < kHeaderSize || program[0] != kMajorVersion) return false;
    m_program = program;
    const CffIndex fontNames(m_program, program[2]);
    const CffIndex topDicts(m_program, fontNames.GetEnd());
    const std::optional<ByteSpan> topData = topDicts.Get(0);
    if (!topData) return false;
    m_strings = CffIndex(m_program, topDicts.GetEnd());
    m_globalSubroutines = CffIndex(m_program, m_strings.GetEnd());

    const CffDict top(*topData);
    if (top.GetUnsigned(CffKey::CharstringType) == 1) m_charstringType = CharstringType::Type1;
    if (const uint32_t offset = top.GetUnsigned(CffKey::CharStrings)) m_charstrings = CffIndex(m_program, offset);
    SetGlyphCount(m_charstrings.GetCount(), m_program.size());
    ReadSubfonts(top);

    const bool isCidKeyed = top.Has(CffKey::Ros);
    const std::vector<uint16_t> charset = ReadCharset(top.GetUnsigned(CffKey::Charset), isCidKeyed);
    if (isCidKeyed) {
        SetCids(charset, top.GetUnsigned(CffKey::CidCount, 0, kDefaultCidCount));
    } else {
        SetNames(charset);
        ReadEncoding(top.GetUnsigned(CffKey::Encoding));
    }
    return true;
}

CffIndex CCFFGlyphs::ReadLocalSubroutines(const CffDict& font) const {
    const uint64_t start = font.GetUnsigned(CffKey::Private, 1);
    const CffDict privateDict(Clip(m_program, start, font.GetUnsigned(CffKey::Private)));
    const uint32_t offset = privateDict.GetUnsigned(CffKey::Subrs);
    return offset ? CffIndex(m_program, start + offset) : CffIndex();
}

void CCFFGlyphs::ReadSubfonts(const CffDict& top) {
    const std::optional<Matrix> topMatrix = ToFontMatrix(top.GetOperands(CffKey::FontMatrix));
    if (const uint32_t offset = top.GetUnsigned(CffKey::FdArray)) {
        const CffIndex fonts(m_program, offset);
        for (size_t i = 0; i < std::min(fonts.GetCount(), kByteValues); ++i) {
            const CffDict font(fonts.Get(i).value_or(ByteSpan()));
            m_subfonts.push_back({ReadLocalSubroutines(font.Has(CffKey::Private) ? font : top),
                                  CombineFontMatrices(ToFontMatrix(font.GetOperands(CffKey::FontMatrix)), topMatrix)});
        }
    }
    if (m_subfonts.empty())
        m_subfonts.push_back({ReadLocalSubroutines(top), topMatrix.value_or(kDefaultFontMatrix)});
    else if (const uint32_t offset = top.GetUnsigned(CffKey::FdSelect))
        ReadFdSelect(offset);
}

void CCFFGlyphs::ReadFdSelect(uint32_t offset) {
    constexpr size_t kRangeSize = 3;
    const ByteSpan data = Clip(m_program, uint64_t{offset} + 1);
    if (U8(m_program, offset) == 0) {
        m_subfontOfGlyph = ToBytes(Clip(data, 0, GetGlyphCount()));
        return;
    }
    // A range is its first glyph and its subfont, and ends where the next one begins.
    for (size_t range = 0; range < U16(data, 0); ++range) {
        const size_t at = 2 + range * kRangeSize;
        const size_t end = std::min(U16(data, at + kRangeSize), GetGlyphCount());
        if (end > m_subfontOfGlyph.size()) m_subfontOfGlyph.resize(end, U8(data, at + 2));
    }
}

/// The string id or CID of each glyph, as far as the program gives them.
std::vector<uint16_t> CCFFGlyphs::ReadCharset(uint32_t offset, bool isCidKeyed) const {
    const size_t count = GetGlyphCount();
    std::vector<uint16_t> ids;
    if (offset >= kPredefinedCharsets) {
        // In formats 0, 1 and 2 the number of further ids in a range takes as many bytes as the format says.
        const size_t format = U8(m_program, offset);
        ids.push_back(0);
        for (uint64_t at = uint64_t{offset} + 1; format <= 2 && Fits(m_program, at, 2 + format); at += 2 + format) {
            if (ids.size() >= count) break;
            for (uint32_t i = 0; i <= UInt(m_program, at + 2, format); ++i)
                ids.push_back(static_cast<uint16_t>(U16(m_program, at) + i));
        }
    } else if (isCidKeyed) {
        ids.resize(count);
        std::iota(ids.begin(), ids.end(), uint16_t{0});
    } else {
        const std::span<const uint16_t> predefined = GetCffPredefinedCharset(offset);
        ids.assign(predefined.begin(), predefined.end());
    }
    ids.resize(std::min(ids.size(), count));
    return ids;
}

void CCFFGlyphs::SetCids(std::span<const uint16_t> cids, size_t cidCount) {
    // Subsets often state a count that their CIDs exceed.
    const size_t needed = cids.empty() ? 0 : size_t{std::ranges::max(cids)} + 1;
    m_codes.SetCount(std::clamp<size_t>(cidCount, needed, size_t{UINT16_MAX} + 1));
    for (size_t glyph = cids.size(); glyph-- > 0;)
        m_codes.Set(cids[glyph], static_cast<uint16_t>(glyph));
}

void CCFFGlyphs::SetNames(std::span<const uint16_t> stringIds) {
    m_glyphNames.SetCount(GetGlyphCount());
    for (size_t glyph = 0; glyph < stringIds.size(); ++glyph)
        m_glyphNames.SetName(glyph, GetString(stringIds[glyph]));
}

void CCFFGlyphs::ReadEncoding(uint32_t offset) {
    constexpr uint8_t kHasSupplements = 0x80;
    m_codes.SetCount(kByteValues);
    if (offset <= kExpertEncoding) {
        const auto getName = offset == kStandardEncoding ? GetStandardEncodingName : GetExpertEncodingName;
        for (size_t code = 0; code < kByteValues; ++code)
            EncodeByName(code, getName(static_cast<uint8_t>(code)));
        return;
    }

    const ByteSpan data = Clip(m_program, offset);
    const bool hasRanges = (U8(data, 0) & ~kHasSupplements) != 0;
    size_t at = 2;
    uint16_t glyph = 1;
    for (size_t entry = 0; entry < U8(data, 1); ++entry) {
        const size_t first = U8(data, at++);
        const size_t last = first + (hasRanges ? U8(data, at++) : 0);
        for (size_t code = first; code <= last && glyph < GetGlyphCount(); ++code)
            m_codes.Set(code, glyph++);
    }
    const size_t supplements = U8(data, 0) & kHasSupplements ? U8(data, at++) : 0;
    for (size_t entry = 0; entry < supplements; ++entry, at += 3)
        EncodeByName(U8(data, at), GetString(U16(data, at + 1)));
}

void CCFFGlyphs::EncodeByName(size_t code, std::string_view name) {
    if (const int glyph = GetGlyphIdByName(name); glyph != kNoGlyph) m_codes.Set(code, static_cast<uint16_t>(glyph));
}

std::string_view CCFFGlyphs::GetString(uint16_t stringId) const {
    const auto standard = GetCffStandardStrings();
    if (stringId < standard.size()) return standard[stringId];
    return AsText(m_strings.Get(stringId - standard.size()).value_or(ByteSpan())).substr(0, limits::kGlyphNameLength);
}

const CCFFGlyphs::Subfont& CCFFGlyphs::GetSubfont(uint16_t glyph) const {
    const size_t index = U8(m_subfontOfGlyph, glyph);
    return m_subfonts[index < m_subfonts.size() ? index : 0];
}

std::optional<ByteSpan> CCFFGlyphs::GetSubroutine(uint16_t glyph, int operand, bool global) const {
    const CffIndex& subroutines = global ? m_globalSubroutines : GetSubfont(glyph).subroutines;
    const int bias = m_charstringType == CharstringType::Type2 ? GetSubroutineBias(subroutines.GetCount()) : 0;
    const int64_t index = int64_t{operand} + bias;
    return index >= 0 ? subroutines.Get(static_cast<size_t>(index)) : std::nullopt;
}

}  // namespace PDF
