/*
 * Lays out RTF or plain text in a hidden rich-edit control and adds the result to a document as
 * pages. The constructor sets up the control, Load applies the layout settings and streams the
 * text in, and ConvertToPages records one metafile for each page, column by column, until the text
 * is used up. Settings that shape the text must therefore be set before Load. Columns are normally
 * formatted by the control's print message; if that makes no progress, the control is sized to the
 * column, scrolled and made to paint itself. Both ways return the character at which the next
 * column starts.
 */
#include "converters/rtf/RtfConverter.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "converters/rtf/PaintedBackground.h"
#include "document/Document.h"
#include "pages/Page.h"

namespace PDF::Converters {
namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerInch = 1440;
constexpr double kHundredthMmPerPoint = 2540.0 / 72;
/// The control holds 64 K characters unless told otherwise, and would cut longer text short.
constexpr LPARAM kTextLimit = 0x7FFFFFFE;
constexpr DWORD kWordWrapMode = WBF_WORDWRAP | WBF_WORDBREAK | WBF_OVERFLOW | WBF_LEVEL1 | WBF_LEVEL2;
// Bounds the scrolling when the control never brings the line exactly to the top.
constexpr int kScrollAttempts = 8;
constexpr DWORD kStorageMode = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Drops fractions of a twip: 12.5 points are 250 twips, and 0.99 of a twip is 0.
LONG Twips(double points) {
    return static_cast<LONG>(points * kTwipsPerPoint);
}

/// `metafile` without the control's own background behind its lines; the same metafile when none can be taken out.
Win::UniqueMetafile WithoutControlBackground(Win::UniqueMetafile metafile) {
    // The first call, without a buffer, only asks for the size.
    const UINT size = GetEnhMetaFileBits(metafile.Get(), 0, nullptr);
    Bytes bits(size);
    if (size == 0 || GetEnhMetaFileBits(metafile.Get(), size, bits.data()) != size) return metafile;
    // The control fills with the window's colour unless it is given another.
    const Bytes kept = WithoutPaintedBackground(bits, GetSysColor(COLOR_WINDOW));
    Win::UniqueMetafile copy(kept.empty() ? nullptr : SetEnhMetaFileBits(static_cast<UINT>(kept.size()), kept.data()));
    // SetEnhMetaFileBits may fail as well, in which case the untouched original goes back.
    return copy ? std::move(copy) : std::move(metafile);
}

// The control calls this again and again during EM_STREAMIN. `read` starts at 0, so a call that
// gets nothing reports no bytes, which ends the streaming.
DWORD CALLBACK ReadFromStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    ULONG read = 0;
    reinterpret_cast<IStream*>(cookie)->Read(buffer, static_cast<ULONG>(wanted), &read);
    *got = static_cast<LONG>(read);
    return 0;
}

}  // namespace

