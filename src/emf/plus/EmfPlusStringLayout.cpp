#include "emf/plus/EmfPlusStringLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Limits.h"
#include "content/Graphics.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kNewLine = u'\n';
constexpr char16_t kReturn = u'\r';
constexpr char16_t kTab = u'\t';
constexpr char16_t kHotkeyPrefix = u'&';

enum Trimming : uint32_t {
    kTrimNone = 0,
    kTrimCharacter = 1,
    kTrimWord = 2,
    kTrimEllipsisCharacter = 3,
    kTrimEllipsisWord = 4,
    kTrimEllipsisPath = 5,
};

enum HotkeyPrefix : uint32_t {
    kHotkeyNone = 0,
};

enum FontStyle : uint32_t {
    kUnderline = 0x4,
    kStrikeout = 0x8,
};

/// The share of the em that GDI+ keeps free at each end of a line.
constexpr double kMarginPerEm = 1.0 / 6;
/// Of the two margins, the part that the measured box is not trusted to hold.
constexpr double kMarginsInBox = 1.8;
/// What GDI+ leaves below the last line before it counts another one as shown.
constexpr double kLastLineSlackPerEm = 0.04;
/// How far text drawn without a clip may reach beyond its measured box, per em.
constexpr double kNoClipOverhangPerEm = 1.0 / 20;
/// Where the first column of vertical text lies, in line spacings.
constexpr double kRightToLeftColumnLead = 3;
constexpr double kColumnLead = 3.375;
constexpr double kColumnAscent = 1.228;
/// Lines beyond this are laid out no further: more than any rectangle can show.
constexpr int64_t kMostLines = 1'000'000;

/// White space, where lines may break; the no-break spaces are not among it.
bool IsSpace(char16_t c) {
    switch (c) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u' ':
        case u'\u0085':
        case u'\u1680':
        case u'\u2028':
        case u'\u2029':
        case u'\u205F':
        case u'\u3000': return true;
        default: return c >= u'\u2000' && c <= u'\u200A' && c != u'\u2007';
    }
}

bool IsWordCharacter(char16_t c) {
    return !IsSpace(c) && c != kEllipsis;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

/// The length of the character at `at`: two units for a surrogate pair, else one.
size_t CharacterLength(std::u16string_view text, size_t at) {
    return at + 1 < text.size() && IsHighSurrogate(text[at]) ? 2 : 1;
}

/// The length of the last character of a non-empty text.
size_t LastCharacterLength(std::u16string_view text) {
    return text.size() >= 2 && IsHighSurrogate(text[text.size() - 2]) ? 2 : 1;
}

/// Line breaks as GDI+ takes them: CR LF and a lone CR break a line as LF does.
std::u16string NormaliseBreaks(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kReturn) {
            result += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != kNewLine) {
            result += kNewLine;
        }
    }
    return result;
}

/// Hotkey prefixes are not shown: "&x" shows as "x", "&&" as "&", and a last "&" not at all.
std::u16string RemoveHotkeyPrefixes(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kHotkeyPrefix) {
            result += text[i];
        } else if (i + 1 < text.size()) {
            result += text[++i];
        }
    }
    return result;
}

/// A count of lines from a quotient that a hostile record may make infinite or not a number.
int64_t LineIndex(double value) {
    if (!std::isfinite(value)) return value > 0 ? kMostLines : 0;
    return static_cast<int64_t>(std::clamp(value, -1.0 * kMostLines, 1.0 * kMostLines));
}

std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace

StringFormatData DefaultStringFormat() {
    StringFormatData format;
    format.trimming = kTrimCharacter;
    return format;
}

