/*
 * Converts between XHTML rich text and the styled text of a block. ParseRichText loads a fragment
 * into a DOM and walks it recursively, each element starting from its parent's style; style
 * attributes go through ApplyCssStyle, which looks up each property in the handler table.
 * WriteRichText goes the other way, line by line, and nests body, p and span so that each level
 * states only what differs from the one around it.
 */
#include "text/RichText.h"

#include <algorithm>
#include <charconv>

#include "base/Bytes.h"
#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "platform/Com.h"
#include "platform/XmlDom.h"
#include "text/TextEdit.h"

using PDF::Text::CTextStyle;
using Win::Bstr;
using Win::ComPtr;

namespace {

constexpr wchar_t kXhtmlNamespace[] = L"http://www.w3.org/1999/xhtml";
constexpr wchar_t kXfaNamespace[] = L"http://www.xfa.org/schema/xfa-data/1.0/";
// The line height that goes with a font size when nothing else gives one: a size of 10 gives 12.
constexpr double kLineHeightFactor = 1.2;
// This and the two below are fractions of the font size around the sub or sup element.
constexpr double kSubSuperScale = 0.66;
constexpr double kSubscriptDrop = 0.15;
constexpr double kSuperscriptRise = 0.31;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlack = 0xFF000000;

std::wstring_view Trimmed(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == text.npos) return {};
    // The last position exists, since a first one was found. For " a b " they are 1 and 3, so 3
    // characters are kept.
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

int Clamped(int component) {
    return std::clamp(component, 0, 255);
}

/// Reads an optionally signed whole number, removing it from the front of `text`.
std::optional<int> ConsumeInteger(std::wstring_view& text) {
    const std::wstring_view rest = Trimmed(text);
    size_t at = 0;
    if (at < rest.size() && (rest[at] == L'+' || rest[at] == L'-')) ++at;
    const size_t digits = at;
    long long value = 0;
    while (at < rest.size() && rest[at] >= L'0' && rest[at] <= L'9') {
        // The cap keeps a long row of digits from overflowing, while all of them are still
        // consumed.
        value = std::min<long long>(value * 10 + (rest[at] - L'0'), 100000);
        ++at;
    }
    // A sign alone is no number, and `text` is left as it was. On success it loses its leading
    // blanks too: " 12,3" gives 12 and leaves ",3".
    if (at == digits) return std::nullopt;
    text = rest.substr(at);
    return static_cast<int>(rest[0] == L'-' ? -value : value);
}

// "7f" gives 7 * 16 + 15 = 127. One character that is not a hex digit spoils the whole value.
std::optional<int> HexByte(std::wstring_view digits) {
    int value = 0;
    for (const wchar_t digit : digits) {
        int nibble = -1;
        if (digit >= L'0' && digit <= L'9') nibble = digit - L'0';
        if (digit >= L'a' && digit <= L'f') nibble = digit - L'a' + 10;
        if (digit >= L'A' && digit <= L'F') nibble = digit - L'A' + 10;
        if (nibble < 0) return std::nullopt;
        value = value * 16 + nibble;
    }
    return value;
}

/// "#rrggbb" or "rgb(r,g,b)"; black for anything else, named colours included.
uint32_t ReadColor(std::wstring_view value) {
    int rgb[3] = {0, 0, 0};
    if (value.starts_with(L'#') && value.size() >= 7) {
        for (int i = 0; i < 3; ++i) {
            // The pairs start at 1, 3 and 5, so "#ff8000" gives 255, 128 and 0, and the result is
            // 0xFFFF8000. Characters after the seventh are ignored.
            const std::optional<int> component = HexByte(value.substr(1 + 2 * i, 2));
            if (!component) return kBlack;
            rgb[i] = *component;
        }
    } else if (value.starts_with(L"rgb(")) {
        std::wstring_view rest = value.substr(4);
        for (int i = 0; i < 3; ++i) {
            const std::optional<int> component = ConsumeInteger(rest);
            if (!component) return kBlack;
            // Out-of-range components are limited rather than refused: "rgb(300,-5,16)" gives 255,
            // 0 and 16.
            rgb[i] = Clamped(*component);
            rest = Trimmed(rest);
            if (i < 2) {
                if (!rest.starts_with(L',')) return kBlack;
                rest.remove_prefix(1);
            }
        }
    } else {
        return kBlack;
    }
    return kOpaque | (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) |
           static_cast<uint32_t>(rgb[2]);
}

/// The first family of a list, without its quotes.
std::optional<std::wstring> ReadFamily(std::wstring_view value) {
    if (value.starts_with(L'"') || value.starts_with(L'\'')) {
        const std::wstring_view rest = value.substr(1);
        // Ends at the same kind of quote that opened the name, so a comma inside the quotes
        // belongs to it. Without a closing quote the rest of the value is the name.
        return std::wstring(rest.substr(0, rest.find(value[0])));
    }
    if (value.starts_with(L',')) return std::nullopt;
    return std::wstring(value.substr(0, value.find(L',')));
}

// Sets the line height along with the size, so 10pt also gives a line height of 12. A value that
// is not a length, such as "large", changes neither.
void SetFontSize(std::wstring_view value, CTextStyle& style) {
    if (const std::optional<double> size = ReadCssLength(value)) {
        style.size = *size;
        style.lineHeight = kLineHeightFactor * *size;
    }
}

void SetFontFamily(std::wstring_view value, CTextStyle& style) {
    if (std::optional<std::wstring> family = ReadFamily(value)) style.faceName = std::move(*family);
}

// "normal" clears the flag and `name` sets it. Any other value leaves the flag as it was
// inherited.
void SetFlag(std::wstring_view value, std::wstring_view name, int flag, CTextStyle& style) {
    if (value == L"normal") style.styleFlags &= ~flag;
    if (value == name) style.styleFlags |= flag;
}

// Cuts the first word off `text` together with the spaces after it: "12pt  Arial" gives "12pt" and
// leaves "Arial". Only spaces separate words here, and when nothing but spaces follows, `text`
// ends up empty.
std::wstring_view NextWord(std::wstring_view& text) {
    const std::wstring_view word = text.substr(0, text.find(L' '));
    text.remove_prefix(word.size());
    text.remove_prefix(
        std::min(text.size(), text.find_first_not_of(L' ') == text.npos ? text.size() : text.find_first_not_of(L' ')));
    return word;
}

/// Whether a word of the shorthand gives the style, variant or weight rather than the size.
bool IsFontStyleWord(std::wstring_view word) {
    // The bare hundreds are weights, so that in "400 12pt Arial" the 400 is not taken for the
    // size.
    constexpr std::wstring_view kWords[] = {L"normal",  L"italic", L"oblique", L"small-caps", L"bold", L"bolder",
                                            L"lighter", L"100",    L"200",     L"300",        L"400",  L"500",
                                            L"600",     L"700",    L"800",     L"900"};
    return std::ranges::find(kWords, word) != std::end(kWords);
}

/// The shorthand: the style words that come first (style, variant and weight, so at most three), the size, then the
/// family.
void SetFont(std::wstring_view value, CTextStyle& style) {
    constexpr int kStyleWords = 3;
    // The shorthand resets what it does not name, so "font:12pt Arial" ends an inherited bold or
    // italic.
    style.styleFlags &= ~(CTextStyle::kBold | CTextStyle::kItalic);
    std::wstring_view rest = value.substr(std::min(value.size(), value.find_first_not_of(L' ')));
    // Stops at the first word that is no style word or after three of them. "italic bold 12pt
    // Arial" sets both flags and leaves "12pt Arial" for the size and family. In "normal normal
    // bold 100 Arial" the limit is reached before 100, which is therefore the size.
    for (int i = 0; i < kStyleWords && IsFontStyleWord(rest.substr(0, rest.find(L' '))); ++i) {
        const std::wstring_view word = NextWord(rest);
        if (word == L"italic") style.styleFlags |= CTextStyle::kItalic;
        if (word == L"bold") style.styleFlags |= CTextStyle::kBold;
    }
    SetFontSize(NextWord(rest), style);
    SetFontFamily(rest, style);
}

}  // namespace

