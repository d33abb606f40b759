/*
 * Keeps a text as a row of records, each with a font code, flags, a spacing and a style, and
 * carries out the edits on that row. Characters become codes of the style's font through ToCode on
 * the way in and characters again through ToChar on the way out, while line breaks and tabs are
 * told by flags instead of codes. The calls that append or insert a string end in
 * InsertTextWithStyle, which takes the whole string or nothing. Edits of the records compute no
 * positions: they mark the layout dirty, directly or through FollowLastStyle, and UpdateLayout
 * does the work later.
 */
#include "text/TextBlock.h"

#include <algorithm>

#include "text/TextLayoutCache.h"

namespace PDF::Text {

namespace {

constexpr wchar_t kLineFeed = 10;
constexpr wchar_t kTabCharacter = 9;
// In ems, stored as the tab's extra advance because a tab's glyph measures 0: at a font size of 12
// a tab moves the pen by 48 units before horizontal scaling.
constexpr float kTabAdvance = 4.0f;

}  // namespace

CTextBlock::CTextBlock() : m_defaultStyle(new CTextStyle), m_widths(std::make_unique<WidthCache>()) {}

// Defined here rather than in the header, where WidthCache is only declared and the unique_ptr
// could not destroy it.
CTextBlock::~CTextBlock() = default;

// Without font information a character is its own code and none is refused; with it, an empty
// result means that the font has no code for the character.
std::optional<uint16_t> CTextBlock::ToCode(const CTextStyle& style, wchar_t character) const {
    IFontInfo* font = style.GetFontInfo();
    if (!font) return static_cast<uint16_t>(character);
    uint16_t code = 0;
    if (!font->CharToCode(character, code)) return std::nullopt;
    return code;
}

// The flags are tested before the code, since line break and tab records are inserted with code 0.
wchar_t CTextBlock::ToChar(const CTextChar& record) const {
    if (record.IsLineBreak()) return kLineFeed;
    if (record.IsTab()) return kTabCharacter;
    IFontInfo* font = record.style ? record.style->GetFontInfo() : nullptr;
    if (!font) return static_cast<wchar_t>(record.code);
    // Stays 0 if CodeToChar fills in nothing, as its result is not looked at.
    wchar_t character = 0;
    font->CodeToChar(record.code, character);
    return character;
}

wchar_t CTextBlock::GetChar(int index) const {
    return IsValidIndex(index) ? ToChar(m_chars[index]) : 0;
}

bool CTextBlock::SetChar(int index, wchar_t character) {
    if (!IsValidIndex(index)) throw false;
    CTextChar& record = m_chars[index];
    if (character == kTabCharacter) {
        record.flags |= CharFlag::kTab;
    } else if (character == kLineFeed) {
        record.flags |= CharFlag::kLineBreak;
    } else {
        // The record keeps its style, so the character has to exist in that style's font. A
        // refusal returns before the record or the layout state is touched.
        const std::optional<uint16_t> code = ToCode(*record.style.Get(), character);
        if (!code) return false;
        record.code = *code;
        // Without this, a letter put over a line break would still read as a break, because ToChar
        // and the layout queries go by the flags.
        record.flags &= ~(CharFlag::kTab | CharFlag::kLineBreak);
    }
    MarkDirty();
    return true;
}

uint8_t CTextBlock::GetCharFlags(int index) const {
    return IsValidIndex(index) ? m_chars[index].flags : 0;
}

void CTextBlock::SetCharFlags(int index, uint8_t flags) {
    if (!IsValidIndex(index)) return;
    // Only the mark gets through: 0x1F given for a tab record (4) leaves 0x14.
    m_chars[index].flags |= flags & CharFlag::kMarked;
    MarkDirty();
}

void CTextBlock::SetTextSource(ITextSource* source) {
    // The pointer is kept but not owned, so the source has to outlive its use by the block.
    // Another source can give marked records other widths, hence the new layout.
    m_textSource = source;
    MarkDirty();
}

float CTextBlock::GetCharSpacing(int index) const {
    return IsValidIndex(index) ? m_chars[index].extraAdvance : 0;
}

void CTextBlock::SetCharSpacing(int index, float value) {
    if (!IsValidIndex(index)) return;
    m_chars[index].extraAdvance = value;
    MarkDirty();
}

// Clearing leaves the default style in place, so the new text goes on in the style the old one
// ended with. If that style's font lacks one of the characters, the block stays empty.
void CTextBlock::SetText(std::wstring_view text) {
    Clear();
    AppendText(text);
}

std::wstring CTextBlock::GetText() const {
    std::wstring text;
    text.reserve(m_chars.size());
    for (const CTextChar& record : m_chars)
        text.push_back(ToChar(record));
    return text;
}

void CTextBlock::GetBoxSize(float& width, float& height) const {
    width = m_boxWidth;
    height = m_boxHeight;
}

void CTextBlock::SetBoxSize(float width, float height) {
    // The viewer sets the box of a field's text again each time the page moves: the same box keeps the layout.
    if (width == m_boxWidth && height == m_boxHeight) return;
    m_boxWidth = width;
    m_boxHeight = height;
    MarkDirty();
}

void CTextBlock::SetAlignment(int alignment) {
    m_alignment = alignment;
    MarkDirty();
}

void CTextBlock::SetHorizontalPlacement(int placement) {
    m_horizontalPlacement = placement;
    MarkDirty();
}

void CTextBlock::SetVerticalPlacement(int placement) {
    m_verticalPlacement = placement;
    MarkDirty();
}

void CTextBlock::SetWrapMode(int mode) {
    m_wrapMode = mode;
    MarkDirty();
}

void CTextBlock::SetBackgroundColor(const uint32_t* argb) {
    // Null keeps the present colour. The layout stays valid, as a background moves no glyph.
    if (argb) m_background = *argb;
}

CTextStyle* CTextBlock::GetStyle(int index) const {
    return IsValidIndex(index) ? m_chars[index].style.Get() : m_defaultStyle.Get();
}

// Keeps the default style equal to that of the last record, so that appended text continues it. An
// emptied block keeps the style it had last. Methods that end here need no MarkDirty of their own.
void CTextBlock::FollowLastStyle() {
    if (!m_chars.empty()) m_defaultStyle = m_chars.back().style;
    MarkDirty();
}

bool CTextBlock::SetStyle(int index, int count, CTextStyle* style) {
    if (!style) return false;
    // The count is not shortened by the part cut off: index -2 with count 5 styles records 0 to 4.
    if (index < 0) index = 0;
    if (index >= GetLength()) {
        if (m_chars.empty()) m_defaultStyle = StyleRef(style);
        return true;
    }
    // Added in 64 bits, so that a huge count can mean "to the end": index 4 with count 2147483647
    // in a text of 10 gives 10 instead of overflowing.
    const int end = static_cast<int>(std::min<int64_t>(GetLength(), int64_t{index} + count));
    for (int i = index; i < end; ++i) {
        CTextChar& record = m_chars[i];
        IFontInfo* oldFont = record.style ? record.style->GetFontInfo() : nullptr;
        IFontInfo* newFont = style->GetFontInfo();
        const void* oldFace = oldFont ? oldFont->GetFont() : nullptr;
        const void* newFace = newFont ? newFont->GetFont() : nullptr;
        // Codes belong to a face, so they are translated only when the face changes. ToChar reads
        // the record through its old style and therefore has to run before the new one is stored.
        if (!record.IsLineBreak() && !record.IsTab() && oldFace != newFace) {
            const std::optional<uint16_t> code = ToCode(*style, ToChar(record));
            if (!code) {
                // The records before this one already have the new style and keep it: a refusal at
                // the third of five leaves two restyled. The layout is marked dirty for their
                // sake.
                FollowLastStyle();
                return false;
            }
            record.code = *code;
        }
        record.style = StyleRef(style);
    }
    FollowLastStyle();
    return true;
}

// An empty text has one line, and "a" followed by a line break has two. The test for a break must
// match the one in GetLineStart, or the count and the starts would disagree.
int CTextBlock::GetLineCount() const {
    return 1 + static_cast<int>(std::count_if(m_chars.begin(), m_chars.end(), [](const CTextChar& record) {
               return record.IsLineBreak() && record.style;
           }));
}

int CTextBlock::GetLineStart(int line) const {
    if (line == 0) return 0;
    if (m_chars.empty() || line < 0) return -1;
    int found = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_chars[i].IsLineBreak() && m_chars[i].style && ++found == line) return i + 1;
    }
    return -1;
}

