/*
 * Assembles small PDF files from object text. OnePage and Pages fill a builder with a basic
 * document, further calls add or replace objects by number, and Build writes them in ascending
 * order with a cross-reference table and a trailer. Offsets are worked out only in Build, so
 * objects may be set in any order before it. The object text itself is not checked.
 */
#include "support/PdfBuilder.h"

#include "base/NumberFormat.h"

namespace Testing {
namespace {

using std::string;
using std::to_string;

string Catalog(std::string_view entries) {
    return "<< /Type /Catalog /Pages 2 0 R " + string(entries) + " >>";
}

}  // namespace

// /Length counts only `data`, not the line break before endstream.
string StreamText(std::string_view entries, std::string_view data) {
    return "<< " + string(entries) + " /Length " + to_string(data.size()) + " >>\nstream\n" + string(data) +
           "\nendstream";
}

PdfBuilder PdfBuilder::OnePage(std::string_view content, std::string_view resources, std::string_view pageEntries,
                               std::string_view catalogEntries) {
    // A plain text search, which keeps the page from getting a second /MediaBox.
    const string box = pageEntries.find("/MediaBox") == string::npos ? "/MediaBox [0 0 200 200] " : "";
    return PdfBuilder()
        .Object(1, Catalog(catalogEntries))
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << " + string(resources) + " >> " + box +
                       string(pageEntries) + " >>")
        .Stream(4, "", content);
}

PdfBuilder PdfBuilder::Pages(int count, std::string_view catalogEntries) {
    PdfBuilder builder;
    string kids;
    for (int index = 0; index < count; ++index) {
        // Each page takes two numbers: index 2 gives page object 8 and content 9, a width of 202
        // and the text "Page 3".
        const int page = 4 + 2 * index;
        kids += to_string(page) + " 0 R ";
        builder.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + to_string(200 + index) +
                                 " 200] /Resources << /Font << /F 3 0 R >> >> /Contents " + to_string(page + 1) +
                                 " 0 R >>");
        builder.Stream(page + 1, "", "BT /F 24 Tf 20 100 Td (Page " + to_string(index + 1) + ") Tj ET");
    }
    return builder.Object(1, Catalog(catalogEntries))
        .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + to_string(count) + " >>")
        .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
}

PdfBuilder& PdfBuilder::Object(int number, std::string_view text) {
    // The last text set for a number wins, which lets a caller replace the catalog that OnePage
    // made.
    m_objects[number] = text;
    return *this;
}

PdfBuilder& PdfBuilder::Stream(int number, std::string_view entries, std::string_view data) {
    return Object(number, StreamText(entries, data));
}

PdfBuilder& PdfBuilder::Trailer(std::string_view entries) {
    m_trailer.append(" ").append(entries);
    return *this;
}

PdfBuilder& PdfBuilder::Version(std::string_view version) {
    m_version = version;
    return *this;
}

string PdfBuilder::Build() const {
    // One more than the highest number, not the count of objects: objects 1 to 4 and 20 give 21.
    // An empty builder still gets entry 0.
    const int size = m_objects.empty() ? 1 : m_objects.rbegin()->first + 1;
    string file = "%PDF-" + m_version + "\n";
    string table = "xref\n0 " + to_string(size) + "\n";
    for (int number = 0; number < size; ++number) {
        const auto object = m_objects.find(number);
        if (object == m_objects.end()) {
            // The table is one unbroken section from 0, so a number without an object needs a free
            // entry to keep later ones in place.
            table += "0000000000 65535 f \n";
            continue;
        }
        // Must come before the object is appended, as the current size is where it will start.
        // After the header "%PDF-1.7" and its line break, the first offset is 9.
        table += PDF::FormatInteger(static_cast<int64_t>(file.size()), 10) + " 00000 n \n";
        file += to_string(number) + " 0 obj\n" + object->second + "\nendobj\n";
    }
    // `file` still holds only the header and the objects here, so its size is the offset of the
    // table, as startxref requires.
    return file + table + "trailer\n<< /Size " + to_string(size) + " /Root 1 0 R" + m_trailer + " >>\nstartxref\n" +
           to_string(file.size()) + "\n%%EOF\n";
}

}  // namespace Testing