StringLayout::StringLayout(const StringRequest& request)
    : m_face(*request.face), m_font(*request.font), m_format(request.format), m_layout(request.layout) {
    m_rightToLeft = (m_format.flags & StringFormatFlag::kRightToLeft) != 0;
    m_vertical = (m_format.flags & StringFormatFlag::kVertical) != 0;
    const FaceMetrics& metrics = m_face.Metrics();
    m_em = request.fontUnit * m_font.emSize;
    m_lineSpacing = request.fontUnit * m_font.emSize * metrics.lineSpacing / metrics.emHeight;
    if (!(m_em > 0) || !std::isfinite(m_em) || !(m_lineSpacing > 0) || !std::isfinite(m_lineSpacing)) {
        m_valid = false;
        return;
    }
    m_margin = m_em * kMarginPerEm;
    // The font's height is its line spacing, in world units as the em is.
    const double fontHeight = m_lineSpacing;
    m_ascent = fontHeight / metrics.lineSpacing * metrics.cellAscent;
    m_descent = metrics.cellDescent * fontHeight / metrics.emHeight;

    std::u16string text = NormaliseBreaks(request.text);
    if (text.size() <= limits::kMeasuredStringLength)
        m_box = m_face.Measure(text, m_layout, m_format, request.pageUnit, request.pageScale);
    if (m_box) PlaceBox(*m_box);
    m_text = m_format.hotkeyPrefix != kHotkeyNone ? RemoveHotkeyPrefixes(text) : std::move(text);
    // Unmeasured, the text has all of the layout rectangle; one of no width or height does not bound the text.
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    const double boxWidth = m_box ? m_box->width : m_layout.width > 0 ? m_layout.width : kUnbounded;
    const double boxHeight = m_box ? m_box->height : m_layout.height > 0 ? m_layout.height : kUnbounded;
    m_available = (m_vertical ? boxHeight : boxWidth) - kMarginsInBox * m_margin;
    // A rectangle of no length along the lines is a point that the text starts at: GDI+ wraps nothing then.
    if (!((m_vertical ? m_layout.height : m_layout.width) > 0)) m_available = kUnbounded;
    const double extent = m_vertical ? m_layout.width : m_layout.height;

    if (m_format.flags & StringFormatFlag::kNoWrap) {
        m_lastLineIndex = 0;
    } else if (!(extent > 0)) {
        m_lastLineIndex = kMostLines;
    } else if (m_format.flags & StringFormatFlag::kLineLimit) {
        const int64_t fitting = LineIndex(extent / fontHeight);
        m_lastLineIndex = fitting != 0 ? fitting - 1 : 0;
    } else {
        m_lastLineIndex = LineIndex((extent - m_descent - m_em * kLastLineSlackPerEm) / fontHeight);
    }
    InitAlignment();
}

/// GDI+ puts the box of the text where the alignments put the text: along the lines by the alignment, across them
/// by the line alignment, with near and far changing sides for right-to-left text.
void StringLayout::PlaceBox(RectF& box) const {
    const auto offset = [](uint32_t alignment, bool flipped, float room, float size) {
        if (alignment == kCentre) return (room - size) / 2;
        const bool atFarEnd = (alignment == kFar) != flipped;
        return atFarEnd ? room - size : 0.0F;
    };
    if (Horizontal()) {
        box.x = m_layout.x + offset(m_format.alignment, m_rightToLeft, m_layout.width, box.width);
        box.y = m_layout.y + offset(m_format.lineAlignment, false, m_layout.height, box.height);
    } else {
        box.x = m_layout.x + offset(m_format.lineAlignment, m_rightToLeft, m_layout.width, box.width);
        box.y = m_layout.y + offset(m_format.alignment, false, m_layout.height, box.height);
    }
}

void StringLayout::InitAlignment() {
    const uint32_t alignment = m_format.alignment;
    m_plainFlow = (alignment == kNear && (m_rightToLeft ? m_vertical : !m_vertical)) ||
                  (alignment == kFar && RightToLeftHorizontal());
    if (m_plainFlow) {
        m_firstLinePending = true;
        m_alignment = kNear;
    } else if (alignment == kCentre) {
        m_alignment = kCentre;
    } else if (alignment == kFar) {
        m_alignment = kFar;
    } else {
        // Near alignment that runs against the flow of lines: right-to-left lines, or left-to-right columns.
        m_alignment = m_vertical ? kNear : kFar;
    }
}