void CTextBlock::CopyFrom(IText& other) {
    Clear();
    m_defaultStyle = StyleRef(other.GetStyle(other.GetLength()));
    AppendText(other.GetText());
    m_background = other.GetBackgroundColor();
    // Writes the members directly, past the setters; the FollowLastStyle at the end marks the
    // layout dirty for all of these.
    other.GetBoxSize(m_boxWidth, m_boxHeight);
    m_horizontalPlacement = other.GetHorizontalPlacement();
    m_verticalPlacement = other.GetVerticalPlacement();
    m_wrapMode = other.GetWrapMode();
    // If the text was refused, this block is empty and the loop does not run.
    const int count = std::min(GetLength(), other.GetLength());
    for (int i = 0; i < count; ++i) {
        m_chars[i].style = StyleRef(other.GetStyle(i));
        m_chars[i].extraAdvance = other.GetCharSpacing(i);
    }
    FollowLastStyle();
}

// Takes the records with their codes, where CopyFrom encodes the text anew. Bounds, line offsets
// and cached widths are not taken over; the next layout makes them again.
void CTextBlock::CopyFromBlock(const CTextBlock& other) {
    if (&other == this) return;
    m_background = other.m_background;
    m_boxWidth = other.m_boxWidth;
    m_boxHeight = other.m_boxHeight;
    m_horizontalPlacement = other.m_horizontalPlacement;
    m_verticalPlacement = other.m_verticalPlacement;
    m_alignment = other.m_alignment;
    m_wrapMode = other.m_wrapMode;
    m_flags = other.m_flags;
    m_defaultStyle = other.m_defaultStyle;
    m_chars = other.m_chars;
    m_textSource = other.m_textSource;
    MarkDirty();
}

