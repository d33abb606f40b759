// large-file: how much memory the library takes to open a file of a gigabyte and draw its first page.
//
//   large-file make images|objects OUT.pdf [MEGABYTES]
//   large-file open IN.pdf [--whole]
//
// "make" writes a file of about MEGABYTES (1024 by default): "images" is pages that each show an uncompressed
// image of a mebibyte, "objects" is a tree of small text pages, two objects each, under one cross-reference table
// of a line per object. "open" opens the file through the library, loading on demand unless --whole is given, draws
// page 1 at 150 dpi and prints the process's peak working set and peak committed memory, before and after.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMebibyte = 1024 * 1024;
constexpr uint64_t kDefaultMegabytes = 1024;
/// Kids of one node of the page tree.
constexpr size_t kFanOut = 64;
/// The images are this wide and high, three bytes a pixel: 1 MiB less a little.
constexpr int kImageSide = 591;
constexpr double kDrawingDpi = 150;
constexpr double kPointsPerInch = 72;
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
/// Lines of text on a page of the "objects" file.
constexpr int kLinesPerPage = 40;

/// Writes a PDF file from the first object on, remembering where each object starts.
class PdfWriter {
public:
    explicit PdfWriter(const wchar_t* path) : m_file(_wfopen(path, L"wb")) {
        if (!m_file) throw std::runtime_error("the file cannot be written");
        m_buffer.resize(4 * kMebibyte);
        setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
        Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    ~PdfWriter() {
        if (m_file) fclose(m_file);
    }
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    /// Starts object `number`; objects may come in any order, but each exactly once.
    void Begin(uint32_t number) {
        if (m_offsets.size() <= number) m_offsets.resize(number + 1, 0);
        m_offsets[number] = m_position;
        Write(std::to_string(number) + " 0 obj\n");
    }
    void End() { Write("\nendobj\n"); }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    void Write(const void* data, size_t size) {
        if (fwrite(data, 1, size, m_file) != size) throw std::runtime_error("the file cannot be written");
        m_position += size;
    }
    /// A stream object whose dictionary holds `entries` besides its length.
    void Stream(uint32_t number, const std::string& entries, const void* data, size_t size) {
        Begin(number);
        Write("<< " + entries + " /Length " + std::to_string(size) + " >>\nstream\n");
        Write(data, size);
        Write("\nendstream");
        End();
    }
    /// The cross-reference table and trailer; object 1 is the catalog.
    void Finish() {
        const uint64_t table = m_position;
        Write("xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n");
        char line[21];
        for (size_t number = 1; number < m_offsets.size(); ++number) {
            snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(m_offsets[number]));
            Write(line, 20);
        }
        Write("trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root 1 0 R >>\nstartxref\n" +
              std::to_string(table) + "\n%%EOF\n");
        if (fflush(m_file) != 0) throw std::runtime_error("the file cannot be written");
    }
    uint64_t GetPosition() const { return m_position; }
    size_t GetObjectCount() const { return m_offsets.size() - 1; }

private:
    FILE* m_file;
    std::vector<char> m_buffer;
    std::vector<uint64_t> m_offsets;
    uint64_t m_position = 0;
};

/// A balanced page tree over `pages` leaves: object 2 is its root, the inner nodes follow from object 3, and the
/// caller numbers the leaves from `GetFirstFree()` on. Level 0 holds the leaves, the last level the root alone.
class PageTree {
public:
    explicit PageTree(size_t pages) {
        m_counts.push_back(pages);
        do {
            m_counts.push_back((m_counts.back() + kFanOut - 1) / kFanOut);
        } while (m_counts.back() > 1);
        m_first.assign(m_counts.size(), 0);
        m_first.back() = 2;
        uint32_t next = 3;
        for (size_t level = m_counts.size() - 1; level-- > 1;) {
            m_first[level] = next;
            next += static_cast<uint32_t>(m_counts[level]);
        }
        m_firstFree = next;
    }

    uint32_t GetFirstFree() const { return m_firstFree; }
    uint32_t ParentOfLeaf(size_t index) const { return Node(1, index / kFanOut); }

