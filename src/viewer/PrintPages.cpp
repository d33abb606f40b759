// The print manager's list of pages and its choice of paper, which make no Windows calls.

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "viewer/PrintManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

/// Two paper sizes match when both sides differ by less than this, in tenths of a millimetre.
constexpr int kPaperTolerance = 15;
constexpr int16_t kCustomPaper = DMPAPER_USER;

// Reduces the typed text to bare items. Spaces go first, so that a trimmed comma or a split run of
// hyphens is recognised: ",1 - - 3,," becomes ",1--3,,", then "1--3", then "1-3". Empty items
// between commas stay, and ParsePageRange skips them.
std::wstring Normalize(std::wstring_view range) {
    std::wstring text;
    for (const wchar_t c : range)
        if (c != L' ') text += c;
    const size_t first = text.find_first_not_of(L',');
    if (first == std::wstring::npos) return {};
    text = text.substr(first, text.find_last_not_of(L',') - first + 1);
    // Each pass removes one hyphen and searches again, so a run of any length shrinks to a single
    // one.
    for (size_t dashes; (dashes = text.find(L"--")) != std::wstring::npos;)
        text.erase(dashes, 1);
    return text;
}

/// The number at the start of `text`, as its absolute value; 0 when there is none. Large values saturate.
unsigned long long LeadingNumber(std::wstring_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    unsigned long long value = 0;
    for (; i < text.size() && std::iswdigit(text[i]); ++i) {
        value = value * 10 + static_cast<unsigned long long>(text[i] - L'0');
        // Capping after each digit keeps the next multiplication by ten far inside 64 bits,
        // however many digits follow.
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return value;
}

// The count must be at least 1, because a clamp needs its lower bound to be no higher than its
// upper one; ParsePageRange returns early for an empty document.
unsigned long long ClampPage(unsigned long long page, unsigned count) {
    return std::clamp<unsigned long long>(page, 1, count);
}

// The comparison is strict: 2114 matches 2100, while 2115 does not.
bool SizesMatch(int width, int height, int paperWidth, int paperHeight) {
    auto close = [](int a, int b) { return std::abs(a - b) < kPaperTolerance; };
    return (close(width, paperWidth) && close(height, paperHeight)) ||
           (close(width, paperHeight) && close(height, paperWidth));
}

}  // namespace

// Page indexes are zero-based, while the normal form counts from one. With 4 pages, "3-1, 5" gives
// the indexes 2, 1, 0, 3 and the text "3-1, 4". Pages named twice are listed twice.
PageRangeList ParsePageRange(std::wstring_view range, unsigned pageCount) {
    PageRangeList list;
    if (pageCount == 0) return list;
    const std::wstring text = Normalize(range);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L',', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring_view token(text.data() + start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        const size_t dash = token.find(L'-');
        // These starting values serve open ranges: "-5" begins at 0, which clamps to page 1, and
        // "5-" runs to the last page.
        unsigned long long from = 0;
        unsigned long long to = pageCount;
        if (dash != 0) {
            const unsigned long long number = LeadingNumber(token);
            if (number != 0) from = number;
        }
        if (dash == std::wstring_view::npos) {
            to = from;
        } else {
            const unsigned long long number = LeadingNumber(token.substr(dash + 1));
            if (number != 0) to = number;
        }
        from = ClampPage(from, pageCount);
        to = ClampPage(to, pageCount);
        const long long step = from <= to ? 1 : -1;
        // The end is tested after the page is added, so equal bounds still give one page. The
        // counter is signed because a descending range steps by -1.
        for (long long page = static_cast<long long>(from) - 1;; page += step) {
            list.pages.push_back(static_cast<int32_t>(page));
            if (page == static_cast<long long>(to) - 1) break;
        }
        list.normalized += std::to_wstring(from);
        if (from != to) list.normalized += L'-' + std::to_wstring(to);
        list.normalized += L", ";
    }
    const size_t last = list.normalized.find_last_not_of(L", ");
    list.normalized.erase(last == std::wstring::npos ? 0 : last + 1);
    return list;
}

// Odd and even refer to positions in the list, not to page numbers: the even positions of 4, 5, 6
// hold only 5.
std::vector<int32_t> ArrangePages(std::vector<int32_t> pages, int pageMode, bool reverse) {
    if (pageMode == kPrintOddPositions || pageMode == kPrintEvenPositions) {
        std::vector<int32_t> kept;
        for (size_t i = pageMode == kPrintOddPositions ? 0 : 1; i < pages.size(); i += 2)
            kept.push_back(pages[i]);
        pages = std::move(kept);
    }
    if (reverse && pageMode != kPrintManualDuplex) std::reverse(pages.begin(), pages.end());
    if (pageMode != kPrintManualDuplex) return pages;
    const size_t n = pages.size();
    std::vector<int32_t> duplex;
    // The fronts come first in order, then the backs from last to first. Indexes 0 to 3 print as
    // 0, 2, 3, 1; indexes 0 to 4 print as 0, 2, 4, blank, 3, 1.
    for (size_t i = 0; i < n; i += 2)
        duplex.push_back(pages[i]);
    if (n > 1)
        for (size_t i = n % 2 == 0 ? n - 1 : n - 2;; i -= 2) {
            // The index is odd here and unsigned, so the loop must leave at 1 before the
            // subtraction wraps round.
            duplex.push_back(pages[i]);
            if (i < 2) break;
        }
    if (n % 2 == 1 && n > 1) duplex.insert(duplex.begin() + static_cast<std::ptrdiff_t>(n / 2 + 1), kBlankPage);
    return duplex;
}

Paper ChoosePaper(const Paper& defaultPaper, const std::vector<Paper>& papers, int width, int height) {
    if (SizesMatch(width, height, defaultPaper.width, defaultPaper.height)) return defaultPaper;
    bool custom = false;
    for (const Paper& paper : papers) {
        // The custom entry only shows that free sizes are accepted; its own measurements are not
        // compared, and a listed paper that fits still wins over it.
        if (paper.id == kCustomPaper) {
            custom = true;
            continue;
        }
        if (SizesMatch(width, height, paper.width, paper.height)) return paper;
    }
    if (custom)
        return {kCustomPaper, static_cast<int16_t>(std::clamp(width, 0, INT16_MAX)),
                static_cast<int16_t>(std::clamp(height, 0, INT16_MAX)), DMORIENT_PORTRAIT};
    return defaultPaper;
}

}  // namespace MV_PDF_LIB::QuickViewer