// Names are registered in lower case and matched exactly. A handler gets its value already trimmed
// by ApplyCssStyle and changes only the style it is given.
CCssPropertyTable::CCssPropertyTable() {
    m_handlers.emplace(L"color", [](std::wstring_view value, CTextStyle& style) { style.color = ReadColor(value); });
    m_handlers.emplace(L"font", SetFont);
    m_handlers.emplace(L"font-family", SetFontFamily);
    m_handlers.emplace(L"font-size", SetFontSize);
    m_handlers.emplace(L"font-style", [](std::wstring_view value, CTextStyle& style) {
        SetFlag(value, L"italic", CTextStyle::kItalic, style);
    });
    m_handlers.emplace(L"font-weight", [](std::wstring_view value, CTextStyle& style) {
        SetFlag(value, L"bold", CTextStyle::kBold, style);
    });
    // Declarations apply in order and a font size sets the line height too, so the later one wins:
    // "font-size:10pt;line-height:20pt" ends with 20, the reverse order with 12.
    m_handlers.emplace(L"line-height", [](std::wstring_view value, CTextStyle& style) {
        if (const std::optional<double> height = ReadCssLength(value)) style.lineHeight = *height;
    });
}

// The pointer leads into the table's own map, so it is good only as long as the table lives. The
// map's transparent comparison lets a view be looked up without building a string.
const CCssPropertyTable::Handler* CCssPropertyTable::Find(std::wstring_view name) const {
    const auto found = m_handlers.find(name);
    return found == m_handlers.end() ? nullptr : &found->second;
}

