#include <windows.h>

#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <string>
#include <string_view>
#include <utility>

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

/// One page's text, joined from its runs as the page's GetText joins them: a space between words and CR LF between
/// lines. GetText would do, but a page keeps the text it answers until the page's next call, so that reading a long
/// document through it would hold the text of every page; runs are handed over and kept by nobody. A run ends at a
/// character U+0000, so a glyph that stands for it is written as nothing, where GetText reads it as a space.
class TextRuns final : public MV_PDF_LIB::IPlainTextCallback {
public:
    bool OnText(const wchar_t* text, uint32_t breaks) override {
        const std::wstring_view run(text);
        if (run.empty()) return true;
        for (const wchar_t character : run) {
            if (character != kNoCharacter) m_text += character;
        }
        if (breaks & MV_PDF_LIB::kTextWordBreak) m_text += L' ';
        if (breaks & (MV_PDF_LIB::kTextLineOperator | MV_PDF_LIB::kTextLineBreak)) m_text += L"\r\n";
        return true;
    }

    std::wstring Take() { return std::move(m_text); }

private:
    std::wstring m_text;
};

std::wstring PageText(MV_PDF_LIB::IPage& page) {
    TextRuns runs;
    page.EnumText(&runs);
    return runs.Take();
}

/// The text file, written page by page so that the text of a long document is never held whole. A file left
/// unfinished is removed.
class TextFile {
public:
    explicit TextFile(std::wstring path)
        : m_path(std::move(path)),
          m_file(
              CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (m_file == INVALID_HANDLE_VALUE) throw Refusal(m_path + L": the file cannot be created");
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() {
        CloseHandle(m_file);
        if (!m_finished) DeleteFileW(m_path.c_str());
    }

    void Write(const std::string& bytes) {
        DWORD written = 0;
        if (!WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size()) {
            throw Refusal(m_path + L": the file cannot be written");
        }
    }
    void Finish() { m_finished = true; }

private:
    std::wstring m_path;
    HANDLE m_file;
    bool m_finished = false;
};

void RunText(Command& command) {
    LibraryDocument document;
    document.Open(command, 0);
    TextFile file(command.Path(1));
    Attempt(command.Argument(0), [&] {
        MV_PDF_LIB::IPages* pages = document->GetPages();
        for (uint32_t index = 0; index < pages->GetCount(); ++index) {
            std::string text = ToUtf8(PageText(*pages->GetPage(index)));
            text += "\r\n";
            text += kPageBreak;
            file.Write(text);
        }
    });
    file.Finish();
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
