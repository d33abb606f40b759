/*
 * Makes PDF pages of a metafile, RTF, text, HTML or an image, chosen by the ending of the input's
 * name. RunConvert has ConvertMetafile, ConvertText or ConvertImage fill a document, refuses a
 * result without pages and only then saves it. Library exceptions pass through Attempt and come
 * out as refusals that name the input or the output. For the tour, ShowConvert records a page
 * drawn with GDI as a metafile and runs the verb on it, with Selected restoring and deleting the
 * GDI objects along the way.
 */
#include <windows.h>

#include <shlwapi.h>

#include <mvpdf/Converter.h>
#include <mvpdf/Document.h>
#include <mvpdf/Pages.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

// HENHMETAFILE is a pointer type, so unique_ptr can own it once the pointer is stripped from the
// element type. A null handle does not reach DeleteEnhMetaFile.
struct MetafileCloser {
    void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
using Metafile = std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, MetafileCloser>;

bool EndsWith(std::wstring_view path, std::wstring_view ending) {
    // Without this test the subtraction below would wrap around and substr would throw.
    if (path.size() < ending.size()) return false;
    const std::wstring_view tail = path.substr(path.size() - ending.size());
    // Compares without regard to case or to the user's locale, so "PAGE.EMF" ends with ".emf".
    return CompareStringOrdinal(tail.data(), static_cast<int>(tail.size()), ending.data(),
                                static_cast<int>(ending.size()), TRUE) == CSTR_EQUAL;
}

/// A metafile that the system does not open because it is shorter than its header says, as a file cut short is,
/// opened with the size it has: the library reads the records that are whole.
HENHMETAFILE OpenShortMetafile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    std::string bytes;
    constexpr LONGLONG kLargest = 1 << 30;
    // A file smaller than the header cannot be a metafile. The upper limit of 1 GiB keeps the size
    // within the DWORD that ReadFile and the header use.
    if (GetFileSizeEx(file, &size) && size.QuadPart >= LONGLONG{sizeof(ENHMETAHEADER)} && size.QuadPart <= kLargest) {
        // Rounded down to a multiple of four, the alignment of metafile records: 1003 bytes become
        // 1000.
        bytes.resize(static_cast<size_t>(size.QuadPart) & ~size_t{3});
        DWORD read = 0;
        // A partial read counts as a failure; the empty string carries that past CloseHandle to
        // the return below.
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())
            bytes.clear();
    }
    CloseHandle(file);
    if (bytes.empty()) return nullptr;
    ENHMETAHEADER header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    // Goes on only when the header claims more bytes than were read. If the claimed size fits, the
    // system refused the file for some other reason, and shortening it would not help.
    if (header.iType != EMR_HEADER || header.dSignature != ENHMETA_SIGNATURE || header.nBytes <= bytes.size())
        return nullptr;
    // With 5000 in the header and 3002 bytes in the file, nBytes becomes 3000, which matches the
    // size passed to SetEnhMetaFileBits.
    header.nBytes = static_cast<DWORD>(bytes.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    // The caller owns the handle; it is null when the system refuses these bytes too.
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}

void ConvertMetafile(Command& command, LibraryDocument& document) {
    HENHMETAFILE opened = GetEnhMetaFileW(command.Path(0).c_str());
    if (!opened) opened = OpenShortMetafile(command.Path(0));
    // Owns the handle from here on, so it is freed even when the conversion throws.
    const Metafile metafile(opened);
    if (!metafile) throw Refusal(command.Argument(0) + L": not an enhanced metafile that can be read");
    // A metafile recorded through GDI+ carries its drawing twice: as EMF+ records, which GDI+ plays, and as GDI
    // records for programs that read no EMF+. Read it as GDI+ would; a metafile without EMF+ reads as before.
    document->GetPages()->GetConfig()->SetRecordEmfPlus(true);
    ProgressLine progress(L"converting");
    Attempt(command.Argument(0), [&] { document->GetPages()->AddPageFromEMF(metafile.get(), &progress); });
}