std::optional<double> ReadCssLength(std::wstring_view value) {
    value = Trimmed(value);
    size_t at = 0;
    const bool negative = !value.empty() && value[0] == L'-';
    if (!value.empty() && (value[0] == L'+' || value[0] == L'-')) ++at;
    double number = 0;
    // Set by a digit on either side of the point, so "5." and ".5" are numbers while "." and "-"
    // are not.
    bool digits = false;
    for (; at < value.size() && value[at] >= L'0' && value[at] <= L'9'; ++at, digits = true)
        number = number * 10 + (value[at] - L'0');
    if (at < value.size() && value[at] == L'.') {
        double scale = 0.1;
        for (++at; at < value.size() && value[at] >= L'0' && value[at] <= L'9'; ++at, scale /= 10, digits = true)
            number += (value[at] - L'0') * scale;
    }
    if (!digits) return std::nullopt;
    // The sign is applied last, because the fraction is added to the magnitude. "-1.5in" collects
    // 1 + 0.5, becomes -1.5 and returns -108.
    if (negative) number = -number;
    const std::wstring_view unit = Trimmed(value.substr(at));
    if (unit == L"in") return number * 72;
    if (unit == L"cm") return number * 28.346456692913385;
    if (unit == L"mm") return number * 2.834645669291339;
    return number;  // pt, em, %, none, or a unit that is not known
}

// Takes one "name:value" pair after another off the front. From "color:#ff0000; font-size:12pt" it
// first applies "#ff0000" to color, then "12pt" to font-size, and stops as no semicolon follows.
// Unknown names are passed over, and text without a colon ends the reading.
void ApplyCssStyle(const wchar_t* text, const CCssPropertyTable& table, CTextStyle* style) {
    if (!text || !style) return;
    std::wstring_view rest = text;
    while (!rest.empty()) {
        const size_t colon = rest.find(L':');
        if (colon == rest.npos) return;
        const std::wstring_view name = Trimmed(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
        const size_t semicolon = rest.find(L';');
        const std::wstring_view value = Trimmed(rest.substr(0, semicolon));
        if (const CCssPropertyTable::Handler* handler = table.Find(name)) (*handler)(value, *style);
        if (semicolon == rest.npos) return;
        rest.remove_prefix(semicolon + 1);
    }
}

namespace {

std::wstring FormatSize(double size) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is the point that ReadCssLength
    // expects. 12 becomes "12.000000".
    const auto end = std::to_chars(buffer, std::end(buffer), size, std::chars_format::fixed, 6).ptr;
    return std::wstring(buffer, end);
}

std::wstring FormatColor(uint32_t argb) {
    std::wstring text = L"#";
    // Red, green and blue in that order; alpha is left out. 0xFF108020 gives "#108020".
    for (int shift = 16; shift >= 0; shift -= 8)
        PDF::AppendHexByte(text, static_cast<uint8_t>(argb >> shift), true);
    return text;
}

// Decides where WriteLine starts a new span. It compares what FormatCssStyle can write, but with
// the alpha of the colour as well, so two styles may differ here and still give an empty
// declaration text. OpenElement then omits the attribute.
bool SameLook(const CTextStyle& a, const CTextStyle& b) {
    return a.faceName == b.faceName && a.size == b.size && a.styleFlags == b.styleFlags && a.color == b.color;
}

}  // namespace

