/*
 * Builds Type 1, CFF and TrueType programs in memory, so tests can state a font in a few readable
 * lines. Charstring turns operator names and numbers into bytes, and both Type1Fixture and
 * CffFixture use it for their glyphs and subroutines. Words and operator+ join binary tables, and
 * TrueTypeFixture puts such tables into an SfntFont. Outline goes the other way and prints a
 * glyph's path as text to compare. Lengths and offsets are mostly written in 16 bits, so the
 * programs have to stay small.
 */
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/IPDFFont.h"
#include "fonts/programs/sfnt/SfntFont.h"

// Small font programs, assembled from readable text. All have 1000 units to the em.

namespace Testing {

using PDF::Bytes;

/// Big-endian 16-bit words.
inline Bytes Words(const std::vector<int>& words) {
    // Values are cut to 16 bits, so -64 is written as FF C0 and 0xFFFF can be given as it is.
    Bytes data;
    for (const int word : words)
        PDF::FontBytes::Append16(data, word);
    return data;
}

inline Bytes operator+(Bytes first, const Bytes& second) {
    PDF::Append(first, second);
    return first;
}

/// "M0,0 L10,0 Z" in font units with y upwards, or "none".
inline std::string Outline(PDF::IGlyphs& source, int glyph) {
    struct Printer final : PDF::IPathSink {
        std::string text;

        void Add(std::string_view before, PDF::Point point) {
            text += std::string(before) + PDF::FormatReal(point.x, 2) + ',' + PDF::FormatReal(point.y, 2) + ' ';
        }
        void MoveTo(PDF::Point point) override { Add("M", point); }
        void LineTo(PDF::Point point) override { Add("L", point); }
        void CurveTo(PDF::Point first, PDF::Point second, PDF::Point end) override {
            Add("C", first);
            Add("", second);
            Add("", end);
        }
        void ClosePath() override { text += 'Z'; }
    } printer;
    // A null path gives "none", while a path without any segments gives an empty string, so tests
    // can tell the two apart.
    const PDF::GlyphPath* path = source.GetGlyphPath(static_cast<uint16_t>(glyph));
    // Paths are held in ems with y downwards. The scale brings them to 1000 units and the minus
    // sign turns them upright.
    if (path) path->Play(printer, PDF::Matrix::Scaling(1000, -1000));
    return path ? printer.text : "none";
}

struct TestFont final : PDF::IPDFFont {
    std::function<int(int)> glyphOfCode = [](int code) { return code; };
    bool multiByte = false;
    int programMode = 1;
    std::wstring name = L"Fixture";

