#include <windows.h>

#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"
#include "Verb.h"

namespace mvpdf {
namespace {

/// What a font gives for a code that stands for no character.
constexpr wchar_t kNoCharacter = 0xFDFF;
/// Between pages, as text tools write it.
constexpr char kPageBreak = '\f';

std::wstring PageText(MV_PDF_LIB::IPage& page) {
    std::wstring text = page.GetText(L" ");
    std::erase(text, kNoCharacter);
    return text;
}

void SaveText(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Refusal(path + L": the file cannot be created");
    DWORD written = 0;
    const bool done =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    if (!done) throw Refusal(path + L": the file cannot be written");
}

void RunText(Command& command) {
    LibraryDocument document;
    document.Open(command, 0);
    std::string text;
    Attempt(command.Argument(0), [&] {
        MV_PDF_LIB::IPages* pages = document->GetPages();
        for (uint32_t index = 0; index < pages->GetCount(); ++index) {
            text += ToUtf8(PageText(*pages->GetPage(index)));
            text += "\r\n";
            text += kPageBreak;
        }
    });
    SaveText(command.Path(1), text);
}

void ShowText(Tour& tour) {
    tour.Run({L"text", tour.Sample(L"sample.pdf"), tour.Output(L"sample.txt")});
    tour.Made(L"sample.txt", L"the text of every page, in UTF-8");
}

}  // namespace

extern const Verb kText{.name = L"text",
                        .synopsis = L"IN OUT",
                        .summary = L"the text of every page, in UTF-8",
                        .reads = Reads::Pdf,
                        .fewestArguments = 2,
                        .mostArguments = 2,
                        .run = RunText,
                        .tour = ShowText};

}  // namespace mvpdf
