#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "viewer/DocumentManager.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

constexpr int kSmall = 20;
constexpr int kLarge = 20000;

/// Pages of three sizes in turn, so that the layout is not one of equal pages.
std::vector<MV_PDF_LIB::PDF_Size> Sizes(int count) {
    std::vector<MV_PDF_LIB::PDF_Size> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back(i % 3 == 0   ? MV_PDF_LIB::PDF_Size{612, 792}
                        : i % 3 == 1 ? MV_PDF_LIB::PDF_Size{792, 612}
                                     : MV_PDF_LIB::PDF_Size{420, 595});
    return sizes;
}

// Repainting a window whose pages are all cached draws no page: "pages drawn" stays 0.
void RepaintOverCachedPages(benchmark::State& state) {
    SizedDocument document(Sizes(kSmall));
    ViewerHost host(800, 600);
    host.layout->SetZoom(0.5);
    host.layout->SetDocument(&document);
    host.Paint();
    const int before = document.draws;
    for (auto _ : state) {
        host.layout->Repaint();
        host.Paint();
    }
    state.counters["pages drawn"] = document.draws - before;
}
BENCHMARK(RepaintOverCachedPages)->Unit(benchmark::kMillisecond);

// Scrolling back and forth over pages already cached draws none of them again.
void ScrollOverCachedPages(benchmark::State& state) {
    SizedDocument document(Sizes(kSmall));
    ViewerHost host(800, 600);
    host.layout->SetZoom(0.5);
    host.layout->SetDocument(&document);
    for (int step = 0; step < 5; ++step) {
        host.layout->ScrollCommand(0, kScrollPageDown, true);
        host.Paint();
    }
    host.layout->ScrollCommand(0, kScrollTop, true);
    host.Paint();
    const int before = document.draws;
    for (auto _ : state) {
        host.layout->ScrollCommand(0, state.iterations() % 2 ? kScrollPageDown : kScrollPageUp, true);
        host.Paint();
    }
    state.counters["pages drawn"] = document.draws - before;
}
BENCHMARK(ScrollOverCachedPages)->Unit(benchmark::kMillisecond);

// Showing a document measures every page once and draws only those in view.
void SetDocument(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    int drawn = 0;
    for (auto _ : state) {
        document.draws = 0;
        host.layout->SetDocument(&document);
        host.Paint();
        drawn = document.draws;
        state.PauseTiming();
        host.layout->SetDocument(nullptr);
        state.ResumeTiming();
    }
    state.counters["pages drawn"] = drawn;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SetDocument)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Going to a page, and moving the mouse, cost the same in a long document as in a short one: in a continuous
// layout, and where one page is shown at a time and each row owns a stretch of the scroll bar.
void JumpToPage(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    host.layout->SetLayoutMode(static_cast<int>(state.range(1)));
    host.layout->SetDocument(&document);
    const unsigned count = document.GetPageCount();
    unsigned page = 0;
    for (auto _ : state) {
        page = (page * 7 + 13) % count;
        host.layout->SetCurrentPage(page);
        benchmark::DoNotOptimize(host.layout->GetFirstVisiblePage());
    }
}
BENCHMARK(JumpToPage)
    ->ArgNames({"pages", "layout"})
    ->ArgsProduct({{kSmall, kLarge}, {kLayoutOneColumn, kLayoutSinglePage}})
    ->Unit(benchmark::kMicrosecond);

void MoveTheMouse(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    host.layout->SetDocument(&document);
    host.layout->SetCurrentPage(document.GetPageCount() / 2);
    int x = 0;
    for (auto _ : state) {
        x = (x + 37) % 800;
        host.input->OnMouseMove(0, x, (x * 3) % 600);
    }
}
BENCHMARK(MoveTheMouse)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

/// A document of letter pages, each with two text fields, a note and its open note window, all of which the mouse
/// is tested against.
std::string FormsAndNotes(int count) {
    constexpr int kFirstPage = 3;
    constexpr int kObjectsPerPage = 5;
    std::string kids;
    std::string fields;
    Testing::PdfBuilder builder;
    for (int i = 0; i < count; ++i) {
        const int page = kFirstPage + i * kObjectsPerPage;
        const std::string at = " 0 R";
        kids += std::to_string(page) + at + " ";
        fields += std::to_string(page + 1) + at + " " + std::to_string(page + 2) + at + " ";
        builder.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" +
                                 std::to_string(page + 1) + at + " " + std::to_string(page + 2) + at + " " +
                                 std::to_string(page + 3) + at + " " + std::to_string(page + 4) + at + "] >>");
        builder.Object(page + 1, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a" + std::to_string(i) +
                                     ") /Rect [40 420 300 700] /V (first) >>");
        builder.Object(page + 2, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b" + std::to_string(i) +
                                     ") /Rect [40 60 300 380] /V (second) >>");
        builder.Object(page + 3, "<< /Type /Annot /Subtype /Text /Rect [330 720 350 740] /Contents (Note) /Popup " +
                                     std::to_string(page + 4) + at + " >>");
        builder.Object(page + 4, "<< /Type /Annot /Subtype /Popup /Parent " + std::to_string(page + 3) + at +
                                     " /Rect [330 300 580 700] /Open true >>");
    }
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] >> >>");
    builder.Object(2, "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + "] >>");
    return builder.Build();
}