    bool IsMultiByte() override { return multiByte; }
    uint16_t CodeToGID(uint16_t code) override { return static_cast<uint16_t>(glyphOfCode(code)); }
    std::wstring GetUniqueName() override { return name; }
    // Mode 0 answers false to both questions, 1 answers true only when any is set, and 2 answers
    // true to both.
    bool GetDocumentFlag(bool any) override { return any ? programMode != 0 : programMode == 2; }
    int GetStyle() override { return 0; }
};

/// Numbers, operator names and raw bytes written as #255.
inline Bytes Charstring(const std::string& text, int type = 2) {
    static const std::map<std::string, Bytes> kOperators = {{"hstem", {1}},       {"vmoveto", {4}},
                                                            {"rlineto", {5}},     {"hlineto", {6}},
                                                            {"vlineto", {7}},     {"rrcurveto", {8}},
                                                            {"closepath", {9}},   {"callsubr", {10}},
                                                            {"return", {11}},     {"hsbw", {13}},
                                                            {"endchar", {14}},    {"hintmask", {19}},
                                                            {"rmoveto", {21}},    {"hmoveto", {22}},
                                                            {"rcurveline", {24}}, {"rlinecurve", {25}},
                                                            {"vvcurveto", {26}},  {"hhcurveto", {27}},
                                                            {"callgsubr", {29}},  {"hvcurveto", {31}},
                                                            {"and", {12, 3}},     {"seac", {12, 6}},
                                                            {"div", {12, 12}},    {"callothersubr", {12, 16}},
                                                            {"pop", {12, 17}},    {"setcurrentpoint", {12, 33}},
                                                            {"hflex", {12, 34}},  {"flex", {12, 35}},
                                                            {"hflex1", {12, 36}}, {"flex1", {12, 37}}};
    Bytes code;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // Operators are looked up first, because std::stod throws on a word that is not a number.
        // A misspelled operator therefore fails the test with an exception.
        if (kOperators.contains(word)) {
            PDF::Append(code, kOperators.at(word));
        } else if (word[0] == '#') {
            // Raw bytes serve for data that is neither number nor operator, such as the mask after
            // hintmask.
            code.push_back(static_cast<uint8_t>(std::stoi(word.substr(1))));
        } else if (const double number = std::stod(word); number == std::trunc(number) && std::abs(number) <= 107) {
            // Whole numbers from -107 to 107 fit in one byte: 5 becomes 144.
            code.push_back(static_cast<uint8_t>(number + 139));
        } else {
            code.push_back(255);
            // Byte 255 introduces a 32-bit number, which is 16.16 fixed point in Type 2 but an
            // integer in Type 1. So 500 is written as 01F40000 or as 000001F4. Fractions are
            // rounded away in Type 1, where div has to be used instead.
            PDF::FontBytes::Append32(code, static_cast<uint32_t>(std::lround(type == 2 ? number * 65536 : number)));
        }
    }
    return code;
}

struct Type1Fixture {
    std::string header = "/FontName % a comment\n/Fixture def /Encoding StandardEncoding def";
    std::string afterEexec = "\n";
    std::string readProcedure = "RD";
    int lenIV = 4;
    bool hexadecimal = false;
    std::vector<std::string> subroutines;
    std::vector<std::pair<std::string, std::string>> glyphs;

    // The cipher of Type 1 fonts. The next key is made from the encrypted byte, so the bytes must
    // be processed in order, and the key is kept to 16 bits. With key 55665, which is 0xD971, the
    // first 'z' (0x7A) becomes 0x7A ^ 0xD9 = 0xA3.
    static std::string Encrypt(unsigned key, std::string text) {
        for (char& byte : text) {
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ key >> 8);
            key = ((static_cast<unsigned char>(byte) + key) * 52845 + 22719) & 0xFFFF;
        }
        return text;
    }

    std::string Binary(const std::string& text) const {
        std::string data(PDF::AsText(Charstring(text, 1)));
        // The lenIV leading bytes are filler that a reader drops after decryption, and they count
        // in the length: "endchar" is one byte, so it is written as "5 RD " and five bytes. A
        // negative lenIV means neither filler nor encryption.
        if (lenIV >= 0) data = Encrypt(4330, std::string(static_cast<size_t>(lenIV), 'x') + data);
        return std::to_string(data.size()) + ' ' + readProcedure + ' ' + data;
    }

    std::string ClearText() const { return "%!FontType1\n" + header + "\ncurrentfile eexec" + afterEexec; }

    std::string Cipher() const {
        // The four leading letters are the filler that eexec skips. The first of them encrypts to
        // a byte that is not a hexadecimal digit, which lets a reader recognise the binary form.
        std::string text = "zzzzdup /Private 8 dict dup begin /" + readProcedure +
                           "{string currentfile exch readstring pop}def /lenIV " + std::to_string(lenIV) + " def\n";
        for (size_t i = 0; i < subroutines.size(); ++i)
            text += "dup " + std::to_string(i) + ' ' + Binary(subroutines[i]) + " NP\n";
        text += "/CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
        for (const auto& [name, code] : glyphs)
            text += '/' + name + ' ' + Binary(code) + " ND\n";
        const std::string cipher = Encrypt(55665, text + "end closefile\n");
        std::string digits;
        for (const char byte : cipher)
            digits += {"0123456789abcdef"[byte >> 4 & 15], "0123456789abcdef"[byte & 15]};
        return hexadecimal ? digits : cipher;
    }

    static std::string Trailer() {
        std::string text;
        for (int line = 0; line < 8; ++line)
            text += std::string(64, '0') + '\n';
        return text + "cleartomark\n";
    }

    Bytes Build() const { return PDF::ToBytes(ClearText() + Cipher() + Trailer()); }

    Bytes BuildPfb() const {
        const auto segment = [](uint8_t type, const std::string& data) {
            // A PFB segment starts with 0x80, its type and a little-endian 32-bit length. Only the
            // low two bytes of the length are filled in, so a segment must stay below 65536 bytes.
            return Bytes{0x80, type, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8), 0, 0} +
                   PDF::ToBytes(data);
        };
        return segment(1, ClearText()) + segment(2, Cipher()) + segment(1, Trailer()) + Bytes{0x80, 3};
    }
};