bool CTextBlock::AppendTextWithStyle(std::wstring_view text, CTextStyle* style) {
    return InsertTextWithStyle(text, GetLength(), style);
}

bool CTextBlock::AppendText(std::wstring_view text) {
    return AppendTextWithStyle(text, GetStyle(GetLength()));
}

bool CTextBlock::InsertText(std::wstring_view text, int index) {
    // The text takes the style of the character it is put in front of. An index out of range
    // appends, in the default style.
    return InsertTextWithStyle(text, index, GetStyle(index));
}

bool CTextBlock::InsertTextWithStyle(std::wstring_view text, int index, CTextStyle* style) {
    if (!style) return false;
    // Checked before any record holds the style, so that a refused text leaves an unreferenced style alive.
    for (const wchar_t character : text) {
        if (character != kLineFeed && character != kTabCharacter && !ToCode(*style, character)) return false;
    }
    // Built aside and inserted in one go, so the records behind the insertion point move once and
    // not once per character.
    std::vector<CTextChar> records;
    records.reserve(text.size());
    for (const wchar_t character : text) {
        if (character == kTabCharacter) {
            records.emplace_back(0, kTabAdvance, CharFlag::kTab, style);
        } else if (character == kLineFeed) {
            records.emplace_back(0, 0.0f, CharFlag::kLineBreak, style);
        } else {
            // The optional holds a value here: the first loop has returned for a character without
            // a code.
            records.emplace_back(*ToCode(*style, character), 0.0f, 0, style);
        }
    }
    const auto at = index < 0 || index >= GetLength() ? m_chars.end() : m_chars.begin() + index;
    m_chars.insert(at, std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    FollowLastStyle();
    return true;
}

void CTextBlock::InsertRecords(int index, std::vector<CTextChar> records) {
    const auto at = index < 0 || index >= GetLength() ? m_chars.end() : m_chars.begin() + index;
    m_chars.insert(at, std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    FollowLastStyle();
}

void CTextBlock::AppendRecord(CTextChar record) {
    m_chars.push_back(std::move(record));
    FollowLastStyle();
}

void CTextBlock::DeleteRange(int first, int count) {
    // A negative start is refused, not clamped as in SetStyle, and a call that removes nothing
    // keeps the layout.
    if (first < 0 || first >= GetLength() || count <= 0) return;
    const int end = static_cast<int>(std::min<int64_t>(GetLength(), int64_t{first} + count));
    m_chars.erase(m_chars.begin() + first, m_chars.begin() + end);
    FollowLastStyle();
}

// Styles are compared by identity, so two separate style objects with the same settings count as
// different. The boxes are left out, since the layout derives them.
bool CTextBlock::IsEqual(const IText& other) const {
    const auto* block = dynamic_cast<const CTextBlock*>(&other);
    if (!block) return false;
    if (m_background != block->m_background || m_boxWidth != block->m_boxWidth || m_boxHeight != block->m_boxHeight ||
        m_horizontalPlacement != block->m_horizontalPlacement || m_verticalPlacement != block->m_verticalPlacement ||
        m_alignment != block->m_alignment || m_wrapMode != block->m_wrapMode || m_flags != block->m_flags ||
        m_textSource != block->m_textSource || m_defaultStyle.Get() != block->m_defaultStyle.Get() ||
        m_chars.size() != block->m_chars.size())
        return false;
    // The sizes were found equal above, which this form of std::equal relies on to stay within the
    // second row.
    return std::equal(m_chars.begin(), m_chars.end(), block->m_chars.begin(), [](const auto& a, const auto& b) {
        return a.code == b.code && a.flags == b.flags && a.extraAdvance == b.extraAdvance &&
               a.style.Get() == b.style.Get();
    });
}

}  // namespace PDF::Text