double StringLayout::CharWidth(std::u16string_view character) {
    return m_face.Width(character) * m_em;
}

double StringLayout::MeasureText(std::u16string_view text) {
    return text.empty() ? 0 : m_face.Width(text) * m_em;
}

double StringLayout::MeasureLine(std::u16string_view line) {
    size_t end = line.size();
    while (end > 0 && IsSpace(line[end - 1]))
        --end;
    return MeasureText(line.substr(0, end));
}

void StringLayout::Tokenize() {
    m_tokens.clear();
    const std::u16string_view text = m_text;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        while (at < text.size() && IsWordCharacter(text[at]))
            ++at;
        if (at > start) {
            AddWord(text.substr(start, at - start));
            continue;
        }
        // A run of white space: line breaks and tabs stand alone, the rest is gathered between them.
        while (at < text.size() && !IsWordCharacter(text[at]))
            ++at;
        std::u16string pending;
        for (const char16_t c : text.substr(start, at - start)) {
            if (c == kNewLine || c == kTab) {
                if (!pending.empty()) m_tokens.push_back(std::move(pending));
                pending.clear();
                m_tokens.emplace_back(1, c);
            } else {
                pending += c;
            }
        }
        m_tokens.push_back(std::move(pending));
    }
}

/// A word wider than a line is cut into pieces that each fit one.
void StringLayout::AddWord(std::u16string_view word) {
    if (MeasureText(word) <= m_available) {
        m_tokens.emplace_back(word);
        return;
    }
    std::u16string piece;
    double pieceWidth = 0;
    for (size_t at = 0; at < word.size();) {
        const size_t length = CharacterLength(word, at);
        const std::u16string_view character = word.substr(at, length);
        const double width = CharWidth(character);
        if (pieceWidth + width < m_available) {
            piece += character;
            pieceWidth += width;
        } else {
            m_tokens.push_back(std::move(piece));
            piece = character;
            pieceWidth = width;
        }
        at += length;
    }
    if (!piece.empty()) m_tokens.push_back(std::move(piece));
}

void StringLayout::BreakLines() {
    m_lines.clear();
    Tokenize();
    m_cursor = 0;
    m_lineCount = 0;
    while (m_cursor < m_tokens.size()) {
        const std::u16string token = m_tokens[m_cursor++];
        if (token.size() == 1 && token[0] == kNewLine) {
            // A break right after a wrap adds no empty line.
            if (!m_justWrapped) FinishLine();
            continue;
        }
        if (token.size() == 1 && token[0] == kTab) continue;
        m_justWrapped = false;
        const double width = MeasureText(token);
        if (m_unwrapped || m_available >= m_currentWidth + width) {
            m_current += token;
            m_currentWidth += width;
        } else if (m_lineCount == m_lastLineIndex) {
            m_trimmedLine = static_cast<int64_t>(m_lines.size());
            TrimLastLine(token);
            if (!m_unwrapped) FinishLine();
        } else if (m_current.empty()) {
            // A token wider than a whole line still takes one: wrapping it again would make empty lines for ever.
            m_current = token;
            m_currentWidth = width;
        } else {
            FinishLine();
            m_justWrapped = true;
            RequeueToken(false);
        }
    }
    if (!m_current.empty()) FinishLine();
}

void StringLayout::FinishLine() {
    m_lines.push_back(std::move(m_current));
    m_current.clear();
    m_currentWidth = 0;
    ++m_lineCount;
    CountShownLine();
}

void StringLayout::CountShownLine() {
    const bool showsAll = !(m_format.flags & StringFormatFlag::kLineLimit) && m_format.trimming == kTrimNone;
    if (showsAll || m_lastLineIndex >= m_shownLines) ++m_shownLines;
}