// Glyphs and subroutines are given as charstring text, while charset, encoding, fdSelect and
// topEntries are raw bytes. Those left empty add nothing to the font.
struct CffFixture {
    std::vector<std::string> glyphs;
    std::vector<std::string> globalSubroutines;
    /// Those of each Font DICT. More than one list makes the font CID-keyed.
    std::vector<std::vector<std::string>> localSubroutines{{}};
    std::vector<Bytes> strings;
    Bytes charset, encoding, fdSelect, topEntries;

    static Bytes Index(const std::vector<Bytes>& elements) {
        if (elements.empty()) return {0, 0};
        // Count, offset size 2, then the offsets, which start at 1 and have one more entry than
        // there are elements. Elements of 1 and 3 bytes give the offsets 1, 2 and 5. An empty
        // INDEX is its count alone.
        Bytes offsets = Words({static_cast<int>(elements.size())}) + Bytes{2} + Words({1});
        Bytes data;
        for (const Bytes& element : elements) {
            PDF::Append(data, element);
            PDF::FontBytes::Append16(offsets, data.size() + 1);
        }
        return offsets + data;
    }

    static Bytes CharstringIndex(const std::vector<std::string>& texts) {
        std::vector<Bytes> elements;
        for (const std::string& text : texts)
            elements.push_back(Charstring(text));
        return Index(elements);
    }

    // The Top DICT holds offsets into the body, but the body begins after the Top DICT. Because
    // Operand has a fixed size, a trial build at 0 has the same length as the final one, and
    // subtracting its body gives the true start.
    Bytes Build() const { return Build(Build(0).size() - Body(0).first.size()); }

private:
    // Always three bytes, even for small values; Build depends on that. The number is signed, so
    // offsets can go up to 32767.
    static Bytes Operand(size_t value) { return Bytes{28} + Words({static_cast<int>(value)}); }

    /// What follows the leading INDEXes when it begins at `start`, and the Top DICT that points into it.
    std::pair<Bytes, Bytes> Body(size_t start) const {
        Bytes body;
        const auto place = [&](const Bytes& data, const Bytes& key) {
            // The offset has to be taken before the data is appended. Empty data yields no entry
            // at all, so the reader falls back on its default.
            const Bytes entry = data.empty() ? Bytes() : Operand(start + body.size()) + key;
            PDF::Append(body, data);
            return entry;
        };
        std::vector<Bytes> fontDicts;
        // A Private DICT here holds only the offset of its subroutines. Operand(4) and the
        // operator 19 take four bytes, so the DICT's size is 4 and the subroutines follow it
        // directly, also at 4. The entry with operator 18 states that size and the place.
        for (const auto& subroutines : localSubroutines)
            fontDicts.push_back(Operand(4) + place(Operand(4) + Bytes{19} + CharstringIndex(subroutines), {18}));
        // For a CID-keyed font, the ROS operator 12 30 has to come first in the Top DICT, here
        // with three zeros, each encoded as 139. With a single list the Private entry goes
        // directly into the Top DICT.
        Bytes top =
            fontDicts.size() > 1 ? Bytes{139, 139, 139, 12, 30} + place(Index(fontDicts), {12, 36}) : fontDicts[0];
        top = top + topEntries + place(CharstringIndex(glyphs), {17});
        top = top + place(charset, {15});
        top = top + place(encoding, {16});
        top = top + place(fdSelect, {12, 37});
        return {body, top};
    }

