/*
 * Small text helpers that share no state: page label numbers, XML escaping and the folder part of
 * a path. GetPageNumberText builds letters and Roman numerals in upper case and lowers them
 * afterwards, so each numbering scheme exists once. Both schemes grow with the number and are
 * therefore cut off with an ellipsis.
 */
#include "objects/TextUtilities.h"

#include <algorithm>

#include "base/Limits.h"

namespace PDF {
namespace {

std::wstring ToLetters(uint32_t number) {
    constexpr uint32_t kAlphabet = 26;
    constexpr uint32_t kLongestRun = 100;

    if (number == 0) return {};
    // The letter repeats once more after each round of the alphabet: 26 is Z, 27 is AA and 52 is
    // ZZ. Zero has returned above, as number - 1 would wrap around.
    const uint32_t count = (number - 1) / kAlphabet + 1;
    const std::wstring letters(std::min(count, kLongestRun), static_cast<wchar_t>(L'A' + (number - 1) % kAlphabet));
    // 2574 gives 99 times Z without dots; from 2575 on the result is 100 letters and the dots.
    return count < kLongestRun ? letters : letters + L"...";
}

std::wstring ToLowerAscii(std::wstring text) {
    for (wchar_t& character : text) {
        if (character >= L'A' && character <= L'Z') character = static_cast<wchar_t>(character - L'A' + L'a');
    }
    return text;
}

}  // namespace

std::wstring GetPageNumberText(PageNumberStyle style, uint32_t number) {
    switch (style) {
        case PageNumberStyle::Decimal: return std::to_wstring(static_cast<int32_t>(number));
        case PageNumberStyle::UpperRoman: return ToRoman(number);
        case PageNumberStyle::LowerRoman: return ToLowerAscii(ToRoman(number));
        case PageNumberStyle::UpperLetters: return ToLetters(number);
        case PageNumberStyle::LowerLetters: return ToLowerAscii(ToLetters(number));
        // None and values outside the enumeration have no number part.
        default: return {};
    }
}

std::wstring ToRoman(uint32_t number) {
    struct Numeral {
        uint32_t value;
        const wchar_t* text;
    };
    // The standard subtractive form, which every reader of page labels shows: 49 is XLIX, never IL.
    static constexpr Numeral kNumerals[] = {
        {1000, L"M"}, {900, L"CM"}, {500, L"D"}, {400, L"CD"}, {100, L"C"}, {90, L"XC"}, {50, L"L"},
        {40, L"XL"},  {10, L"X"},   {9, L"IX"},  {5, L"V"},    {4, L"IV"},  {1, L"I"},
    };

    std::wstring text;
    // The values must stay in descending order with the subtractive pairs among them: 49 takes XL,
    // leaving 9, which takes IX.
    for (const Numeral& numeral : kNumerals) {
        for (; number >= numeral.value; number -= numeral.value) {
            // Without this limit a number near the top of the range would produce over four
            // million letters. The dots appear only while some of the number is still left.
            if (text.size() >= limits::kRomanNumeralLength) return text + L"...";
            text += numeral.text;
        }
    }
    return text;
}

std::wstring EscapeXml(std::wstring_view text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    // One pass over the input keeps the ampersand of a new entity from being escaped again. Text
    // that is already escaped is escaped once more.
    for (const wchar_t character : text) {
        switch (character) {
            case L'&': escaped += L"&amp;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            case L'\'': escaped += L"&apos;"; break;
            case L'"': escaped += L"&quot;"; break;
            default: escaped += character;
        }
    }
    return escaped;
}

std::wstring GetFolderOfPath(std::wstring_view path) {
    const size_t separator = path.find_last_of(L"\\/");
    return std::wstring(separator == std::wstring_view::npos ? std::wstring_view() : path.substr(0, separator + 1));
}

}  // namespace PDF
