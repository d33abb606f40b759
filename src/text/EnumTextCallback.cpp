/*
 * Gathers the text runs that an enumeration reports into one string and tidies that string when it
 * is read. OnText only appends runs and separators as they come and marks the text as changed.
 * GetText then replaces NULs, and ligatures if asked, once for each change. Reset empties the
 * string for another enumeration.
 */
#include "text/EnumTextCallback.h"

#include <algorithm>
#include <string_view>

namespace {

struct LetterReplacement {
    wchar_t letter;
    std::wstring_view letters;
};

/// The characters that searching and copying want spelled out. None of the replacements is replaced again.
constexpr LetterReplacement kReplacements[] = {
    {L'\0', L" "},       {L'\u00C6', L"AE"},  {L'\u00DF', L"ss"},      {L'\u00E6', L"ae"},
    {L'\u0132', L"IJ"},  {L'\u0133', L"ij"},  {L'\u0152', L"OE"},      {L'\u0153', L"oe"},
    {L'\u1D6B', L"ue"},  {L'\uFB00', L"ff"},  {L'\uFB01', L"fi"},      {L'\uFB02', L"fl"},
    {L'\uFB03', L"ffi"}, {L'\uFB04', L"ffl"}, {L'\uFB05', L"\u017Ft"}, {L'\uFB06', L"st"},
};

// Works into a second string, since a letter can grow: two units that end in U+FB03 become four.
void SpellOut(std::wstring& text) {
    std::wstring spelled;
    spelled.reserve(text.size());
    for (const wchar_t c : text) {
        const auto* found = std::ranges::find(kReplacements, c, &LetterReplacement::letter);
        if (found != std::end(kReplacements))
            spelled += found->letters;
        else
            spelled += c;
    }
    text = std::move(spelled);
}

}  // namespace

bool CEnumTextCallback::OnText(const wchar_t* text, size_t length, const PDF::Content::Quad*,
                               PDF::DOM::Tools::TextBreak breaks) {
    using PDF::DOM::Tools::TextBreak;
    // An empty run adds no separator either, whatever its breaks say.
    if (!text || length == 0) return true;
    m_read = false;
    Append(text, length);
    if (Has(breaks, TextBreak::Word)) Append(m_wordSeparator.data(), m_wordSeparator.size());
    // Both line flags together give one separator. A run that ends a word and a line gets the word
    // separator first.
    if (Has(breaks, TextBreak::LineOperator) || Has(breaks, TextBreak::Line))
        Append(m_lineSeparator.data(), m_lineSeparator.size());
    return true;
}

inline void CEnumTextCallback::Append(const wchar_t* text, size_t length) {
    // A run is often a single glyph, and a word's separator a single space: one unit goes on without a call into the
    // library's string code.
    if (length == 1)
        m_text.push_back(*text);
    else
        m_text.append(text, length);
}

void CEnumTextCallback::ShrinkToFit() {
    m_text.shrink_to_fit();
}

void CEnumTextCallback::Reset(std::wstring lineSeparator, std::wstring wordSeparator) {
    m_text.clear();
    m_read = true;
    m_lineSeparator = std::move(lineSeparator);
    m_wordSeparator = std::move(wordSeparator);
    m_replaceLetters = false;
}

const std::wstring& CEnumTextCallback::GetText() {
    if (m_read) return m_text;
    // Until the next run, further calls return at once. After one, the whole text is gone over
    // again, which leaves the part already replaced as it is.
    m_read = true;
    if (m_replaceLetters)
        SpellOut(m_text);
    else
        std::ranges::replace(m_text, L'\0', L' ');
    return m_text;
}