// A mouse move hit-tests the fields and open notes under the pointer, and costs the same in a long document as in
// a short one. "hits" is the share of moves that found an annotation.
void MoveTheMouseOverFormsAndNotes(benchmark::State& state) {
    const auto document = Testing::OpenDocument(FormsAndNotes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    ILayoutPreferences* preferences = host.layout->GetPreferences();
    preferences->SetFormFilling(true);
    preferences->SetPopupNoteMode(2);
    preferences->SetHitTestMask(0xFFFFFFFF);
    host.layout->SetDocument(document->GetPages());
    host.layout->SetZoom(1);
    host.layout->SetCurrentPage(document->GetPageCount() / 2);
    host.Paint();
    CDocumentManager& documents = *host.layout->GetDocumentManager();
    int x = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        x = (x + 37) % 800;
        host.input->OnMouseMove(0, x, (x * 3) % 600);
        if (documents.hovered) ++hits;
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(MoveTheMouseOverFormsAndNotes)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

/// A letter page with one multiline rich-text field (5) whose value is `paragraphs` paragraphs of about 60 words,
/// of which its box shows a few lines.
std::string LongRichTextField(int paragraphs) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "lorem ipsum dolor sit amet ";
    std::string rich = "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\">";
    for (int i = 0; i < paragraphs; ++i)
        rich += "<p>" + text + "</p>";
    rich += "</body>";
    return Testing::PdfBuilder::OnePage("", "", "/MediaBox [0 0 612 792] /Annots [5 0 R]",
                                        "/AcroForm << /Fields [5 0 R] /DA (/Helv 12 Tf 0 g) >>")
        .Object(5,
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (story) /Ff 33558528 /Rect [300 100 580 700] "
                "/DS (font: Helvetica 12pt) /V (" +
                    text + ") /RV (" + rich + ") >>")
        .Build();
}

/// The viewer over the long rich-text field at zoom 1, shown, with clicks into the field and beside it.
struct LongFieldView {
    explicit LongFieldView(int paragraphs) : document(Testing::OpenDocument(LongRichTextField(paragraphs))) {
        host.layout->GetPreferences()->SetFormFilling(true);
        host.layout->GetPreferences()->SetHitTestMask(MV_PDF_LIB::kAnnotationWidget);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetZoom(1);
        SetFocus(host.window->Handle());
        // The first paint shows the page's colour while its content is drawn; the second shows the page.
        Update();
        Update();
    }
    /// Paints what the window has left to paint, as its message loop would before the next message: what the user
    /// waits for is the messages and this paint, into the window.
    void Update() { UpdateWindow(host.window->Handle()); }
    /// Clicks at `(x, y)` of the page and paints.
    void Click(double x, double y) {
        const POINT point = host.DevicePoint(0, x, 792 - y);
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageW(host.window->Handle(), WM_MOUSEMOVE, 0, at);
        SendMessageW(host.window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(host.window->Handle(), WM_LBUTTONUP, 0, at);
        Update();
    }
    void ClickIn() { Click(400, 400); }
    void ClickOut() { Click(100, 400); }
    bool Focused() { return host.input->GetFocusedControl(nullptr) != nullptr; }

    /// Before the viewer, which it outlives.
    std::unique_ptr<PDF::CPDFDocument> document;
    ViewerHost host{800, 800};
};

// A click into a long rich-text field, painted: the field is laid out and its shown lines drawn on the way in.
void ClickIntoALongRichTextField(benchmark::State& state) {
    LongFieldView view(static_cast<int>(state.range(0)));
    int64_t focused = 0;
    for (auto _ : state) {
        view.ClickIn();
        if (view.Focused()) ++focused;
        state.PauseTiming();
        view.ClickOut();
        state.ResumeTiming();
    }
    state.counters["focused"] = static_cast<double>(focused) / static_cast<double>(state.iterations());
}
BENCHMARK(ClickIntoALongRichTextField)->Arg(15)->Unit(benchmark::kMillisecond);

// The click out of it, painted: its appearance is rebuilt from the text and the page drawn again with it.
void ClickOutOfALongRichTextField(benchmark::State& state) {
    LongFieldView view(static_cast<int>(state.range(0)));
    int64_t focused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.ClickIn();
        state.ResumeTiming();
        view.ClickOut();
        if (view.Focused()) ++focused;
    }
    state.counters["focused"] = static_cast<double>(focused) / static_cast<double>(state.iterations());
}
BENCHMARK(ClickOutOfALongRichTextField)->Arg(15)->Unit(benchmark::kMillisecond);

// A character typed at the start of the long field, painted: the text is laid out again and written into the
// field's value.
void TypeIntoALongRichTextField(benchmark::State& state) {
    LongFieldView view(static_cast<int>(state.range(0)));
    view.ClickIn();
    const HWND window = view.host.window->Handle();
    SendMessageW(window, WM_KEYDOWN, VK_HOME, 0);
    view.Update();
    for (auto _ : state) {
        SendMessageW(window, WM_CHAR, L'x', 1);
        view.Update();
    }
    state.counters["focused"] = view.Focused() ? 1 : 0;
}
BENCHMARK(TypeIntoALongRichTextField)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