/// RTF and text are laid out on letter-sized pages with inch margins, unless the options say otherwise.
void ConvertText(Command& command, LibraryDocument& document, uint32_t format) {
    IPDFConverter& converter = *document->GetConverter();
    // Sizes are in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches, and the limit of 14400
    // is 200 inches.
    converter.SetPageWidth(command.Number(L"--width", 612, 72, 14400));
    converter.SetPageHeight(command.Number(L"--height", 792, 72, 14400));
    const int margin = command.Number(L"--margin", 72, 0, 1000);
    converter.SetLeftMargin(margin);
    converter.SetRightMargin(margin);
    converter.SetTopMargin(margin);
    converter.SetBottomMargin(margin);
    const int columns = command.Number(L"--columns", 1, 1, 10);
    // With a single column the converter's own layout settings are left alone. The gap of 18
    // points is a quarter of an inch.
    if (columns > 1) {
        converter.SetExtendedLayout(true);
        converter.SetColumnCount(static_cast<uint32_t>(columns));
        converter.SetColumnGap(18);
    }
    converter.SetTextFormat(format);
    ProgressLine progress(L"converting");
    const std::wstring source = command.Path(0);
    if (format == kTextFormatHtml) {
        Attempt(command.Argument(0), [&] { converter.ConvertHTML(source.c_str(), 0, nullptr, &progress); });
    } else if (format == kTextFormatRtf) {
        Attempt(command.Argument(0), [&] { converter.ConvertRTFFile(source.c_str(), 0, &progress); });
    } else {
        // Text files are read as UTF-8 and handed over as UTF-16.
        IStream* input = nullptr;
        ULARGE_INTEGER length{};
        if (FAILED(SHCreateStreamOnFileW(source.c_str(), STGM_READ, &input))) {
            throw Refusal(command.Argument(0) + L": cannot be read");
        }
        std::string bytes;
        if (SUCCEEDED(IStream_Size(input, &length))) {
            bytes.resize(static_cast<size_t>(length.QuadPart));
            if (FAILED(IStream_Read(input, bytes.data(), static_cast<ULONG>(bytes.size())))) bytes.clear();
        }
        // The bytes are in memory now, so the file is let go before the conversion.
        input->Release();
        const int size = static_cast<int>(bytes.size());
        // The call without a buffer returns the number of UTF-16 units, and the next one fills
        // them in. An "é" is two bytes in UTF-8 but one unit here.
        std::wstring text(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
        // The stream gets its own copy of the text. Its length is in bytes, two for each unit, and
        // leaves out the terminating null.
        IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()),
                                            static_cast<UINT>(text.size() * sizeof(wchar_t)));
        if (!stream) throw Refusal(command.Argument(0) + L": cannot be read");
        converter.SetTextFormat(kTextFormatUnicode);
        // The stream is a bare COM pointer that nothing releases during unwinding, so it is
        // released on both ways out: here before the exception travels on, and after the block on
        // success.
        try {
            Attempt(command.Argument(0), [&] { converter.ConvertRTFStream(stream, 0, &progress); });
        } catch (...) {
            stream->Release();
            throw;
        }
        stream->Release();
    }
}

void ConvertImage(Command& command, LibraryDocument& document) {
    IPDFConverter& converter = *document->GetConverter();
    // Formats that the system's codecs do not read are told by their file names.
    constexpr std::pair<std::wstring_view, ConverterImageFormat> kOwnFormats[] = {
        {L".tga", kImageFormatTga},      {L".pcx", kImageFormatPcx},      {L".pcd", kImageFormatPhotoCd},
        {L".jp2", kImageFormatJpeg2000}, {L".j2k", kImageFormatJpeg2000}, {L".jb2", kImageFormatJbig2},
        {L".jbig2", kImageFormatJbig2},  {L".jxr", kImageFormatJpegXr},   {L".wdp", kImageFormatJpegXr}};
    for (const auto& [ending, format] : kOwnFormats) {
        // The loop needs no break, since no ending in the table is the tail of another. When none
        // matches, the format is not set at all.
        if (EndsWith(command.Argument(0), ending)) converter.SetImageFormat(format);
    }
    ProgressLine progress(L"converting");
    const std::wstring source = command.Path(0);
    Attempt(command.Argument(0), [&] {
        // This handler has to sit inside Attempt, which would otherwise describe a bad format as a
        // damaged PDF. The Refusal thrown here is not a library exception, so Attempt lets it
        // through; other library exceptions are still worded there.
        try {
            converter.ConvertImageFile(source.c_str(), 0, &progress);
        } catch (const IExceptionBadFormat&) {
            throw Refusal(command.Argument(0) +
                          L": not an image that can be read here: neither the system's codecs nor the library's own "
                          L"readers decode this kind of image");
        }
    });
}