std::wstring FormatCssStyle(const CTextStyle* base, const CTextStyle& style) {
    std::wstring text;
    if (!base || base->faceName != style.faceName) text += L"font-family:'" + style.faceName + L"';";
    if (!base || base->size != style.size) text += L"font-size:" + FormatSize(style.size) + L"pt;";
    // The exclusive or leaves the bits that differ, and the mask picks the one asked about.
    const auto differs = [&](int flag) { return !base || ((base->styleFlags ^ style.styleFlags) & flag); };
    if (differs(CTextStyle::kItalic))
        text += (style.styleFlags & CTextStyle::kItalic) ? L"font-style:italic;" : L"font-style:normal;";
    if (differs(CTextStyle::kBold))
        text += (style.styleFlags & CTextStyle::kBold) ? L"font-weight:bold;" : L"font-weight:normal;";
    // Alpha is masked out because the written colour cannot carry it.
    if (!base || (base->color & 0xFFFFFF) != (style.color & 0xFFFFFF))
        text += L"color:" + FormatColor(style.color) + L";";
    return text;
}

namespace {

/// A DOM that reads only the text it is given: no DTD, no external entity, no fetching.
ComPtr<IXMLDOMDocument2> CreateDom() {
    ComPtr<IXMLDOMDocument2> dom = Win::CreateInstance<IXMLDOMDocument2>(Win::kDomDocument30);
    if (!dom) return nullptr;
    // With synchronous loading, the document is complete when loadXML returns.
    dom->put_async(VARIANT_FALSE);
    // Otherwise the blank between two elements, as in "<b>a</b> <b>b</b>", would be dropped as
    // mere layout and the words would run together.
    dom->put_preserveWhiteSpace(VARIANT_TRUE);
    dom->put_resolveExternals(VARIANT_FALSE);
    dom->put_validateOnParse(VARIANT_FALSE);
    VARIANT yes;
    VariantInit(&yes);
    V_VT(&yes) = VT_BOOL;
    V_BOOL(&yes) = VARIANT_TRUE;
    // Without this setting there is no DOM at all: a document type is to be refused, not merely
    // left unvalidated.
    if (FAILED(dom->setProperty(Bstr(L"ProhibitDTD").Get(), yes))) return nullptr;
    return dom;
}

std::wstring TextOf(BSTR text) {
    // A null BSTR is by convention an empty string. The length comes from the BSTR itself, so NULs
    // inside it are kept.
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

class RichTextReader {
public:
    RichTextReader(const CCssPropertyTable& table, MV_Text::IText& block) : m_table(table), m_block(block) {}

    /// Whether the element asked for a line break after it.
    bool ReadElement(IXMLDOMNode& node, CTextStyle* inherited) {
        // Stays empty until something changes the style; until then the element's text uses the
        // parent's style object itself. The lambda captures by reference, so the copies handed to
        // the two helpers fill this same variable, and the element name and the style attribute
        // work on one clone.
        PDF::Text::StyleRef own;
        auto style = [&]() -> CTextStyle* {
            if (!own) own = PDF::Text::StyleRef(inherited->Clone());
            return own.Get();
        };
        bool lineBreak = false;
        Bstr name;
        Bstr space;
        node.get_baseName(name.Put());
        node.get_namespaceURI(space.Put());
        if (TextOf(space.Get()) == kXhtmlNamespace) lineBreak = ApplyElementName(TextOf(name.Get()), style);
        // After the element name, so that a declaration overrides what the name implies: a b
        // element with "font-weight:normal" is not bold.
        ApplyStyleAttributes(node, style);
        CTextStyle* current = own ? own.Get() : inherited;

        ComPtr<IXMLDOMNode> child;
        node.get_firstChild(child.Put());
        while (child) {
            DOMNodeType type = NODE_INVALID;
            child->get_nodeType(&type);
            if (type == NODE_ELEMENT) {
                const PDF::DepthGuard nested(m_depth, PDF::limits::kRichTextDepth);
                // The parent adds the child's line break, after the child's whole content and in
                // the parent's own style. An element that the depth guard turns down is skipped
                // with all its text.
                if (nested && ReadElement(*child, current)) m_block.AppendTextWithStyle(L"\n", current);
            } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
                Bstr text;
                child->get_text(text.Put());
                m_block.AppendTextWithStyle(text.View(), current);
            }
            ComPtr<IXMLDOMNode> next;
            child->get_nextSibling(next.Put());
            child = std::move(next);
        }
        return lineBreak;
    }

private:
    template <class StyleOf>
    bool ApplyElementName(std::wstring_view name, StyleOf style) {
        if (name == L"b") style()->styleFlags |= CTextStyle::kBold;
        if (name == L"i") style()->styleFlags |= CTextStyle::kItalic;
        if (name == L"sub" || name == L"sup") {
            CTextStyle* target = style();
            // The rise must be computed before the size shrinks. Superscript in size 10 gets a
            // rise of 3.1 and a size of 6.6; a further sup inside adds 0.31 * 6.6 to that rise.
            target->rise += (name == L"sub" ? -kSubscriptDrop : kSuperscriptRise) * target->size;
            target->size *= kSubSuperScale;
        }
        return name == L"br" || name == L"p";
    }

    template <class StyleOf>
    void ApplyStyleAttributes(IXMLDOMNode& node, StyleOf style) {
        ComPtr<IXMLDOMNamedNodeMap> attributes;
        if (FAILED(node.get_attributes(attributes.Put())) || !attributes) return;
        long count = 0;
        attributes->get_length(&count);
        for (long i = 0; i < count; ++i) {
            ComPtr<IXMLDOMNode> attribute;
            if (FAILED(attributes->get_item(i, attribute.Put())) || !attribute) continue;
            Bstr name;
            attribute->get_baseName(name.Put());
            // Compares the name without its prefix, so a style attribute in any namespace counts.
            if (TextOf(name.Get()) != L"style") continue;
            Bstr value;
            attribute->get_text(value.Put());
            const std::wstring text = TextOf(value.Get());
            ApplyCssStyle(text.c_str(), m_table, style());
        }
    }

    const CCssPropertyTable& m_table;
    MV_Text::IText& m_block;
    /// The elements that the one being read lies inside of.
    size_t m_depth = 0;
};

}  // namespace