    /// Writes the root, with `rootEntries`, and the inner nodes; `leaf(i)` gives the object number of page i.
    template <typename Leaf>
    void Write(PdfWriter& writer, const std::string& rootEntries, Leaf leaf) const {
        const size_t top = m_counts.size() - 1;
        for (size_t level = top; level >= 1; --level) {
            for (size_t node = 0; node < m_counts[level]; ++node) {
                std::string text = "<< /Type /Pages /Count " + std::to_string(LeavesUnder(level, node)) + " /Kids [";
                const size_t end = std::min((node + 1) * kFanOut, m_counts[level - 1]);
                for (size_t child = node * kFanOut; child < end; ++child)
                    text += std::to_string(level == 1 ? leaf(child) : Node(level - 1, child)) + " 0 R ";
                text += "] ";
                text +=
                    level == top ? rootEntries : "/Parent " + std::to_string(Node(level + 1, node / kFanOut)) + " 0 R";
                writer.Begin(Node(level, node));
                writer.Write(text + " >>");
                writer.End();
            }
        }
    }

private:
    uint32_t Node(size_t level, size_t index) const { return static_cast<uint32_t>(m_first[level] + index); }
    size_t LeavesUnder(size_t level, size_t node) const {
        size_t span = 1;
        for (size_t i = 0; i < level; ++i)
            span *= kFanOut;
        return std::min(span, m_counts[0] - node * span);
    }

    /// Nodes at each level, and the object number of each level's first node.
    std::vector<size_t> m_counts;
    std::vector<uint32_t> m_first;
    uint32_t m_firstFree = 3;
};

/// Bytes that do not compress, made quickly.
void FillNoise(std::vector<unsigned char>& bytes, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 1;
    for (unsigned char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state >> 24);
    }
}

std::string MediaBox() {
    return "/MediaBox [0 0 612 792]";
}

void MakeImages(PdfWriter& writer, uint64_t bytes) {
    std::vector<unsigned char> image(static_cast<size_t>(kImageSide) * kImageSide * 3);
    const size_t pages = std::max<uint64_t>(1, bytes / image.size());
    const PageTree tree(pages);
    const uint32_t first = tree.GetFirstFree();
    // Page i is object first + 3i, its content the next and its image the one after.
    const auto leaf = [first](size_t index) { return static_cast<uint32_t>(first + 3 * index); };
    writer.Begin(1);
    writer.Write("<< /Type /Catalog /Pages 2 0 R >>");
    writer.End();
    tree.Write(writer, MediaBox(), leaf);
    const std::string content = "q 540 0 0 720 36 36 cm /Im0 Do Q";
    for (size_t index = 0; index < pages; ++index) {
        const uint32_t page = leaf(index);
        writer.Begin(page);
        writer.Write("<< /Type /Page /Parent " + std::to_string(tree.ParentOfLeaf(index)) + " 0 R /Contents " +
                     std::to_string(page + 1) + " 0 R /Resources << /XObject << /Im0 " + std::to_string(page + 2) +
                     " 0 R >> >> >>");
        writer.End();
        writer.Stream(page + 1, "", content.data(), content.size());
        FillNoise(image, static_cast<uint32_t>(index));
        writer.Stream(page + 2,
                      "/Type /XObject /Subtype /Image /Width " + std::to_string(kImageSide) + " /Height " +
                          std::to_string(kImageSide) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                      image.data(), image.size());
    }
}

/// One page of text of the "objects" file: about 2 KB of lines.
std::string TextPage(size_t index) {
    std::string content = "BT /F1 10 Tf 12 TL 72 740 Td";
    for (int line = 0; line < kLinesPerPage; ++line) {
        content += " (Page " + std::to_string(index + 1) + ", line " + std::to_string(line + 1) +
                   ": the quick brown fox jumps over the lazy dog.) '";
    }
    return content + " ET";
}