// Loading the library registers the rich-edit window class, so it has to happen before the window
// is created in the body.
CRTFConverter::CRTFConverter() : m_library(L"riched20.dll") {
    m_settings.size = TextLayoutSettings::kExtendedSize;
    m_settings.textFormat = static_cast<uint32_t>(TextFormat::Rtf);
    m_window.Reset(
        CreateWindowExW(0, RICHEDIT_CLASSW, L"", ES_MULTILINE, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    if (!m_library || !m_window) throw MV_PDF_LIB::IExceptionBadHandle();
    // Without a name this is a temporary file that disappears on release. If it cannot be made,
    // `m_storage` stays empty and GetNewStorage answers E_NOTIMPL.
    StgCreateDocfile(nullptr, kStorageMode | STGM_DELETEONRELEASE, 0, m_storage.Put());
    // The control now holds a pointer to this object, one more reason for the destructor to
    // destroy the window first.
    SendMessageW(m_window.Get(), EM_SETOLECALLBACK, 0,
                 reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(this)));
    SendMessageW(m_window.Get(), EM_EXLIMITTEXT, 0, kTextLimit);
}

CRTFConverter::~CRTFConverter() {
    // The window goes before the library that draws it.
    m_window.Reset();
}

void CRTFConverter::SetLayoutSettings(const TextLayoutSettings& settings) {
    // Must come before the copy, because the number of bytes copied is taken from the caller's own
    // structure.
    Validate(settings, true);
    std::memcpy(&m_settings, &settings, settings.size);
}

STDMETHODIMP CRTFConverter::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IRichEditOleCallback) {
        *object = static_cast<IRichEditOleCallback*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CRTFConverter::GetNewStorage(LPSTORAGE* storage) {
    if (!storage) return E_INVALIDARG;
    if (!m_storage) return E_NOTIMPL;
    // The running number gives each embedded object a name of its own within the shared storage.
    const std::wstring name = std::to_wstring(m_storageCount++);
    return m_storage->CreateStorage(name.c_str(), kStorageMode, 0, 0, storage);
}

// Replaces the whole content. The formats are set on the selection before streaming, so that text
// without formatting of its own takes them on.
void CRTFConverter::Load(IStream* stream) {
    if (!stream) throw MV_PDF_LIB::IExceptionBadPtr();
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    const HWND window = m_window.Get();
    // From 0 to -1 selects everything, so that the new text replaces the old.
    CHARRANGE all{0, -1};
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));

    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof(paragraph);
    // The control takes over only the fields named in the mask.
    paragraph.dwMask =
        PFM_STARTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
    paragraph.dxStartIndent = Twips(m_settings.firstLineIndent);
    // The offset of the later lines counts from the first line's indent. An indent of 18 points
    // gives 360 and -360, which puts the later lines back at the margin.
    paragraph.dxOffset = -paragraph.dxStartIndent;
    paragraph.wAlignment = static_cast<WORD>(m_settings.alignment);
    paragraph.dySpaceBefore = Twips(m_settings.spaceBefore);
    paragraph.dySpaceAfter = Twips(m_settings.spaceAfter);
    paragraph.dyLineSpacing = Twips(m_settings.lineSpacing);
    paragraph.bLineSpacingRule = 3;
    SendMessageW(window, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));

    CHARFORMAT2W character{};
    character.cbSize = sizeof(character);
    character.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    character.dwEffects = m_settings.fontEffects;
    character.yHeight = Twips(m_settings.fontSize);
    character.crTextColor = m_settings.textColor;
    static_assert(std::size(character.szFaceName) == kFontNameLength);
    std::copy(std::begin(m_settings.fontName), std::end(m_settings.fontName), character.szFaceName);
    // Ends a name that fills the whole array.
    character.szFaceName[kFontNameLength - 1] = L'\0';
    SendMessageW(window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&character));
    // The control's default as well: some controls give text streamed in over the whole content the default format
    // rather than the selection's, which plain text would then show in the system font.
    SendMessageW(window, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&character));

    // The cookie carries the stream's pointer, which ReadFromStream casts back. Streaming finishes
    // within the EM_STREAMIN call, so `stream` need not outlive Load.
    EDITSTREAM input{reinterpret_cast<DWORD_PTR>(stream), 0, ReadFromStream};
    // The code page goes into the high word and the format flags into the low one.
    const WPARAM format = (WPARAM{m_settings.codePage} << 16) | m_settings.textFormat;
    SendMessageW(window, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&input));
    // RTF carries its own paragraph formats, which must not be overwritten.
    if (m_settings.textFormat != static_cast<uint32_t>(TextFormat::Rtf)) KeepParagraphFormat(paragraph);
}

void CRTFConverter::KeepParagraphFormat(const PARAFORMAT2& paragraph) {
    // Plain text brings no paragraph format of its own, yet some controls give text streamed in over the whole
    // content a fresh one; the settings' format then goes on again.
    const HWND window = m_window.Get();
    CHARRANGE all{0, -1};
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    PARAFORMAT2 kept{};
    kept.cbSize = sizeof(kept);
    SendMessageW(window, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&kept));
    if (kept.wAlignment != paragraph.wAlignment || kept.dxStartIndent != paragraph.dxStartIndent ||
        kept.dxOffset != paragraph.dxOffset || kept.dySpaceBefore != paragraph.dySpaceBefore ||
        kept.dySpaceAfter != paragraph.dySpaceAfter || kept.dyLineSpacing != paragraph.dyLineSpacing ||
        kept.bLineSpacingRule != paragraph.bLineSpacingRule)
        SendMessageW(window, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    // Nothing stays selected, as after streaming in.
    CHARRANGE start{0, 0};
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
}

