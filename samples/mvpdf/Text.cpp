#include <windows.h>

#include <mvpdf/Document.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/ContentProvider.h>
#include <mvpdf/engine/Document.h>

#include <string>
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
/// The text gathered before it is written: each write is a call into the system, and a page holds a few kilobytes.
constexpr size_t kWriteSize = size_t{1} << 20;

/// Puts the text of a page into `text`, with a space between words and CR LF between lines. The page's own GetText
/// gives the same, but keeps it until the page's next call, so that reading a long document through it would hold the
/// text of every page; the content provider hands each page's text over, and it is freed here.
void ReadPageText(PDFQUORVEL::IContentProvider& provider, uint32_t index, std::wstring& text) {
    BSTR found =
        provider.GetPageText(index, 0, PDFQUORVEL::IContentProvider::kEndOfPage, PDFQUORVEL::PageTextFlag::Separators);
    text.assign(found ? found : L"", found ? SysStringLen(found) : 0);
    SysFreeString(found);
    std::erase(text, kNoCharacter);
}

/// The text file, written a megabyte or so at a time so that the text of a long document is never held whole. A file
/// left unfinished is removed.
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
        const uint32_t count = document->GetPages()->GetCount();
        PDFQUORVEL::IContentProvider& provider = *document->GetEngineDocument(0)->GetContentProvider();
        // Both are used again for each page.
        std::wstring text;
        std::string bytes;
        for (uint32_t index = 0; index < count; ++index) {
            ReadPageText(provider, index, text);
            AppendUtf8(text, bytes);
            bytes += "\r\n";
            bytes += kPageBreak;
            if (bytes.size() >= kWriteSize) {
                file.Write(bytes);
                bytes.clear();
            }
        }
        file.Write(bytes);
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