/// The token that did not fit goes back to begin the next line, unless it is white space: that stays with the
/// line it ends, or begins the next one for right-to-left lines.
void StringLayout::RequeueToken(bool intoCurrentLine) {
    --m_cursor;
    const std::u16string& token = m_tokens[m_cursor];
    if (!token.empty() && !IsSpace(token[0])) return;
    if (intoCurrentLine || RightToLeftHorizontal() || m_lines.empty()) {
        m_current += token;
        m_currentWidth += MeasureText(token);
    } else {
        m_lines.back() += token;
    }
    ++m_cursor;
}

void StringLayout::TrimLastLine(const std::u16string& token) {
    const double available = m_available;
    const double ellipsis = CharWidth(std::u16string_view(&kEllipsis, 1));
    if (m_cursor == m_tokens.size() && !token.empty() && IsSpace(token[0])) {
        m_current += token;
        return;
    }
    switch (m_format.trimming) {
        case kTrimNone:
            if (m_format.flags & StringFormatFlag::kNoWrap) {
                // The rest of the text runs on unbroken.
                m_current += token;
                m_unwrapped = true;
                return;
            }
            [[fallthrough]];
        case kTrimWord: RequeueToken(true); return;
        case kTrimCharacter: {
            size_t at = 0;
            while (at < token.size()) {
                const size_t length = CharacterLength(token, at);
                const double width = CharWidth(std::u16string_view(token).substr(at, length));
                if (available < m_currentWidth + width) break;
                m_current += token.substr(at, length);
                m_currentWidth += width;
                at += length;
            }
            if (at < token.size()) m_tokens[--m_cursor] = token.substr(at);
            return;
        }
        case kTrimEllipsisCharacter: {
            if (m_currentWidth + ellipsis <= available) {
                size_t at = 0;
                while (at < token.size()) {
                    const size_t length = CharacterLength(token, at);
                    const double width = CharWidth(std::u16string_view(token).substr(at, length));
                    if (!(available > m_currentWidth + width + ellipsis)) break;
                    m_current += token.substr(at, length);
                    m_currentWidth += width;
                    at += length;
                }
                if (at < token.size()) {
                    TrimTrailingSpaces();
                    AppendEllipsis();
                }
            } else {
                // Widths add up, so each character taken off is measured on its own.
                double width = MeasureText(m_current);
                while (!m_current.empty() && !(width + ellipsis < available)) {
                    const size_t length = LastCharacterLength(m_current);
                    width -= CharWidth(std::u16string_view(m_current).substr(m_current.size() - length));
                    m_current.resize(m_current.size() - length);
                }
                TrimTrailingSpaces();
                if (!m_current.empty()) AppendEllipsis();
            }
            m_cursor = m_tokens.size();
            return;
        }
        case kTrimEllipsisWord:
            TrimTrailingSpaces();
            if (available <= MeasureText(m_current) + ellipsis && !m_current.empty()) {
                size_t end = m_current.size();
                while (end > 0 && !IsSpace(m_current[end - 1]))
                    --end;
                while (end > 0 && IsSpace(m_current[end - 1]))
                    --end;
                m_current.resize(end);
            }
            AppendEllipsis();
            m_cursor = m_tokens.size();
            return;
        case kTrimEllipsisPath: TrimEllipsisPath(token); return;
        default: return;
    }
}

/// Keeps the start of the line and the end of the whole text, with an ellipsis between them.
void StringLayout::TrimEllipsisPath(const std::u16string& token) {
    m_current += token;
    const double available = m_available;
    double taken = CharWidth(std::u16string_view(&kEllipsis, 1));
    const std::u16string_view line = m_current;
    const std::u16string_view text = m_text;
    size_t front = 0;
    size_t back = text.size();
    std::u16string frontPart, backPart;
    const auto take = [&](bool fromFront) {
        if (fromFront ? front >= line.size() : back == 0) return false;
        const size_t length = fromFront ? CharacterLength(line, front) : LastCharacterLength(text.substr(0, back));
        const std::u16string_view character =
            fromFront ? line.substr(front, length) : text.substr(back - length, length);
        const double width = CharWidth(character);
        if (!(taken + width < available)) return false;
        taken += width;
        if (fromFront) {
            frontPart += character;
            front += length;
        } else {
            backPart.insert(0, character);
            back -= length;
        }
        return true;
    };
    bool fromFront = true;
    while (take(fromFront))
        fromFront = !fromFront;
    // The side that did not fit gives the other one more try.
    take(!fromFront);
    m_current = frontPart + kEllipsis;
    if (!m_lines.empty() && available > MeasureText(m_lines.back()) + MeasureText(m_current)) {
        m_lines.back() += m_current;
        m_current.clear();
    }
    m_current += backPart;
    m_cursor = m_tokens.size();
}

