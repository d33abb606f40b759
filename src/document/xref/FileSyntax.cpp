#include "document/xref/FileSyntax.h"

#include <algorithm>
#include <utility>

#include "base/Checked.h"

namespace PDF::DOM {
namespace {

/// White space that may stand between the data and "endstream".
constexpr size_t kMaxPadding = 64;
/// What may stand between "stream" and the end of its line.
constexpr size_t kMaxRemark = 255;

std::optional<uint32_t> ReadUnsigned(Tokenizer& tokens) {
    if (!IsDigit(tokens.SkipBlanks())) return std::nullopt;
    return SaturatedCast<uint32_t>(tokens.ReadNumber().value);
}

/// Writers that forget "endstream" mostly still write "endobj", which is left for whoever reads on.
bool MatchStreamEnd(Tokenizer& tokens) {
    return tokens.MatchBytes("endstream") || tokens.PeekBytes(6) == "endobj";
}

bool EndsAsDeclared(Tokenizer& tokens, uint64_t start, std::optional<uint64_t> length) {
    if (!length || *length > INT64_MAX - start) return false;
    tokens.SetPosition(start + *length);
    for (size_t skipped = 0; skipped < kMaxPadding && IsWhitespace(tokens.Peek()); ++skipped) {
        tokens.ReadByte();
    }
    return MatchStreamEnd(tokens);
}

/// Moves behind the keyword and, if nothing but spaces stands between, behind the line end after it.
bool SkipStreamKeywordLine(Tokenizer& tokens) {
    tokens.MatchBytes("stream");
    while (tokens.Peek() == ' ' || tokens.Peek() == '\t') {
        tokens.ReadByte();
    }
    if (tokens.Peek() != '\r' && tokens.Peek() != '\n') return false;
    tokens.SkipToEndOfLine();
    return true;
}

StreamExtent SearchStreamEnd(Tokenizer& tokens, uint64_t start, std::optional<uint64_t> declaredLength) {
    tokens.SetPosition(start);
    uint64_t length = 0;
    int last = 0;
    int beforeLast = 0;
    for (int byte = tokens.Peek(); byte != Tokenizer::kEnd; byte = tokens.Peek()) {
        if (byte == 'e' && MatchStreamEnd(tokens)) {
            const uint64_t lineEnd = last == '\n' ? (beforeLast == '\r' ? 2 : 1) : (last == '\r' ? 1 : 0);
            return {start, length - lineEnd};
        }
        beforeLast = std::exchange(last, tokens.ReadByte());
        ++length;
    }
    return {start, std::min(length, declaredLength.value_or(length))};
}

}  // namespace

std::optional<ObjectId> ReadObjectHeader(Tokenizer& tokens) {
    const std::optional<uint32_t> number = ReadUnsigned(tokens);
    const std::optional<uint32_t> generation = ReadUnsigned(tokens);
    tokens.SkipBlanks();
    if (!number || !generation || !tokens.MatchBytes("obj")) return std::nullopt;
    return ObjectId{*number, *generation};
}

Dictionary ReadTrailerDictionary(Parser& parser, uint64_t position, IObjectFactory& factory) {
    parser.SetPosition(position);
    parser.SkipBlanks();
    return parser.MatchBytes("<<") ? parser.ParseDictionaryBody(factory) : Dictionary();
}

StreamExtent MeasureStreamData(Tokenizer& tokens, std::optional<uint64_t> declaredLength) {
    const bool lineEnded = SkipStreamKeywordLine(tokens);
    const uint64_t start = tokens.GetPosition();
    if (EndsAsDeclared(tokens, start, declaredLength)) return {start, *declaredLength};

    const StreamExtent found = SearchStreamEnd(tokens, start, declaredLength);
    if (lineEnded || !declaredLength || found.length < *declaredLength) return found;

    // What follows the keyword on its line may be a remark rather than data.
    const uint64_t end = tokens.GetPosition();
    tokens.SetPosition(start);
    if (tokens.PeekBytes(kMaxRemark).find_first_of("\r\n") != std::string_view::npos) tokens.SkipToEndOfLine();
    const uint64_t nextLine = tokens.GetPosition();
    if (EndsAsDeclared(tokens, nextLine, declaredLength)) return {nextLine, *declaredLength};
    tokens.SetPosition(end);
    return found;
}

}  // namespace PDF::DOM
