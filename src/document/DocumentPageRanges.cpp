/*
 * Keeps page labels and thumbnail settings as ranges: a record on a page holds for that page and
 * those after it, up to the next page with a record, and a range without one uses the default in
 * m_pageList. The setters put a record on the first page of a range and another behind its end, so
 * that the pages that follow stay as they were. Labels are read from the catalog's PageLabels
 * number tree by ClearPageRecords and written back as a new tree by WritePageLabels.
 */
#include <algorithm>

#include "base/Checked.h"
#include "document/Document.h"
#include "document/NameTree.h"
#include "document/PageList.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {
namespace {

// One row of the table that ReadLabel searches by name and WriteLabel by style.
// PageNumberStyle::None has no row, because the file expresses it by leaving out S.
struct StyleName {
    PageNumberStyle style;
    std::string_view name;
};

constexpr StyleName kStyleNames[] = {
    {PageNumberStyle::Decimal, "D"},      {PageNumberStyle::UpperRoman, "R"},   {PageNumberStyle::LowerRoman, "r"},
    {PageNumberStyle::UpperLetters, "A"}, {PageNumberStyle::LowerLetters, "a"},
};

PageLabel ReadLabel(const CPDFDictionary& entries) {
    PageLabel label{.prefix = entries.GetText("P"), .firstNumber = entries.GetIntOr("St", 1)};
    const StyleName* style = std::ranges::find(kStyleNames, entries.GetNameOr("S"), &StyleName::name);
    // A name that is not in the table leaves the default style of PageLabel, whereas a missing S
    // means a label without a number.
    if (style != std::end(kStyleNames)) label.style = style->style;
    if (!entries.GetName("S")) label.style = PageNumberStyle::None;
    return label;
}

void WriteLabel(const PageLabel& label, CPDFDictionary& entries) {
    const StyleName* style = std::ranges::find(kStyleNames, label.style, &StyleName::style);
    if (style != std::end(kStyleNames)) entries.SetName("S", style->name);
    entries.SetText("P", label.prefix);
    entries.SetNumber("St", label.firstNumber);
}

/// The label of a range that starts at the page and numbers it as it is numbered now.
PageLabel ContinueLabelAt(const CPDFDocument& document, size_t index) {
    PageLabel label = document.GetPageLabelForPage(index);
    const size_t offset = index - document.FindPageLabelRangeStart(index);
    // With a range that starts at page 10 and counts from 5, page 13 gets 5 + 3 = 8. The sum is
    // made in double, so a large first number stops at the limit of int32_t instead of
    // overflowing.
    label.firstNumber = SaturatedCast<int32_t>(label.firstNumber + static_cast<double>(offset));
    return label;
}

/// Limits `last` to the last page; false when no page is left in the range.
bool LimitRange(const CPageList& pages, size_t first, size_t& last) {
    // Tested first because the count is unsigned, and 0 - 1 would wrap to a huge last page.
    if (pages.GetCount() == 0) return false;
    last = std::min(last, pages.GetCount() - 1);
    return first <= last;
}

}  // namespace

size_t CPDFDocument::FindPageLabelRangeStart(size_t index) const {
    return m_pageList->FindLabelRangeStart(index);
}

size_t CPDFDocument::FindThumbnailRangeStart(size_t index) const {
    return m_pageList->FindThumbnailRangeStart(index);
}

// The reference is to the record of the range's first page or to the shared default, not to
// something owned by `index`. Its firstNumber belongs to the first page of the range;
// ContinueLabelAt works out the number for `index`.
const PageLabel& CPDFDocument::GetPageLabelForPage(size_t index) const {
    const CPDFPage* start = GetPageAt(FindPageLabelRangeStart(index));
    return start && start->GetPageLabel() ? *start->GetPageLabel() : m_pageList->defaultLabel;
}

const ThumbnailSettings& CPDFDocument::GetThumbnailSettingsForPage(size_t index) const {
    const CPDFPage* start = GetPageAt(FindThumbnailRangeStart(index));
    return start && start->GetThumbnailSettings() ? *start->GetThumbnailSettings() : m_pageList->defaultThumbnails;
}

std::wstring CPDFDocument::GetPageLabelText(size_t index) const {
    const PageLabel label = ContinueLabelAt(*this, index);
    if (label.style == PageNumberStyle::None) return label.prefix;
    // A negative number is shown as 0, since the cast would turn -3 into 4294967293.
    return label.prefix + GetPageNumberText(label.style, static_cast<uint32_t>(std::max(label.firstNumber, 0)));
}

void CPDFDocument::SetPageLabelRange(size_t first, size_t last, PageLabel label) {
    CPDFPage* start = LimitRange(*m_pageList, first, last) ? GetPageAt(first) : nullptr;
    if (!start) return;
    // Must come before the records are cleared, as the page behind the range may take its label
    // from one of them. If one range counts from 1 at page 0 and pages 2 to 4 get a new label,
    // page 5 receives a record with first number 6 and keeps its number.
    if (CPDFPage* next = GetPageAt(last + 1)) next->SetPageLabel(ContinueLabelAt(*this, last + 1));
    // A page that cannot be loaded has no record of its own.
    for (size_t index = first; index <= last; ++index) {
        if (CPDFPage* page = GetPageAt(index)) page->ClearPageLabel();
    }
    start->SetPageLabel(label);
}

