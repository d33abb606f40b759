#pragma once

#include <string>

#include "pages/filters/TextFilter.h"

/// Collects the text runs of an enumeration into one string, with separators where the runs say that a word or a
/// line ends.
class CEnumTextCallback final : public PDF::DOM::Tools::IPDFEnumTextCallback {
public:
    /// With `replaceLetters`, ligatures and letters that stand for two letters are spelled out when the text is read.
    CEnumTextCallback(std::wstring lineSeparator, std::wstring wordSeparator, bool replaceLetters)
        : m_lineSeparator(std::move(lineSeparator)),
          m_wordSeparator(std::move(wordSeparator)),
          m_replaceLetters(replaceLetters) {}

    /// Always true: the enumeration runs to its end.
    bool OnText(const wchar_t* text, size_t length, const PDF::Content::Quad* quad,
                PDF::DOM::Tools::TextBreak breaks) override;
    /// Starts anew with these separators and no letters replaced. The room that the text took is kept for the next.
    void Reset(std::wstring lineSeparator, std::wstring wordSeparator);
    /// Valid until the next run or Reset. NUL characters read as spaces.
    const std::wstring& GetText();
    /// Lets go of the room that the text grew into, for a user that keeps the text.
    void ShrinkToFit();

private:
    inline void Append(const wchar_t* text, size_t length);

    std::wstring m_lineSeparator;
    std::wstring m_wordSeparator;
    bool m_replaceLetters;
    /// Whether the text is as it was when last read.
    bool m_read = true;
    std::wstring m_text;
};