    Bytes Build(size_t start) const {
        const auto [body, top] = Body(start);
        // The header gives version 1.0, its own size of 4 and an offset size of 2. The INDEXes
        // that follow must keep this order, as CFF finds them only by reading one after the other.
        return Bytes{1, 0, 4, 2} + Index({{'F'}}) + Index({top}) + Index(strings) + CharstringIndex(globalSubroutines) +
               body;
    }
};

/// One contour, from the differences between its points.
inline Bytes SimpleGlyph(const std::vector<int>& dx, const std::vector<int>& dy, bool onCurve = true) {
    // After the contour count and an empty bounding box come the index of the last point and no
    // instructions. The flags say only whether a point is on the curve, so every difference is a
    // full 16-bit word: first all of x, then all of y. Both lists need the same length.
    Bytes glyph =
        Words({1, 0, 0, 0, 0, static_cast<int>(dx.size()) - 1, 0}) + Bytes(dx.size(), onCurve) + Words(dx) + Words(dy);
    // The short loca format stores half offsets, so glyphs must have an even length. Three points
    // take 14 + 3 + 12 = 29 bytes and are padded to 30.
    glyph.resize(glyph.size() + glyph.size() % 2);
    return glyph;
}

inline Bytes CompositeGlyph(const std::vector<int>& componentWords) {
    // A contour count of -1 marks a composite glyph; the caller supplies the component records,
    // flags included.
    return Words({-1, 0, 0, 0, 0}) + Words(componentWords);
}

inline Bytes CmapOf(int platform, int encoding, const Bytes& subtable) {
    // The subtable starts at 12, after a header of 4 bytes and one record of 8. The offset is a
    // 32-bit number, hence the two words 0 and 12.
    return Words({0, 1, platform, encoding, 0, 12}) + subtable;
}

/// A font in the short loca format whose cmap gives "A" glyph 1, "B" glyph 2, and so on.
inline PDF::SfntFont TrueTypeFixture(const std::vector<Bytes>& glyphs, int longMetrics = 1,
                                     const std::vector<int>& hmtx = {500, 0}) {
    using enum PDF::SfntTag;
    const int count = static_cast<int>(glyphs.size());
    Bytes glyf;
    Bytes loca = Words({0});
    for (const Bytes& glyph : glyphs) {
        PDF::Append(glyf, glyph);
        // One offset is added after each glyph, so loca ends with one entry more than there are
        // glyphs. An empty glyph repeats the offset before it.
        PDF::FontBytes::Append16(loca, glyf.size() / 2);
    }
    PDF::SfntFont font;
    // The units per em stand at byte 18 of the 54. The zeros after them include the loca format,
    // where 0 means short offsets.
    font.AddTable({Head, Bytes(18) + Words({1000}) + Bytes(34)});
    // A format 4 subtable with one segment from 65 to 63 + count and the closing segment at
    // 0xFFFF. The delta of -64 leads code 65 to glyph 1. Three glyphs cover A and B, because glyph
    // 0 gets no character; with a single glyph the segment is empty.
    font.AddTable({Cmap, CmapOf(3, 1, Words({4, 32, 0, 4, 4, 1, 0, 63 + count, 0xFFFF, 0, 65, 0xFFFF, -64, 1, 0, 0}))});
    font.AddTable({Glyf, glyf});
    font.AddTable({Loca, loca});
    font.AddTable({Maxp, Words({0, 0x5000, count})});
    // The number of long metrics is the last field of hhea. Glyphs beyond it repeat the last
    // advance, so the default of one metric gives every glyph 500.
    font.AddTable({Hhea, Bytes(34) + Words({longMetrics})});
    font.AddTable({Hmtx, Words(hmtx)});
    return font;
}

}  // namespace Testing