void CPDFDocument::SetThumbnailRange(size_t first, size_t last, ThumbnailSettings settings) {
    CPDFPage* start = LimitRange(*m_pageList, first, last) ? GetPageAt(first) : nullptr;
    if (!start) return;
    // Settings do not count up from page to page, so the page behind the range takes them over
    // unchanged.
    if (CPDFPage* next = GetPageAt(last + 1)) next->SetThumbnailSettings(GetThumbnailSettingsForPage(last + 1));
    for (size_t index = first; index <= last; ++index) {
        if (CPDFPage* page = GetPageAt(index)) page->ClearThumbnailSettings();
    }
    start->SetThumbnailSettings(settings);
}

// Thumbnails are on by default if a loaded page has one. The default size is a square with the
// longest side found: thumbnails of 76 x 106 and 100 x 80 give 106 x 106. Without a usable size,
// width and height stay as they are.
void CPDFDocument::UpdateThumbnailDefaults() {
    ThumbnailSettings& defaults = m_pageList->defaultThumbnails;
    defaults.enabled = false;
    int largest = 0;
    // A page that is not loaded has no /Thumb.
    for (size_t index = 0; index < m_pageList->GetCount(); ++index) {
        const CPDFPage* page = m_pageList->GetLoadedAt(index);
        const CPDFStream* thumbnail = page ? page->GetStream("Thumb") : nullptr;
        if (!thumbnail) continue;
        defaults.enabled = true;
        const CPDFDictionary& image = thumbnail->GetDictionary();
        largest = std::max({largest, image.GetIntOr("Width"), image.GetIntOr("Height")});
    }
    if (largest != 0) defaults.width = defaults.height = largest;
    m_settings->imageOutput.compression = 0;
}

// Old labels go first, so that a page the tree does not mention ends up without a record.
// Thumbnail settings are left alone.
void CPDFDocument::ClearPageRecords() {
    for (size_t index = 0; index < m_pageList->GetCount(); ++index) {
        if (CPDFPage* page = m_pageList->GetLoadedAt(index)) page->ClearPageLabel();
    }
    if (const CPDFDictionary* catalog = GetCatalog(false)) ReadPageLabelsNode(catalog->GetDictionary("PageLabels"));
}

void CPDFDocument::ReadPageLabelsNode(CPDFDictionary* root) {
    WalkTreeNodes(root, [this](const CPDFDictionary& node) {
        const CPDFArray* pairs = node.GetArray("Nums");
        // A node without Nums has no pairs of its own, and returning true lets the walk go on to
        // its children.
        if (!pairs) return true;
        for (size_t position = 0; position < pairs->GetCount(); position += 2) {
            // Nums alternates page indexes and label dictionaries. An index that is missing or not
            // a number becomes -1 and its pair is skipped.
            const int index = pairs->GetIntOr(position, -1);
            CPDFPage* page = index < 0 ? nullptr : GetPageAt(static_cast<size_t>(index));
            const CPDFDictionary* entries = pairs->GetDictionary(position + 1);
            if (page && entries) page->SetPageLabel(ReadLabel(*entries));
        }
        return false;
    });
}

void CPDFDocument::WritePageLabels() {
    CPDFDictionary* catalog = GetCatalog(false);
    if (!catalog) return;
    const size_t count = GetPageCount();
    // No tree is needed when a single range covers the whole document and its label equals a
    // default PageLabel. The test for 0 keeps `count - 1` from wrapping.
    if (count == 0 || (FindPageLabelRangeStart(count - 1) == 0 && GetPageLabelForPage(0) == PageLabel())) {
        catalog->RemoveKey("PageLabels");
        return;
    }

    auto* tree = New<CPDFDictionary>();
    CPDFArray* pairs = tree->SetNewArray("Nums");
    // The file numbers the pages that it holds: a page that can no longer be loaded is not written, and the page
    // after it starts a range that numbers it as it is numbered here.
    size_t written = 0;
    // True from the start because a page label tree must have an entry for page 0. With five pages
    // numbered 1 to 5, of which the third cannot be loaded, the entries are 0 with St 1 and 2 with
    // St 4.
    bool startsRange = true;
    for (size_t index = 0; index < count; ++index) {
        const CPDFPage* page = GetPageAt(index);
        if (!page) {
            startsRange = true;
            continue;
        }
        if (startsRange || page->GetPageLabel()) {
            pairs->AddNumber(static_cast<double>(written));
            WriteLabel(ContinueLabelAt(*this, index), *pairs->AddNewDictionary());
        }
        startsRange = false;
        ++written;
    }
    catalog->SetReference("PageLabels", tree);
}

}  // namespace PDF