void ParseRichText(const CCssPropertyTable& table, MV_Text::IText& block, std::wstring_view xhtml,
                   const wchar_t* initialStyle) {
    try {
        // Declared before the DOM pointers so that it is destroyed after them.
        const Win::ComSession com;
        const ComPtr<IXMLDOMDocument2> dom = CreateDom();
        if (!dom) return;
        VARIANT_BOOL loaded = VARIANT_FALSE;
        if (FAILED(dom->loadXML(Bstr(xhtml).Get(), &loaded)) || loaded != VARIANT_TRUE) return;
        // The style at the end of the block, where the new text goes. The initial declarations are
        // written into this object, and the root element inherits it.
        CTextStyle* base = block.GetStyle(block.GetLength());
        if (initialStyle) ApplyCssStyle(initialStyle, table, base);
        // A line that wraps moves down by the line height of its text's style, which only a size given in the text
        // sets: text of no size of its own takes the normal height of the size it has, as a size read gives it,
        // rather than wrap onto the line it left.
        if (base && base->lineHeight <= 0) base->lineHeight = kLineHeightFactor * base->size;
        ComPtr<IXMLDOMElement> root;
        if (FAILED(dom->get_documentElement(root.Put())) || !root) return;
        const ComPtr<IXMLDOMNode> rootNode = root.As<IXMLDOMNode>();
        if (!rootNode) return;
        // Held, since the records that take the default style over may drop its last reference.
        const PDF::Text::StyleRef keep(base);
        // The root's own wish for a line break is ignored, so a fragment whose root is a p does
        // not end with one.
        RichTextReader(table, block).ReadElement(*rootNode, base);
        MV_Text::AdjustLineHeights(kLineHeightFactor, block);
    } catch (const std::bad_alloc&) {
    }
}