LONG CRTFConverter::TextLength() const {
    // Counted in characters, like the positions that the formatting returns, since ConvertToPages
    // compares the two to find the end.
    GETTEXTLENGTHEX query{GTL_PRECISE | GTL_NUMCHARS, 1200};
    return static_cast<LONG>(SendMessageW(m_window.Get(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
}

// Formats text from `start` into one column and returns the position after the last character that
// fitted. `painting` belongs to the caller: once set, it stays set, and later columns go straight
// to PaintColumn.
LONG CRTFConverter::FormatColumn(HDC dc, HDC reference, const RECT& column, LONG start, LONG length, bool& painting) {
    if (!painting) {
        FORMATRANGE range{};
        range.hdc = dc;
        range.hdcTarget = reference;
        range.rc = column;
        range.rcPage = {0, 0, Twips(m_settings.pageWidth), Twips(m_settings.pageHeight)};
        // An end of -1 means up to the end of the text; the rectangle decides how much is taken.
        range.chrg = {start, -1};
        const auto next =
            static_cast<LONG>(SendMessageW(m_window.Get(), EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
        if (next > start) return next;
        // A control that lays nothing out this way paints itself instead, into the same rectangles.
        painting = true;
        // Drops what the control cached for formatting and has it wrap lines at its window's width
        // again, which PaintColumn relies on.
        SendMessageW(m_window.Get(), EM_FORMATRANGE, FALSE, 0);
        SendMessageW(m_window.Get(), EM_SETTARGETDEVICE, 0, 0);
    }
    return PaintColumn(dc, column, start, length);
}

// Paints the whole lines that fit into the column and returns the start of the first line left
// over, or `length` when there is none. Heights and line positions are in pixels of the reference
// device.
LONG CRTFConverter::PaintColumn(HDC dc, const RECT& column, LONG start, LONG length) {
    const HWND window = m_window.Get();
    // At 96 dots per inch, 9360 twips are 6.5 inches and so 624 pixels.
    const int width = MulDiv(column.right - column.left, m_dpiX, kTwipsPerInch);
    const int height = MulDiv(column.bottom - column.top, m_dpiY, kTwipsPerInch);
    // Nothing could ever fit, so the text counts as finished and the page loop ends.
    if (width <= 0 || height <= 0) return length;
    // Comes before any question about lines, because a new width breaks the text into different
    // ones.
    SizeClientArea(width, height);

    const auto lineCount = static_cast<LONG>(SendMessageW(window, EM_GETLINECOUNT, 0, 0));
    const auto first = static_cast<LONG>(SendMessageW(window, EM_EXLINEFROMCHAR, 0, start));
    const auto lineStart = [&](LONG line) { return static_cast<LONG>(SendMessageW(window, EM_LINEINDEX, line, 0)); };
    const auto topOf = [&](LONG line) {
        POINTL point{};
        SendMessageW(window, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), lineStart(line));
        return point.y;
    };
    // Scrolls the column's first line to the top of the window. The position set is remembered rather than asked
    // back: a control may report the scroll position of a long text scaled to 16 bits.
    LONG origin = topOf(first);
    for (int attempt = 0; origin != 0 && attempt < kScrollAttempts; ++attempt) {
        POINT target{0, m_scrollY + origin};
        SendMessageW(window, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&target));
        const LONG moved = topOf(first);
        // Where the control scrolled to, which is less than asked for at the end of the text.
        m_scrollY = target.y - moved;
        // The line did not move, so further attempts would not help.
        if (moved == origin) break;
        origin = moved;
    }
    // The control paints only what its window shows.
    const LONG room = std::min<LONG>(height, height - std::max<LONG>(origin, 0));

    // The lines that end inside the window; always at least one, so that the layout moves on.
    LONG end = first + 1;
    while (end < lineCount && topOf(end) - origin <= room)
        ++end;
    // The last line has no successor to show where it ends, so the height of the line before it is
    // used.
    if (end > first + 1 && end == lineCount) {
        const LONG last = topOf(lineCount - 1) - origin;
        const LONG lineHeight = last - (topOf(lineCount - 2) - origin);
        if (last + lineHeight > room) --end;
    } else if (end > first + 1 && end < lineCount) {
        --end;
    }
    // Hides the upper part of the next line, which the next column shows in full.
    const LONG clipBottom = end < lineCount ? topOf(end) - origin : room;

    // Clipping and origin apply to this column only; the next one on the page records into the
    // same device context.
    const int saved = SaveDC(dc);
    const int left = MulDiv(column.left, m_dpiX, kTwipsPerInch);
    const int top = MulDiv(column.top, m_dpiY, kTwipsPerInch);
    // The clip rectangle is set while the origin is still unmoved; after the next call the same
    // numbers would mean another place.
    IntersectClipRect(dc, left, top, left + width, top + std::min<LONG>(clipBottom, room));
    // Moves the window's picture so that the first line, at `origin`, lands on the column's top.
    SetViewportOrgEx(dc, left, top - origin, nullptr);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
    return end < lineCount ? lineStart(end) : length;
}

// SetWindowPos takes the outer size, so the frame's share is measured and added.
void CRTFConverter::SizeClientArea(int width, int height) {
    const HWND window = m_window.Get();
    RECT client{};
    GetClientRect(window, &client);
    if (client.right == width && client.bottom == height) return;
    RECT outer{};
    GetWindowRect(window, &outer);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// Returns the number of pages inserted from `index` on. The reference device has to live through
// the whole loop, because the metafiles and the line breaks are measured against it.
size_t CRTFConverter::ConvertToPages(CPDFDocument* document, size_t index, MV_PDF_LIB::IProgress* progress) {
    if (!document) throw MV_PDF_LIB::IExceptionBadPtr();
    const Win::UniqueDC reference(CreateCompatibleDC(nullptr));
    if (!reference) throw MV_PDF_LIB::IExceptionBadHandle();
    m_dpiX = GetDeviceCaps(reference.Get(), LOGPIXELSX);
    m_dpiY = GetDeviceCaps(reference.Get(), LOGPIXELSY);
    m_scrollY = 0;
    const HWND window = m_window.Get();
    // Values from kNoBackground upwards mean that no background is wanted.
    const bool background = m_settings.background < kNoBackground;
    if (background) SendMessageW(window, EM_SETBKGNDCOLOR, 0, m_settings.background & 0xFFFFFF);

    const uint32_t columns = m_settings.IsExtended() ? m_settings.columnCount : 1;
    const double gap = m_settings.IsExtended() ? m_settings.columnGap : 0;
    // A page 612 wide with margins of 72 and two columns 36 apart gives 216 for each column.
    const double columnWidth =
        (m_settings.pageWidth - m_settings.leftMargin - m_settings.rightMargin - gap * (columns - 1)) / columns;
    // Written this way round, the test also refuses a width that is not a number.
    if (!(columnWidth > 0)) throw MV_PDF_LIB::IExceptionOutOfRange();

    SendMessageW(window, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(reference.Get()), Twips(m_settings.pageWidth));
    SendMessageW(window, EM_SETTYPOGRAPHYOPTIONS, TO_ADVANCEDTYPOGRAPHY, TO_ADVANCEDTYPOGRAPHY);
    SendMessageW(window, EM_SETTEXTMODE, TM_RICHTEXT | TM_MULTICODEPAGE, 0);
    SendMessageW(window, EM_SETWORDWRAPMODE, kWordWrapMode, 0);
    const LONG length = TextLength();

    // CreateEnhMetaFile wants its frame in hundredths of a millimetre: 72 points become 2540.
    const RECT frame{0, 0, static_cast<LONG>(m_settings.pageWidth * kHundredthMmPerPoint),
                     static_cast<LONG>(m_settings.pageHeight * kHundredthMmPerPoint)};
    // The importer puts the reference device's top row at the top of its height in points; the page hangs from there.
    const double deviceTop = GetDeviceCaps(reference.Get(), VERTRES) * 72.0 / m_dpiY;
    // A device 1080 pixels high at 96 per inch is 810 points high, so a page of 792 reaches from
    // 18 to 810.
    const Rect box{0, deviceTop - m_settings.pageHeight, m_settings.pageWidth, deviceTop};
    bool painting = false;
    size_t made = 0;
    LONG next = 0;
    // Runs at least once, so an empty text still gives one blank page.
    do {
        const HDC dc = CreateEnhMetaFileW(reference.Get(), nullptr, &frame, nullptr);
        if (!dc) throw MV_PDF_LIB::IExceptionBadHandle();
        for (uint32_t c = 0; c < columns && next < length; ++c) {
            const LONG left = Twips(m_settings.leftMargin + (columnWidth + gap) * c);
            const RECT column{left, Twips(m_settings.topMargin), left + Twips(columnWidth),
                              Twips(m_settings.pageHeight - m_settings.bottomMargin)};
            // Moves on by at least one character, so the loop ends even if a column takes nothing.
            next = std::max(next + 1, FormatColumn(dc, reference.Get(), column, next, length, painting));
        }
        // Closing turns the recording into a metafile, which is needed before the page can be made
        // from it.
        Win::UniqueMetafile metafile(CloseEnhMetaFile(dc));
        // Frees the layout that the control caches between calls; when painting, FormatColumn has
        // already done so.
        if (!painting) SendMessageW(window, EM_FORMATRANGE, FALSE, 0);
        // Painting its window, the control fills behind every line, not only once at the start.
        if (painting && !background && metafile) metafile = WithoutControlBackground(std::move(metafile));
        if (CPDFPage* page =
                metafile ? document->InsertPageFromEMF(index + made, nullptr, box, m_dpiX, m_dpiY, metafile.Get())
                         : nullptr) {
            if (background)
                page->FillRectColorRef(page->GetVisibleBox(), m_settings.background);
            else
                page->RemoveBackgroundFill();
            // Counts only pages that were made, so one that fails leaves no gap in the positions
            // of the next.
            ++made;
        }
        if (progress && length > 0)
            progress->SetProgress(static_cast<int>(std::min<LONG>(next, length) * 100LL / length));
    } while (next < length);
    // Also covers an empty text, for which the loop reports nothing.
    if (progress) progress->SetProgress(100);
    return made;
}

}  // namespace PDF::Converters