void MakeObjects(PdfWriter& writer, uint64_t bytes) {
    const size_t perPage = TextPage(0).size() + 200;
    const size_t pages = std::max<uint64_t>(1, bytes / perPage);
    const PageTree tree(pages);
    const uint32_t font = tree.GetFirstFree();
    const auto leaf = [font](size_t index) { return static_cast<uint32_t>(font + 1 + 2 * index); };
    writer.Begin(1);
    writer.Write("<< /Type /Catalog /Pages 2 0 R >>");
    writer.End();
    tree.Write(writer, MediaBox() + " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >>", leaf);
    writer.Begin(font);
    writer.Write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    writer.End();
    for (size_t index = 0; index < pages; ++index) {
        const uint32_t page = leaf(index);
        writer.Begin(page);
        writer.Write("<< /Type /Page /Parent " + std::to_string(tree.ParentOfLeaf(index)) + " 0 R /Contents " +
                     std::to_string(page + 1) + " 0 R >>");
        writer.End();
        const std::string content = TextPage(index);
        writer.Stream(page + 1, "", content.data(), content.size());
    }
}

int Make(const std::wstring& kind, const wchar_t* path, uint64_t megabytes) {
    PdfWriter writer(path);
    if (kind == L"images") {
        MakeImages(writer, megabytes * kMebibyte);
    } else if (kind == L"objects") {
        MakeObjects(writer, megabytes * kMebibyte);
    } else {
        return 2;
    }
    writer.Finish();
    printf("wrote %llu bytes, %zu objects\n", static_cast<unsigned long long>(writer.GetPosition()),
           writer.GetObjectCount());
    return 0;
}

struct Memory {
    double workingSet = 0;
    double peakWorkingSet = 0;
    double peakCommitted = 0;
};

Memory MeasureMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
    return {static_cast<double>(counters.WorkingSetSize) / kMebibyte,
            static_cast<double>(counters.PeakWorkingSetSize) / kMebibyte,
            static_cast<double>(counters.PeakPagefileUsage) / kMebibyte};
}

int Open(const wchar_t* path, bool whole) {
    const Memory before = MeasureMemory();
    const auto start = std::chrono::steady_clock::now();
    MV_PDF_LIB::IDocument* document = OpenLibrary()->CreateDocument();
    document->SetLoadOnDemand(!whole);
    document->OpenFile(path, nullptr, nullptr, nullptr);
    const auto opened = std::chrono::steady_clock::now();
    const double scale = kDrawingDpi / kPointsPerInch;
    const int width = static_cast<int>(kPageWidth * scale);
    const int height = static_cast<int>(kPageHeight * scale);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    MV_PDF_LIB::IPages* pages = document->GetPages();
    pages->DrawPageOnDC(0, dc, {0, 0}, scale * 100, 0, MV_PDF_LIB::kAllAnnotations);
    const auto drawn = std::chrono::steady_clock::now();
    // Something of the page must have been drawn: count the pixels that are not white.
    uint64_t painted = 0;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        painted += (pixels[i] & 0xFFFFFF) != 0xFFFFFF;
    const Memory after = MeasureMemory();
    const uint32_t count = pages->GetCount();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    CloseLibrary();
    using Milliseconds = std::chrono::duration<double, std::milli>;
    printf("pages %u, painted pixels %llu, open %.0f ms, draw %.0f ms\n", count,
           static_cast<unsigned long long>(painted), Milliseconds(opened - start).count(),
           Milliseconds(drawn - opened).count());
    printf(
        "peak working set %.1f MB (%.1f MB before opening, %.1f MB after drawing), peak committed %.1f MB (%.1f MB "
        "before)\n",
        after.peakWorkingSet, before.peakWorkingSet, after.workingSet, after.peakCommitted, before.peakCommitted);
    return painted > 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) try {
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"make" && (argc == 4 || argc == 5)) {
        return Make(argv[2], argv[3], argc == 5 ? std::wcstoull(argv[4], nullptr, 10) : kDefaultMegabytes);
    }
    if (verb == L"open" && (argc == 3 || (argc == 4 && std::wcscmp(argv[3], L"--whole") == 0))) {
        return Open(argv[2], argc == 4);
    }
    fputs("usage: large-file make images|objects OUT.pdf [MEGABYTES]\n       large-file open IN.pdf [--whole]\n",
          stderr);
    return 2;
} catch (const MV_PDF_LIB::IExceptionPDF& error) {
    fprintf(stderr, "the library failed with error %d\n", static_cast<int>(error.GetCode()));
    return 1;
} catch (const std::exception& error) {
    fprintf(stderr, "%s\n", error.what());
    return 1;
}
