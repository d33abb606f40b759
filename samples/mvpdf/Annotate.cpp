/*
 * Marks up the first page of a PDF with annotations and saves the result under a second name. The
 * verb record at the end hands RunAnnotate to the host; it opens the document, lets MarkUp edit
 * page 0 in memory and writes the output in a separate step. Both of those steps run inside
 * Attempt, so a library exception comes out as a Refusal that names the input or the output.
 * ShowAnnotate drives the same verb for the tour and then renders its output.
 */
#include <mvpdf/Annotations.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

// The low byte is red, as in a COLORREF: 0x0000CC is red alone, and 0x00FFFF is red with green,
// which makes yellow.
constexpr PDF_Color kRed{kColorRGB, 0x0000CC};
constexpr PDF_Color kYellow{kColorRGB, 0x00FFFF};
constexpr PDF_Color kGreen{kColorRGB, 0x008800};
constexpr int32_t kHalfOpaque = 128;
/// 12 points on a screen of 96 pixels per inch.
constexpr LONG kLabelHeight = -16;

// Item cannot be deduced, so the caller names it first; List follows from the argument.
template <class Item, class List>
Item& Add(List& list) {
    // What Add returns is the index that Get needs for the new item.
    return *list.Get(list.Add());
}

/// Rectangles are measured down from the top-left corner of the page; points are in the page's own space, whose
/// y runs upwards from its bottom.
struct PagePlace {
    double height;
    // On a page 792 points high, Up(420, 420) gives y = 792 - 420 = 372.
    PDF_Point Up(double x, double yDown) const { return {x, height - yDown}; }
};

/// Marks up the first page: its text highlighted with a note on it, a shape circled, pointed at and named, a
/// stamp and a freehand stroke.
void MarkUp(IPage& page) {
    const PagePlace place{page.GetHeight()};

    IHighlight& highlight = Add<IHighlight>(*page.GetHighlights());
    page.GetTextQuads(highlight.GetQuadPoints(), 0, -1, 1);
    highlight.SetColor(kYellow);
    highlight.SetOpacity(kHalfOpaque);
    highlight.UpdateAppearance(false);

    IComment& note = Add<IComment>(*page.GetComments());
    note.SetRect({420, 80, 444, 104});
    note.SetContents(L"The title of the page, highlighted through the public interfaces.");
    note.SetSubject(L"Tour");
    note.SetPopupRect({450, 80, 590, 180});

    ISquare& square = Add<ISquare>(*page.GetSquares());
    square.SetRect({62, 212, 282, 352});
    square.SetColor(kRed);
    square.SetBorderWidth(3);

    ILine& line = Add<ILine>(*page.GetLines());
    line.SetColor(kRed);
    line.SetLineWidth(2);
    // The line starts 5 points above the label and ends 8 points to the right of the square, whose
    // edge is at 282, so the arrowhead points at the square.
    line.SetStart(place.Up(420, 420));
    line.SetEnd(place.Up(290, 330));
    line.SetEndEnding(kLineEndingClosedArrow);
    line.SetFillColor(&kRed);

    IFreeText& label = Add<IFreeText>(*page.GetFreeTexts());
    label.SetRect({380, 425, 560, 455});
    label.SetContents(L"A blue rectangle of the content");
    LOGFONTW font{};
    font.lfHeight = kLabelHeight;
    wcscpy_s(font.lfFaceName, L"Arial");
    label.SetFont(&font);
    label.SetAlignment(kAlignCenter);
    label.SetBorderWidth(1);

    IStamp& stamp = Add<IStamp>(*page.GetStamps());
    stamp.SetRect({330, 640, 530, 700});
    stamp.SetIconName(L"APPROVED");
    stamp.SetColor(kGreen);

    IInk& ink = Add<IInk>(*page.GetInks());
    ink.SetColor(kRed);
    ink.SetLineWidth(2);
    ink.InsertStroke(0);
    // Thirteen points run from x = 72 to 72 + 12 * 30 = 432, the odd ones 6 points lower, which
    // makes a zigzag. The step is also the insertion index, so the points stay in drawing order.
    for (int step = 0; step <= 12; ++step) {
        const double wave = step % 2 == 0 ? 0 : 6;
        ink.InsertPoint(0, step, place.Up(72 + step * 30.0, 140 + wave));
    }
}

void RunAnnotate(Command& command) {
    // Resolved before the document is opened, so that an unusable target is refused before any
    // work is done.
    const std::wstring target = command.Path(1);
    LibraryDocument document;
    document.Open(command, 0);
    Attempt(command.Argument(0), [&] { MarkUp(*document->GetPages()->GetPage(0)); });
    ProgressLine progress(L"saving");
    Attempt(command.Argument(1), [&] { document->SaveToFile(target.c_str(), &progress, nullptr); });
}

void ShowAnnotate(Tour& tour) {
    tour.Run({L"annotate", tour.Sample(L"sample.pdf"), tour.Output(L"marked-up.pdf")});
    tour.Made(L"marked-up.pdf", L"the sample's first page marked up with a highlight, a note, shapes and a stamp");
    tour.Run({L"render", tour.Output(L"marked-up.pdf"), tour.Output(L"marked-up.png"), L"--dpi", L"72"});
    tour.Made(L"marked-up.png", L"that page drawn with its annotations");
}

}  // namespace

// A const object at namespace scope is private to its file unless it is declared extern.
extern const Verb kAnnotate{.name = L"annotate",
                            .synopsis = L"IN OUT",
                            .summary = L"marks up the first page with annotations of several kinds",
                            .reads = Reads::Pdf,
                            .fewestArguments = 2,
                            .mostArguments = 2,
                            .run = RunAnnotate,
                            .tour = ShowAnnotate};

}  // namespace mvpdf
