#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Testing {

/// The text of a stream object, with its /Length: `StreamText("/Subtype /Form /BBox [0 0 9 9]", "0 0 9 9 re f")`.
std::string StreamText(std::string_view entries, std::string_view data);

/// Makes a PDF file from readable object text, filling in the offsets. Object 1 is the catalog.
///
///     PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>").Stream(5, "/Subtype /Form /BBox [0 0 9 9]", "...")
class PdfBuilder {
public:
    /// Catalog 1, page tree 2, page 3 and its content 4; other objects go from 5 on. The page is 200 points square
    /// unless `pageEntries` has a /MediaBox.
    static PdfBuilder OnePage(std::string_view content = "", std::string_view resources = "",
                              std::string_view pageEntries = "", std::string_view catalogEntries = "");

    /// Catalog 1, page tree 2, font 3, and from 4 on a page and its content in turn. Page i (from 0) is 200 + i points
    /// wide and reads "Page " and i + 1.
    static PdfBuilder Pages(int count, std::string_view catalogEntries = "");

    /// Sets or replaces an object.
    PdfBuilder& Object(int number, std::string_view text);
    PdfBuilder& Stream(int number, std::string_view entries, std::string_view data);
    /// Adds entries to the trailer, which always has /Size and /Root.
    PdfBuilder& Trailer(std::string_view entries);
    PdfBuilder& Version(std::string_view version);

    std::string Build() const;

private:
    std::map<int, std::string> m_objects;
    std::string m_trailer;
    std::string m_version = "1.7";
};

}  // namespace Testing