void RunConvert(Command& command) {
    const std::wstring& input = command.Argument(0);
    // Resolved first, so that an unusable target is refused before the conversion starts.
    const std::wstring target = command.Path(1);
    LibraryDocument document;
    // The name alone decides, not the content. A name with none of these endings, or with no
    // ending, is treated as an image.
    if (EndsWith(input, L".emf")) {
        ConvertMetafile(command, document);
    } else if (EndsWith(input, L".rtf")) {
        ConvertText(command, document, kTextFormatRtf);
    } else if (EndsWith(input, L".txt")) {
        ConvertText(command, document, kTextFormatUnicode);
    } else if (EndsWith(input, L".htm") || EndsWith(input, L".html")) {
        ConvertText(command, document, kTextFormatHtml);
    } else {
        ConvertImage(command, document);
    }
    // A conversion can return without an exception and still leave no page, so the count is
    // checked before anything is written.
    if (document->GetPages()->GetCount() == 0) {
        const bool isHtml = EndsWith(input, L".htm") || EndsWith(input, L".html");
        throw Refusal(input + (isHtml ? L": no page was made: the system has no browser engine to lay out HTML, or "
                                        L"the page would not load"
                                      : L": no page was made of it"));
    }
    Attempt(command.Argument(1), [&] { document->SaveToFile(target.c_str(), nullptr, nullptr); });
}

/// Selects a new GDI object for the life of the value.
template <class Handle>
class Selected {
public:
    // Takes ownership of the object. SelectObject returns the object it replaces, which the
    // destructor needs to put back.
    Selected(HDC dc, Handle object) : m_dc(dc), m_object(object), m_previous(SelectObject(dc, object)) {}
    ~Selected() {
        // The previous object goes back first, because GDI objects must not be deleted while they
        // are selected into a device context.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_object);
    }
    // A copy would restore and delete the same object a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    Handle m_object;
    HGDIOBJ m_previous;
};

HFONT MakeFont(const wchar_t* face, int height, int weight, int escapement = 0) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters; a positive one would mean the whole
    // cell, including internal leading.
    font.lfHeight = -height;
    font.lfWeight = weight;
    // Angles are in tenths of a degree, counterclockwise: 150 tilts the line by 15 degrees. In
    // GDI's default graphics mode escapement and orientation have to be equal.
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfQuality = ANTIALIASED_QUALITY;
    // The structure starts zeroed, so copying at most LF_FACESIZE - 1 = 31 characters leaves a
    // terminating null.
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

/// A letter-sized page drawn as a host draws on a printer: shapes, a gradient, a clip and text.
void DrawTourPage(HDC dc) {
    // At 96 pixels per inch, 816 is 8.5 inches; ShowConvert sizes the frame to match.
    constexpr int kWidth = 816;
    SetBkMode(dc, TRANSPARENT);
    // The vertices are the band's upper left and lower right corners, and bandRect refers to them
    // by index. Colour channels have 16 bits, so 0x9000 corresponds to 0x90 in an RGB value.
    TRIVERTEX band[2] = {{0, 0, 0x1800, 0x4000, 0x9000, 0}, {kWidth, 140, 0x3000, 0x9000, 0xE000, 0}};
    GRADIENT_RECT bandRect{0, 1};
    GradientFill(dc, band, 2, &bandRect, 1, GRADIENT_FILL_RECT_V);
    {
        // The braces end the font's life, so the old font is back before the next block selects
        // its own.
        Selected font(dc, MakeFont(L"Arial", 44, FW_BOLD));
        SetTextColor(dc, RGB(255, 255, 255));
        // The last argument is the number of characters and has to change with the text.
        TextOutW(dc, 60, 40, L"Pages from GDI drawing", 22);
    }
    {
        Selected font(dc, MakeFont(L"Times New Roman", 18, FW_NORMAL));
        SetTextColor(dc, RGB(40, 40, 40));
        const wchar_t* lines[] = {L"Every shape, clip and word on this page was drawn with GDI into an enhanced",
                                  L"metafile, then converted: the vectors stay vectors and the words stay text."};
        for (int i = 0; i < 2; ++i)
            TextOutW(dc, 60, 170 + i * 26, lines[i], static_cast<int>(wcslen(lines[i])));
    }
    const COLORREF colours[] = {RGB(220, 60, 60), RGB(240, 170, 30), RGB(60, 170, 90), RGB(50, 110, 200)};
    for (int i = 0; i < 4; ++i) {
        // Brush and pen go in reverse order at the end of each pass, so every shape starts from
        // the original objects.
        Selected brush(dc, CreateSolidBrush(colours[i]));
        Selected pen(dc, CreatePen(PS_SOLID, 3, RGB(30, 30, 30)));
        // The left edges are 60, 240, 420 and 600. Each shape is 150 wide, which leaves gaps of 30
        // and ends the row at 750.
        const int left = 60 + i * 180;
        if (i % 2 == 0) {
            Ellipse(dc, left, 260, left + 150, 410);
        } else {
            RoundRect(dc, left, 260, left + 150, 410, 40, 40);
        }
    }
    {
        // A star clipped to a circle, filled and outlined.
        BeginPath(dc);
        // Inside the path bracket the ellipse is recorded, not drawn; SelectClipPath then turns it
        // into the clip.
        Ellipse(dc, 260, 460, 560, 760);
        EndPath(dc);
        SelectClipPath(dc, RGN_COPY);
        POINT star[5];
        for (int i = 0; i < 5; ++i) {
            // Starts at the top, because y runs downwards, and advances by 4π/5, or 144 degrees.
            // Each line thus skips a corner, which makes a five-pointed star instead of a
            // pentagon.
            const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
            // The points lie 190 from the centre and the clip circle has a radius of 150, so the
            // tips are cut off.
            star[i] = {410 + static_cast<LONG>(190 * std::cos(angle)), 610 + static_cast<LONG>(190 * std::sin(angle))};
        }
        Selected brush(dc, CreateSolidBrush(RGB(250, 210, 60)));
        Selected pen(dc, CreatePen(PS_SOLID, 4, RGB(180, 60, 20)));
        // The outline goes twice round the middle of the star. WINDING fills that part, where the
        // alternate mode would leave a hole.
        SetPolyFillMode(dc, WINDING);
        Polygon(dc, star, 5);
        // Lifts the clip; otherwise the line and the texts below the circle would not appear.
        SelectClipRgn(dc, nullptr);
    }
    {
        // The width stays at 1, since CreatePen draws dashes only for pens no wider than that.
        Selected pen(dc, CreatePen(PS_DASH, 1, RGB(90, 90, 90)));
        MoveToEx(dc, 60, 800, nullptr);
        LineTo(dc, kWidth - 60, 800);
    }
    {
        Selected font(dc, MakeFont(L"Arial", 16, FW_NORMAL, 150));
        SetTextColor(dc, RGB(50, 110, 200));
        TextOutW(dc, 80, 960, L"Turned text keeps its angle", 27);
    }
    {
        Selected font(dc, MakeFont(L"Courier New", 15, FW_NORMAL));
        SetTextColor(dc, RGB(0, 0, 0));
        // From here x is the right end of the text and y its baseline. The setting stays in the
        // device context, so text added after this would be placed the same way.
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        TextOutW(dc, kWidth - 60, 1000, L"right-aligned on its baseline", 29);
    }
}

