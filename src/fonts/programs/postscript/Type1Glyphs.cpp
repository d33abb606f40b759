/*
 * Loads a Type 1 program and hands its charstrings to the interpreter. Init joins the clear text
 * and the decrypted part in m_text, then reads matrix, weights, encoding and charstrings from it.
 * The charstrings stay views into m_text, so that buffer must not change once they are read.
 * Decryption waits until the interpreter asks for a glyph or subroutine, and its result is kept
 * for later calls.
 */
#include "fonts/programs/postscript/Type1Glyphs.h"

#include <utility>

#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/StandardNames.h"
#include "fonts/programs/postscript/PostScriptScanner.h"
#include "fonts/programs/postscript/Type1Program.h"

namespace PDF {
namespace {

using Scanner = PostScriptScanner;

constexpr size_t kEncodingSize = 256;
constexpr size_t kEexecRandomBytes = 4;
constexpr std::string_view kNotdef = ".notdef";

/// Reads "dup 65 /A put" entries up to "def".
void ReadEncodingEntries(Scanner& scanner, CNameTable& encoding) {
    // Tracks the smallest code that got a name; the codes below it become .notdef. If the first
    // entry is "dup 65 /A put" and no smaller code follows, these are 0 to 64. Without entries
    // they are 0 to 254.
    size_t lowest = kEncodingSize - 1;
    for (std::string_view token = scanner.Next(); !token.empty() && token != "def"; token = scanner.Next()) {
        if (token != "dup") continue;
        const int code = Scanner::ToInteger(scanner.Next()).value_or(-1);
        const std::string_view name = code >= 0 ? scanner.Next() : std::string_view();
        if (Scanner::IsName(name)) {
            encoding.SetName(static_cast<size_t>(code), name.substr(1));
            lowest = std::min(lowest, static_cast<size_t>(code));
        }
    }
    for (size_t code = 0; code < lowest; ++code)
        encoding.SetName(code, kNotdef);
}

/// The procedure that reads binary data, as in "/RD {string currentfile exch readstring pop} def".
std::string_view FindReadProcedure(std::string_view text) {
    const size_t use = text.find("readstring");
    // rfind with npos would search the whole text, so a missing "readstring" has to be passed on
    // as npos by hand. The nearest slash before the word starts the procedure's name.
    const size_t slash = use == std::string_view::npos ? use : text.rfind('/', use);
    return slash == std::string_view::npos ? "RD" : Scanner(text.substr(slash)).Next().substr(1);
}

}  // namespace

bool CType1Glyphs::Init(ByteSpan file) {
    Type1Program program = Type1Program::Split(file);
    // Must be read before the move empties clearText. It marks where the decrypted part begins in
    // m_text.
    const size_t clearSize = program.clearText.size();
    m_text = std::move(program.clearText);
    Append(m_text, FontBytes::Clip(DecryptType1(kEexecKey, program.encrypted), kEexecRandomBytes));

    // Taken only after the append, which may move the buffer and leave earlier views dangling.
    const std::string_view text = AsText(m_text);
    m_fontMatrix = ToFontMatrix(Scanner::After("/FontMatrix", text).ReadNumberArray()).value_or(kDefaultFontMatrix);
    m_weightVector = Scanner::After("/WeightVector", text).ReadNumberArray();
    ReadEncoding(text);
    // With an encrypted part the scan skips the clear text; otherwise the charstrings can only be
    // in the clear text itself.
    ReadCharstrings(program.encrypted.empty() ? text : text.substr(clearSize));
    return GetGlyphCount() > 0;
}

void CType1Glyphs::ReadEncoding(std::string_view text) {
    Scanner scanner = Scanner::After("/Encoding", text);
    const std::string_view first = scanner.Next();
    // Three forms are read: a size followed by "dup" entries, a literal array of names, and
    // ExpertEncoding. Anything else, such as StandardEncoding, leaves m_encoding untouched.
    if (const int size = Scanner::ToInteger(first).value_or(0); size > 0) {
        m_encoding.SetCount(std::min(static_cast<size_t>(size), kEncodingSize));
        ReadEncodingEntries(scanner, m_encoding);
    } else if (first == "[") {
        m_encoding.SetCount(kEncodingSize);
        size_t code = 0;
        for (std::string_view name = scanner.Next(); Scanner::IsName(name); name = scanner.Next())
            m_encoding.SetName(code++, name.substr(1));
    } else if (first == "ExpertEncoding") {
        m_encoding.SetCount(kEncodingSize);
        for (size_t code = 0; code < kEncodingSize; ++code)
            m_encoding.SetName(code, GetExpertEncodingName(static_cast<uint8_t>(code)));
    }
}

/// Binary data always stands as "key length RD data": a subroutine when the key is a number, a glyph
/// when it is a name. Of the two sets of each in a hybrid or synthetic font, the first is used.
void CType1Glyphs::ReadCharstrings(std::string_view text) {
    const std::string_view readProcedure = FindReadProcedure(text);
    NamedCharstrings glyphs;
    int announced = 0;
    std::string_view key;
    std::string_view previous;
    Scanner scanner(text);
    for (std::string_view token = scanner.Next(); !token.empty(); token = scanner.Next()) {
        // When the read procedure turns up, the two tokens before it are the key and the length.
        // In "/A 123 RD" key is "/A" and previous is "123"; in "dup 5 23 RD" they are "5" and
        // "23".
        const bool readsData = token == readProcedure || token == "RD" || token == "-|";
        const int length = readsData ? Scanner::ToInteger(previous).value_or(-1) : -1;
        if (length >= 0) {
            // Taking the data here moves the scanner past it, so cipher bytes are not mistaken for
            // tokens.
            const std::string_view cipher = scanner.TakeBinary(static_cast<size_t>(length));
            // Past the limit a named glyph falls through to ToInteger, which finds no number in a
            // name, so it is dropped. For subroutines try_emplace keeps the first entry of a
            // number.
            if (Scanner::IsName(key) && glyphs.size() < UINT16_MAX)
                glyphs.emplace_back(key.substr(1), cipher);
            else if (const std::optional<int> number = Scanner::ToInteger(key))
                m_subroutines.try_emplace(*number, Charstring{cipher, {}});
        } else if (previous == "/lenIV") {
            // Decryption happens after the scan, so /lenIV takes effect even for charstrings that
            // stand before it.
            m_lenIV = Scanner::ToInteger(token).value_or(m_lenIV);
        } else if (previous == "/CharStrings") {
            // A second dictionary ends the scan once glyphs were found. One that came before any
            // glyph is passed over, and the count is read again.
            if (!glyphs.empty()) break;
            announced = Scanner::ToInteger(token).value_or(0);
        }
        // Shifts the window by one token: key gets the old previous, and previous gets the current
        // token.
        key = std::exchange(previous, token);
    }
    if (!glyphs.empty()) SetGlyphs(std::move(glyphs), static_cast<size_t>(std::max(announced, 0)));
}

void CType1Glyphs::SetGlyphs(NamedCharstrings glyphs, size_t announced) {
    // Every code without a glyph shows glyph 0, and no cmap can reach that glyph.
    const auto notdef = std::ranges::find(glyphs, kNotdef, &NamedCharstrings::value_type::first);
    // A missing .notdef is put in front with an empty charstring. An existing one is rotated to
    // the front and the others keep their order: A, .notdef, B becomes .notdef, A, B.
    if (notdef == glyphs.end())
        glyphs.emplace(glyphs.begin(), kNotdef, std::string_view());
    else
        std::rotate(glyphs.begin(), notdef, notdef + 1);

    // The announced count may exceed the glyphs found, but is capped by the text size so that a
    // damaged number cannot ask for a huge table. Ids without a charstring then draw glyph 0.
    SetGlyphCount(std::max(glyphs.size(), std::min(announced, m_text.size())), m_text.size());
    m_glyphNames.SetCount(GetGlyphCount());
    for (const auto& [name, cipher] : glyphs) {
        // The current size is the id of the glyph about to be added, so the name must be set
        // before push_back.
        m_glyphNames.SetName(m_charstrings.size(), name.substr(0, limits::kGlyphNameLength));
        m_charstrings.push_back({cipher, {}});
    }
}

ByteSpan CType1Glyphs::Decrypt(const Charstring& charstring) const {
    // Unencrypted charstrings have no leading random bytes, so nothing is clipped. A lenIV of 0
    // still decrypts, but also drops nothing.
    if (m_lenIV < 0) return AsBytes(charstring.cipher);
    // The cache keeps the leading bytes as well, and the returned span points into it, so it is
    // valid as long as the charstring is.
    if (!charstring.plain) charstring.plain = DecryptType1(kCharstringKey, AsBytes(charstring.cipher));
    return FontBytes::Clip(*charstring.plain, static_cast<size_t>(m_lenIV));
}

std::optional<ByteSpan> CType1Glyphs::GetCharstring(uint16_t glyph) const {
    // Entry 0 exists only after a successful Init, since SetGlyphs puts .notdef there.
    return Decrypt(m_charstrings[glyph < m_charstrings.size() ? glyph : 0]);
}

std::optional<ByteSpan> CType1Glyphs::GetSubroutine(uint16_t, int operand, bool global) const {
    const auto found = m_subroutines.find(operand);
    // Type 1 fonts have no global subroutines, so such a request gets no value.
    if (global || found == m_subroutines.end()) return std::nullopt;
    return Decrypt(found->second);
}

}  // namespace PDF
