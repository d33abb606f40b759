/*
 * Turns CMap source text into lookups from character codes to CIDs or text, and cuts strings into
 * codes. A derived constructor runs Parse, which keeps the code space itself, hands other keywords
 * to HandleToken to add ranges, and then seals the entries. The parent is attached only
 * afterwards, since its name comes out of the text. Lookups reverse a CharCode into the byte order
 * a CMap writes, search this map and then its ancestors, and add the code's distance from the
 * start of its range to what they find.
 */
#include "fonts/encodings/CMap.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Limits.h"
#include "fonts/encodings/FontEncoding.h"

namespace PDF::DOM::Tools {
namespace {

// The length fills the high half of the key, so <41> (0x1_00000041) and <0041> (0x2_00000041) stay
// distinct, and ranges of different code lengths never overlap.
uint64_t MakeKey(uint32_t value, size_t length) {
    return uint64_t{length} << 32 | value;
}

/// A code space range bounds each byte on its own.
bool Contains(const WrittenRange& range, uint32_t written) {
    // With <8140> <9FFC>, 0x8220 lies between the bounds as a number but fails here, as its low
    // byte 0x20 is under 0x40. Bytes above the code's length are zero in all three numbers and
    // pass. The mask becomes 0 after the fourth byte.
    for (uint32_t mask = 0xFF; mask != 0; mask <<= 8) {
        const uint32_t byte = written & mask;
        if (byte < (range.low.value & mask) || byte > (range.high.value & mask)) return false;
    }
    return true;
}

/// How many of the first bytes of `code`, first byte lowest, lie within the range's bounds for them.
size_t CountLeadingBytesIn(const WrittenRange& range, CharCode code) {
    const size_t length = range.low.length;
    const uint32_t written = ReverseBytes(code, length);
    size_t matched = 0;
    for (; matched < length; ++matched) {
        const size_t shift = 8 * (length - 1 - matched);
        const uint32_t byte = written >> shift & 0xFF;
        if (byte < (range.low.value >> shift & 0xFF) || byte > (range.high.value >> shift & 0xFF)) break;
    }
    return matched;
}

}  // namespace

std::string_view CMapBase::Parse(std::string_view text) {
    CMapLexer lexer(text);
    std::string_view parentName;
    for (std::string_view keyword; !(keyword = lexer.NextKeyword()).empty();) {
        if (keyword == "begincodespacerange") {
            ReadCodeSpace(lexer);
        } else if (keyword == "usecmap") {
            parentName = lexer.GetLastName();
        } else {
            // This reaches the derived class because Parse runs in the body of that class's
            // constructor; in the base's own constructor HandleToken would still be pure.
            HandleToken(keyword, lexer);
        }
    }
    m_entries.Seal();
    return parentName;
}

void CMapBase::ReadCodeSpace(CMapLexer& lexer) {
    while (const std::optional<WrittenRange> range = lexer.ReadRange()) {
        if (m_codeSpace.size() == limits::kCodeSpaceRanges) return;
        const size_t length = range->low.length;
        // The first range replaces the default of 2, which stays for a map without a code space.
        // Taking the minimum with that default would give a map of four-byte ranges a shortest
        // length of 2.
        m_shortest = m_codeSpace.empty() ? length : std::min(m_shortest, length);
        m_longest = m_codeSpace.empty() ? length : std::max(m_longest, length);
        m_codeSpace.push_back(*range);
    }
}

void CMapBase::Add(WrittenCode low, uint32_t high, uint32_t value) {
    m_entries.Add(MakeKey(low.value, low.length), MakeKey(high, low.length), value);
}

std::optional<CMapBase::Entry> CMapBase::Find(WrittenCode code) const {
    // The nearest map wins. The entry names its owner because a ToUnicode value is a position in
    // that one map's texts.
    for (const CMapBase* map = this; map; map = map->m_parent.get()) {
        if (const auto match = map->m_entries.Find(MakeKey(code.value, code.length))) return Entry{map, *match};
    }
    return std::nullopt;
}

const CMapBase& CMapBase::GetCodeSpaceOwner() const {
    const CMapBase* owner = this;
    // The walk goes on to the end of the chain, so the farthest ancestor with a code space
    // decides, even when this map has its own. If no ancestor has one, this map answers.
    for (const CMapBase* map = m_parent.get(); map; map = map->m_parent.get()) {
        if (!map->m_codeSpace.empty()) owner = map;
    }
    return *owner;
}

bool CMapBase::IsInCodeSpace(CharCode code, size_t length) const {
    const uint32_t written = ReverseBytes(code, length);
    return std::ranges::any_of(
        m_codeSpace, [&](const WrittenRange& range) { return range.low.length == length && Contains(range, written); });
}

size_t CMapBase::GetCodeLength(CharCode code) const {
    const CMapBase& owner = GetCodeSpaceOwner();
    // Shorter lengths go first, so a code that fits both a one-byte and a two-byte range is one
    // byte long.
    for (size_t length = owner.m_shortest; length <= owner.m_longest; ++length) {
        if (owner.IsInCodeSpace(code, length)) return length;
    }
    return owner.GetLengthOfPartialMatch(code);
}

size_t CMapBase::GetLengthOfPartialMatch(CharCode code) const {
    // A code that lies in no range is as long as the range that holds the most of its leading bytes, so that
    // one bad code takes no more of the string than it can belong to; with none, it takes the fewest bytes.
    size_t length = m_shortest;
    size_t mostMatched = 0;
    for (const WrittenRange& range : m_codeSpace) {
        // With <00> <80> and <8140> <9FFC>, the bytes 81 20 match nothing of the first range and
        // one byte of the second, so the length is 2. The byte FF matches neither and takes 1.
        const size_t matched = CountLeadingBytesIn(range, code);
        const bool better =
            matched > mostMatched || (matched == mostMatched && matched != 0 && range.low.length < length);
        if (!better) continue;
        mostMatched = matched;
        length = range.low.length;
    }
    return length;
}

bool CMapBase::NextCode(std::string_view& codes, CharCode& code) const {
    const CMapBase& owner = GetCodeSpaceOwner();
    if (owner.m_shortest == owner.m_longest) return NextFixedCode(codes, owner.m_longest, code);
    if (codes.empty()) return false;
    std::string_view ahead = codes;
    // This peeks through a copy and consumes nothing; bytes missing at the end of the string stay
    // zero in `code`. The length found is then cut to what remains, so a truncated last code is
    // still returned. It is at least 1, because ReadCode refuses empty codes, so a caller's loop
    // ends.
    NextFixedCode(ahead, std::min(codes.size(), owner.m_longest), code);
    return NextFixedCode(codes, std::min(codes.size(), owner.GetCodeLength(code)), code);
}

CMap::CMap(std::string_view text, const ParentFinder<CMap>& findParent) {
    const std::string_view parentName = Parse(text);
    if (findParent) SetParent(findParent(parentName));
}

void CMap::HandleToken(std::string_view keyword, CMapLexer& lexer) {
    if (keyword == "begincidrange") {
        while (const std::optional<WrittenRange> range = lexer.ReadRange()) {
            // <0010> <001F> 100 stores 100 once for the whole range, and Lookup gives 0x0012 the
            // CID 102. Without a number the range is dropped and reading goes on.
            if (const auto cid = lexer.ReadNumber()) Add(range->low, range->high.value, *cid);
        }
    } else if (keyword == "begincidchar") {
        while (const std::optional<WrittenCode> code = lexer.ReadCode()) {
            if (const auto cid = lexer.ReadNumber()) Add(*code, code->value, *cid);
        }
    } else if (keyword == "beginbfchar") {
        // Some writers give the CIDs of an encoding as the hex destinations of bfchar and bfrange, and other readers
        // take them so.
        while (const std::optional<WrittenCode> code = lexer.ReadCode()) {
            if (const auto cid = lexer.ReadCode()) Add(*code, code->value, cid->value);
        }
    } else if (keyword == "beginbfrange") {
        while (const std::optional<WrittenRange> range = lexer.ReadRange()) {
            if (const auto cid = lexer.ReadCode()) {
                Add(range->low, range->high.value, cid->value);
            } else if (lexer.Accept('[')) {
                // An array of destination strings gives text, not CIDs: it is passed over, and the ranges after
                // it are read.
                while (lexer.ReadHexString()) {
                }
                lexer.Accept(']');
            }
        }
    }
}

std::optional<uint16_t> CMap::Lookup(CharCode code) const {
    const size_t length = GetCodeLength(code);
    const std::optional<Entry> entry = Find({ReverseBytes(code, length), length});
    if (!entry) return std::nullopt;
    return static_cast<uint16_t>(entry->match.value + entry->match.offset);
}

ToUnicode::ToUnicode(std::string_view text, const ParentFinder<ToUnicode>& findParent) {
    const std::string_view parentName = Parse(text);
    if (std::shared_ptr<const ToUnicode> parent = findParent ? findParent(parentName) : nullptr) {
        m_identity = false;
        SetParent(std::move(parent));
    }
}

void ToUnicode::HandleToken(std::string_view keyword, CMapLexer& lexer) {
    if (keyword == "beginbfchar") {
        ReadCharacters(lexer);
    } else if (keyword == "beginbfrange") {
        ReadRanges(lexer);
    }
}

void ToUnicode::ReadCharacters(CMapLexer& lexer) {
    m_identity = false;
    while (const std::optional<WrittenCode> code = lexer.ReadCode()) {
        if (const auto bytes = lexer.ReadHexString()) AddText(*code, code->value, *bytes);
    }
}

void ToUnicode::ReadRanges(CMapLexer& lexer) {
    while (const std::optional<WrittenRange> range = lexer.ReadRange()) {
        const std::optional<std::string> bytes = lexer.ReadHexString();
        if (range->low.value != 0 || range->high.value != 0xFFFF || bytes != std::string(2, '\0')) m_identity = false;
        if (bytes) {
            AddText(range->low, range->high.value, *bytes);
        } else if (lexer.Accept('[')) {
            ReadDestinationArray(*range, lexer);
        }
    }
}

void ToUnicode::ReadDestinationArray(const WrittenRange& range, CMapLexer& lexer) {
    // The 64-bit counter can pass a high bound of 0xFFFFFFFF without wrapping. Surplus strings are
    // read but not stored, so that the closing bracket is reached: <05> <06> [<0041> <0042>
    // <0043>] maps 5 and 6 and drops the third.
    for (uint64_t code = range.low.value; const auto bytes = lexer.ReadHexString(); ++code) {
        const auto value = static_cast<uint32_t>(code);
        if (code <= range.high.value) AddText({value, range.low.length}, value, *bytes);
    }
    lexer.Accept(']');
}

void ToUnicode::AddText(WrittenCode low, uint32_t high, std::string_view bytes) {
    if (bytes.empty()) return;
    const ByteSpan data = AsBytes(bytes.substr(0, limits::kCMapDestinationBytes));
    // The size is taken before the length is pushed, so it is the length's position. In an empty
    // map <00660069> gets the value 0 and stores 2, 0x66, 0x69. An odd last byte becomes the high
    // half of a unit.
    Add(low, high, static_cast<uint32_t>(m_texts.size()));
    m_texts.push_back(static_cast<char16_t>((data.size() + 1) / 2));
    // A destination of one byte is not UTF-16, but its writer meant the character of that number.
    if (data.size() == 1) return m_texts.push_back(data[0]);
    for (size_t i = 0; i < data.size(); i += 2) {
        m_texts.push_back(static_cast<char16_t>(data[i] << 8 | (i + 1 < data.size() ? data[i + 1] : 0)));
    }
}

std::u16string ToUnicode::Lookup(CharCode code, size_t length) const {
    const uint32_t written = ReverseBytes(code, length);
    std::optional<Entry> entry = Find({written, length});
    // Each Find walks the whole chain, so an entry of the exact length in an ancestor goes before
    // one of another length in this map.
    for (size_t other = 1; !entry && other <= kMaxCodeLength; ++other) {
        if (other != length) entry = Find({written, other});
    }
    if (!entry) return {};
    // The constructor takes only ToUnicode parents, so the cast holds for every owner.
    const std::u16string& texts = static_cast<const ToUnicode*>(entry->owner)->m_texts;
    std::u16string text = texts.substr(entry->match.value + 1, texts[entry->match.value]);
    // AddText stores no empty text, so there is a last unit. Only that unit moves: with <0010>
    // <0020> <0041>, code 0x12 has offset 2 and gives 0x43.
    text.back() = static_cast<char16_t>(text.back() + entry->match.offset);
    return text;
}

}  // namespace PDF::DOM::Tools