void ShowConvert(Tour& tour) {
    const std::wstring metafilePath = tour.Output(L"drawing.emf");
    HDC screen = GetDC(nullptr);
    // Millimetres over pixels give the size of a pixel. On a screen 508 mm and 1920 pixels wide,
    // 816 * 508 * 100 / 1920 = 21590 hundredths, or 8.5 inches. Multiplying first keeps the
    // integer division from losing the fraction.
    const int millimetresX = GetDeviceCaps(screen, HORZSIZE);
    const int millimetresY = GetDeviceCaps(screen, VERTSIZE);
    const int pixelsX = GetDeviceCaps(screen, HORZRES);
    const int pixelsY = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // Letter size at the screen's resolution, in hundredths of a millimetre.
    const RECT frame{0, 0, 816 * millimetresX * 100 / pixelsX, 1056 * millimetresY * 100 / pixelsY};
    // A null reference device means the screen, which the frame was computed for. The description
    // holds two strings and must end in two nulls; the literal's own terminator is the second.
    HDC dc = CreateEnhMetaFileW(nullptr, metafilePath.c_str(), &frame, L"mvpdf\0tour\0");
    if (!dc) throw Refusal(L"the tour could not record a metafile");
    DrawTourPage(dc);
    // Closing finishes the file and returns a handle to it. Deleting that handle frees memory
    // only; the file stays on disk for the convert run.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    tour.Made(L"drawing.emf", L"a page drawn with GDI on a metafile device context");
    tour.Run({L"convert", metafilePath, tour.Output(L"drawing.pdf")});
    tour.Made(L"drawing.pdf", L"that drawing as a PDF page of vectors and searchable text");
    tour.Run({L"render", tour.Output(L"drawing.pdf"), tour.Output(L"drawing.png"), L"--dpi", L"96"});
    tour.Made(L"drawing.png", L"the converted page drawn again");
}

}  // namespace

// ConvertText is what reads these options.
constexpr Option kOptions[] = {{L"--width"}, {L"--height"}, {L"--margin"}, {L"--columns"}};

// With Reads::Nothing, TakeOption does not accept --password for this verb.
extern const Verb kConvert{
    .name = L"convert",
    .synopsis = L"IN OUT.pdf",
    .summary = L"makes PDF pages of a metafile (.emf), RTF (.rtf), text (.txt), HTML or an image",
    .reads = Reads::Nothing,
    .fewestArguments = 2,
    .mostArguments = 2,
    .options = kOptions,
    .run = RunConvert,
    .tour = ShowConvert};

}  // namespace mvpdf
