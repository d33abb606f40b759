/*
 * Loads each page of the input into the editor, saves it back to the same index of the open
 * document, and writes the document to the output path once the loop is done.
 */
#include <mvpdf/Pages.h>
#include <mvpdf/RichEdit.h>

#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

/// Drops a page of the editor when the verb is done with it.
class EditorPage {
public:
    explicit EditorPage(RichEdit::IPage* page) : m_page(page) {}
    // Runs also when saving the page throws, so a failed page is still handed back to the editor.
    ~EditorPage() { m_page->DeleteIfUnreferenced(); }
    EditorPage(const EditorPage&) = delete;
    EditorPage& operator=(const EditorPage&) = delete;

    // The cast is unchecked: the wrapped page must really be an `IPageEx`.
    RichEdit::IPageEx* operator->() const { return static_cast<RichEdit::IPageEx*>(m_page); }

private:
    RichEdit::IPage* m_page;
};

void RunRewrite(Command& command) {
    const std::wstring target = command.Path(1);
    LibraryDocument document;
    document.Open(command, 0);
    RichEdit::IRichEditEx& editor = *GetRichEdit();
    const uint32_t count = document->GetPages()->GetCount();
    for (uint32_t index = 0; index < count; ++index) {
        // Indexes count from 0 but messages from 1, so index 0 is reported as page 1.
        const std::wstring subject = command.Argument(0) + L", page " + std::to_wstring(index + 1);
        // Every page is built into editor objects and its content written again from them alone.
        Attempt(subject, [&] {
            // Lives only inside the lambda, so one page is released before the next is loaded.
            EditorPage page(editor.LoadPageFromDocument(&*document, index, 0));
            page->SaveToPageOfDocument(&*document, index);
        });
    }
    ProgressLine progress(L"saving");
    // The null stands where signing passes its callback.
    Attempt(command.Argument(1), [&] { document->SaveToFile(target.c_str(), &progress, nullptr); });
}

}  // namespace

extern const Verb kRewrite{.name = L"rewrite",
                           .synopsis = L"IN OUT",
                           .summary =
                               L"builds every page's objects in the page-object editor and writes the "
                               L"content again from them",
                           .reads = Reads::Pdf,
                           .fewestArguments = 2,
                           .mostArguments = 2,
                           .run = RunRewrite};

}  // namespace mvpdf