void StringLayout::TrimTrailingSpaces() {
    while (!m_current.empty() && IsSpace(m_current.back()))
        m_current.pop_back();
}

void StringLayout::AppendEllipsis() {
    if (RightToLeftHorizontal())
        m_current.insert(m_current.begin(), kEllipsis);
    else
        m_current += kEllipsis;
}

Matrix StringLayout::ComputeTextMatrix() const {
    const double x = m_layout.x, y = m_layout.y, width = m_layout.width, height = m_layout.height;
    const double L = m_lineSpacing;
    const double rest = static_cast<double>(std::max<int64_t>(m_shownLines - 1, 0)) * L;
    const uint32_t lineAlignment = m_format.lineAlignment;
    if (Horizontal()) {
        double top = m_ascent;
        if (lineAlignment == kFar)
            top = height - rest - L / 3;
        else if (lineAlignment == kCentre)
            top = (height - rest - m_ascent - L / 3) * 0.5 + m_ascent;
        return {1, 0, 0, -1, x + m_margin, y + top};
    }
    const double lead = m_rightToLeft ? L / kRightToLeftColumnLead : L / kColumnLead;
    const double ascent = m_rightToLeft ? m_ascent : L / kColumnAscent;
    double left = 0;
    if (m_rightToLeft) {
        left = lineAlignment == kFar      ? lead + rest
               : lineAlignment == kCentre ? width - (ascent + ((width - rest) - ascent - lead) * 0.5)
                                          : width - ascent;
    } else {
        left = lineAlignment == kFar      ? width - ascent - rest
               : lineAlignment == kCentre ? width - (ascent + ((width + rest) - ascent - lead) * 0.5)
                                          : lead;
    }
    return {0, 1, 1, 0, x + left, y + m_margin};
}

void StringLayout::Draw(IGraphics& output) {
    if (!m_valid) return;
    BreakLines();
    if (m_lines.empty()) return;
    output.SaveState();
    const Matrix matrix = ComputeTextMatrix();
    if (m_box) {
        RectF clip = *m_box;
        HoldLines(clip, matrix);
        if (m_format.flags & StringFormatFlag::kNoClip) {
            const auto overhang = static_cast<float>(m_em * kNoClipOverhangPerEm);
            (Horizontal() ? clip.x : clip.y) -= overhang;
            (Horizontal() ? clip.width : clip.height) += 2 * overhang;
        }
        output.Rectangle(clip.x, clip.y, clip.width, clip.height);
        output.Clip(FillRule::NonZero);
        output.EndPath();
    }
    output.BeginText();
    output.SetFont(m_face.ResourceName(), m_em);
    output.SetLeading(m_lineSpacing);
    output.SetTextMatrix(matrix);
    m_decorationPoint = {matrix.e, matrix.f};
    for (size_t i = 0; i < m_lines.size(); ++i)
        DrawLine(output, m_lines[i], static_cast<int64_t>(i) == m_trimmedLine);
    output.EndText();
    // The bars are paths, which have no place inside a text object.
    for (const RectF& bar : m_decorations) {
        output.Rectangle(bar.x, bar.y, bar.width, bar.height);
        output.Fill(FillRule::NonZero);
    }
    output.RestoreState();
}