namespace {

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// The length of the character of `text` at `at` when XML can hold it (1, or 2 for a surrogate pair), else 0.
size_t XmlCharacterAt(std::wstring_view text, size_t at) {
    const wchar_t unit = text[at];
    if (unit < L' ') return unit == L'\t' || unit == L'\n' || unit == L'\r' ? 1 : 0;
    // The pair must be complete within `text`; a high surrogate at its end counts as unpaired.
    if (IsHighSurrogate(unit)) return at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 0;
    if (IsLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) return 0;
    return 1;
}

// The fragment is written as text rather than serialized from a DOM: some DOMs indent what they serialize,
// and indentation inside a paragraph would become text when the fragment is read again. Characters that XML cannot
// hold, not even as references (most control characters, unpaired surrogates), are left out: one of them would
// make the whole fragment unreadable.
void AppendEscaped(std::wstring& xml, std::wstring_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = XmlCharacterAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        if (length == 2) {
            xml.append(text.substr(at, 2));
            at += 2;
            continue;
        }
        const wchar_t character = text[at++];
        // Apostrophes need no escape, since the attributes are written in double quotes.
        switch (character) {
            case L'&': xml += L"&amp;"; break;
            case L'<': xml += L"&lt;"; break;
            case L'>': xml += L"&gt;"; break;
            case L'"': xml += L"&quot;"; break;
            default: xml.push_back(character); break;
        }
    }
}

void OpenElement(std::wstring& xml, std::wstring_view name, const std::wstring& style) {
    xml += L'<';
    xml += name;
    if (!style.empty()) {
        xml += L" style=\"";
        AppendEscaped(xml, style);
        xml += L'"';
    }
    xml += L'>';
}

void WriteLine(std::wstring& xml, MV_Text::IText& block, const CTextStyle& bodyStyle, int first, int end) {
    // The first character's style stands for the whole paragraph, so the first span never needs a
    // style attribute. Needs `first` < `end`.
    const CTextStyle& paragraphStyle = *block.GetStyle(first);
    OpenElement(xml, L"p",
                SameLook(paragraphStyle, bodyStyle) ? std::wstring() : FormatCssStyle(&bodyStyle, paragraphStyle));
    for (int run = first; run < end;) {
        const CTextStyle& runStyle = *block.GetStyle(run);
        std::wstring text;
        int next = run;
        // Extends the run while the look stays the same. For "abc" with only "c" bold, the spans
        // hold "ab" and "c", and the second one says only "font-weight:bold;".
        for (; next < end && SameLook(*block.GetStyle(next), runStyle); ++next)
            text.push_back(block.GetChar(next));
        OpenElement(xml, L"span",
                    SameLook(runStyle, paragraphStyle) ? std::wstring() : FormatCssStyle(&paragraphStyle, runStyle));
        AppendEscaped(xml, text);
        xml += L"</span>";
        run = next;
    }
    xml += L"</p>";
}

}  // namespace

std::wstring WriteRichText(MV_Text::IText& block) {
    try {
        std::wstring xml = L"<body xmlns=\"";
        xml += kXhtmlNamespace;
        xml += L"\" xmlns:xfa=\"";
        xml += kXfaNamespace;
        xml += L"\" style=\"";
        const CTextStyle& bodyStyle = *block.GetStyle(0);
        AppendEscaped(xml, FormatCssStyle(nullptr, bodyStyle));
        xml += L"\" xfa:contentType=\"text/html\" xfa:APIVersion=\"Acrobat:8.0.0\" xfa:spec=\"2.4\">";
        const int lines = block.GetLineCount();
        for (int line = 0; line < lines; ++line) {
            const int first = block.GetLineStart(line);
            if (first < 0) break;
            const int next = block.GetLineStart(line + 1);
            // The break before the next line belongs to neither paragraph. With "ab", a break and
            // "cd", the lines start at 0 and 3: the first covers 0 to 2, the last runs to the
            // length, 5.
            const int end = next < 0 ? block.GetLength() : next - 1;
            if (first < end) {
                WriteLine(xml, block, bodyStyle, first, end);
            } else if (next >= 0) {
                // An empty line keeps its place. The last one is what the break after the paragraph before gives.
                xml += L"<p></p>";
            }
        }
        xml += L"</body>";
        return xml;
    } catch (const std::bad_alloc&) {
        return {};
    }
}
