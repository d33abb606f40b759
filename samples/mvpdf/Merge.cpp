#include <mvpdf/Document.h>
#include <mvpdf/Pages.h>

#include <memory>
#include <vector>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

void RunMerge(Command& command) {
    // The sources must outlive the merged document, whose pages were copied from them.
    std::vector<std::unique_ptr<LibraryDocument>> sources;
    for (size_t index = 1; index < command.ArgumentCount(); ++index) {
        sources.push_back(std::make_unique<LibraryDocument>());
        sources.back()->Open(command, index);
    }
    const auto merged = std::make_unique<LibraryDocument>();
    IPages& pages = *(*merged)->GetPages();
    for (size_t index = 0; index < sources.size(); ++index) {
        IPages& from = *(*sources[index])->GetPages();
        Attempt(command.Argument(index + 1), [&] {
            // The pages of one source share their fonts and images in the merged document, and its bookmarks,
            // layers and named destinations come along, leading to the copied pages.
            pages.BeginPageImport();
            for (uint32_t page = 0; page < from.GetCount(); ++page) {
                pages.InsertPage(pages.GetCount(), from.GetPage(page), 0);
            }
            (*merged)->EndPageImport(&**sources[index], kImportBookmarks | kImportLayerGroups | kImportNamedDests);
        });
    }
    const std::wstring target = command.Path(0);
    ProgressLine progress(L"saving");
    Attempt(command.Argument(0), [&] { (*merged)->SaveToFile(target.c_str(), &progress, nullptr); });
}

void ShowMerge(Tour& tour) {
    tour.Run({L"merge", tour.Output(L"merged.pdf"), tour.Sample(L"sample.pdf"), tour.Sample(L"sample.pdf")});
    tour.Made(L"merged.pdf", L"the sample twice over");
}

}  // namespace

extern const Verb kMerge{.name = L"merge",
                         .synopsis = L"OUT IN IN...",
                         .summary = L"puts the pages of every IN, in turn, into one new document",
                         .reads = Reads::Pdf,
                         .fewestArguments = 3,
                         .mostArguments = 1000,
                         .run = RunMerge,
                         .tour = ShowMerge};

}  // namespace mvpdf