/// GDI+ lays the lines out in its own box; where the box it measured does not hold them all as they are laid out
/// here, across the lines, the clip grows to hold them.
void StringLayout::HoldLines(RectF& box, const Matrix& matrix) const {
    const double lines = static_cast<double>(std::max<int64_t>(m_shownLines, 1) - 1) * m_lineSpacing;
    const double descent = m_face.Metrics().cellDescent * m_em / m_face.Metrics().emHeight;
    double low = 0, high = 0;
    if (Horizontal()) {
        low = matrix.f - m_ascent;
        high = matrix.f + lines + descent;
    } else if (m_rightToLeft) {
        low = matrix.e - lines - descent;
        high = matrix.e + m_ascent;
    } else {
        low = matrix.e - descent;
        high = matrix.e + lines + m_ascent;
    }
    float& start = Horizontal() ? box.y : box.x;
    float& extent = Horizontal() ? box.height : box.width;
    const double end = std::max<double>(start + extent, high);
    start = static_cast<float>(std::min<double>(start, low));
    extent = static_cast<float>(end - start);
}

void StringLayout::DrawLine(IGraphics& output, const std::u16string& line, bool trimmed) {
    const std::string bytes = Utf16Bytes(line);
    double offset = 0;
    if (m_plainFlow) {
        if (m_firstLinePending) {
            output.ShowText(bytes);
            m_firstLinePending = false;
        } else {
            output.NextLineShowText(bytes);
        }
    } else {
        const double advance = (Horizontal() || m_rightToLeft) ? -m_lineSpacing : m_lineSpacing;
        const double room = (m_vertical ? m_layout.height : m_layout.width) - 2 * m_margin;
        if (m_alignment == kCentre)
            offset = (room - MeasureLine(line)) / 2;
        else if (m_alignment == kFar)
            offset = room - MeasureLine(line);
        if (offset != 0) output.MoveText(offset, 0, TextMove::KeepLeading);
        output.ShowText(bytes);
        output.MoveText(-offset, advance, TextMove::KeepLeading);
    }
    AddDecorations(line, offset, trimmed);
}

void StringLayout::AddDecorations(std::u16string_view line, double offset, bool trimmed) {
    if (!(m_font.style & (kUnderline | kStrikeout))) return;
    const bool ellipsis =
        trimmed && (m_format.trimming == kTrimEllipsisCharacter || m_format.trimming == kTrimEllipsisWord);
    if (ellipsis && RightToLeftHorizontal()) {
        offset += CharWidth(std::u16string_view(&kEllipsis, 1));
        if (!line.empty() && line.front() == kEllipsis) line.remove_prefix(1);
    } else if (ellipsis && !line.empty() && line.back() == kEllipsis) {
        line.remove_suffix(1);
    }
    const double length = MeasureLine(line);
    const FaceMetrics& metrics = m_face.Metrics();
    if (m_font.style & kUnderline)
        m_decorations.push_back(
            DecorationRect(metrics.underlineThickness * m_em, metrics.underlinePosition * m_em, offset, length));
    if (m_font.style & kStrikeout)
        m_decorations.push_back(
            DecorationRect(metrics.strikeoutThickness * m_em, metrics.strikeoutPosition * m_em, offset, length));
    if (Horizontal())
        m_decorationPoint.y += m_lineSpacing;
    else
        m_decorationPoint.x += m_rightToLeft ? -m_lineSpacing : m_lineSpacing;
}

RectF StringLayout::DecorationRect(double thickness, double position, double offset, double length) const {
    const Point at = m_decorationPoint;
    if (Horizontal())
        return {static_cast<float>(at.x + offset), static_cast<float>(at.y - position - thickness / 2),
                static_cast<float>(length), static_cast<float>(thickness)};
    return {static_cast<float>(at.x + position - thickness / 2), static_cast<float>(at.y + offset),
            static_cast<float>(thickness), static_cast<float>(length)};
}

}  // namespace PDF::Content::EMFPlus
