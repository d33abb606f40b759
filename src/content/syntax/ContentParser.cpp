/*
 * Turns content text into operators in one pass. Run pushes operands on a stack until a word names
 * an operator; Execute then consumes the keyword, and Build takes the operands and inserts the
 * result into the list. Damaged input is repaired where the intent is plain, as with a missing
 * bracket or keywords run together. Whatever cannot become an operator sets `m_leftOut`, which
 * makes the final answer false.
 */
#include "content/syntax/ContentParser.h"

#include <functional>

#include "content/OpContentStream.h"
#include "content/syntax/InlineImageReader.h"
#include "content/syntax/Keywords.h"
#include "content/syntax/OperandStack.h"
#include "objects/Tokenizer.h"

namespace PDF::Content {
namespace {

/// Whether the word is nothing but keywords written without separators, like "qBT".
bool IsKeywordRun(std::string_view word) {
    while (const std::optional<OpType> type = FindOperatorAtStart(word))
        word.remove_prefix(GetKeyword(*type).size());
    // An empty word would pass too, but ReadWord starts on a regular character that begins no
    // number, so its word has at least one.
    return word.empty();
}

/// Builds operators straight from the tokens: no operand becomes an object on the way.
class ContentParser : private Tokenizer {
public:
    ContentParser(OpContentStream& list, ByteSpan text) : Tokenizer(text), m_list(list), m_text(AsText(text)) {}

    /// Whether the operators hold the whole text.
    bool Run();

private:
    size_t Offset() const { return static_cast<size_t>(GetPosition()); }
    std::string_view Hold(std::string_view token);
    std::string_view ReadString();
    void ReadDelimitedOperand(int delimiter);
    void ReadArray();
    std::string_view ReadEntries(std::string_view keyword, std::string_view otherKeyword);
    void SkipToken();
    std::string_view PeekWord() const;
    void ReadWord();
    void ReadKeywordRun(std::string_view word);
    void Execute(OpType type);
    // The operands go too, or the next operator would take those of the unknown one.
    void LeaveOut() {
        m_operands.Clear();
        m_leftOut = true;
    }
    void ReadInlineImage();
    template <class T>
    void Build();

    OpContentStream& m_list;
    std::string_view m_text;
    OperandStack m_operands;
    size_t m_compatibilityDepth = 0;
    bool m_leftOut = false;
    /// Decoded strings and names, which the tokenizer keeps only until its next call.
    OperatorHeap m_decoded;
};

bool ContentParser::Run() {
    for (int next = SkipBlanks(); next != kEnd; next = SkipBlanks()) {
        if (IsNumberStart(next))
            m_operands.PushNumber(ReadNumber().value);
        else if (IsRegular(next))
            ReadWord();
        else
            ReadDelimitedOperand(next);
    }
    // Operands with no operator behind them count as lost text: \"1 0 0 rg 5\" gives false because
    // of the 5.
    return !m_leftOut && m_operands.IsEmpty();
}

std::string_view ContentParser::Hold(std::string_view token) {
    // Comparing unrelated pointers with < has no specified result, while std::less orders them
    // all. A token inside the text stays a view; one decoded elsewhere is copied before the
    // tokenizer reuses its buffer.
    const std::less<const char*> before;
    const bool inText = !before(token.data(), m_text.data()) && before(token.data(), m_text.data() + m_text.size());
    return inText ? token : CopyInto(m_decoded, token);
}

std::string_view ContentParser::ReadString() {
    return Hold(ReadByte() == '(' ? ReadLiteralString() : ReadHexString());
}

void ContentParser::ReadDelimitedOperand(int delimiter) {
    // BDC and DP are the operators that take a property dictionary, so one of them ends a
    // dictionary whose \">>\" is missing.
    if (delimiter == '<' && MatchBytes("<<")) return m_operands.Push(ObjectType::Dictionary, ReadEntries("BDC", "DP"));
    if (delimiter == '(' || delimiter == '<') return m_operands.Push(ObjectType::String, ReadString());
    // Steps past a stray delimiter such as ']' as well; otherwise Run would meet the same byte
    // forever.
    Advance();
    if (delimiter == '/') m_operands.Push(ObjectType::Name, Hold(ReadName()));
    if (delimiter == '[') ReadArray();
}

void ContentParser::ReadArray() {
    m_operands.BeginArray();
    size_t depth = 1;
    for (int next = SkipBlanks(); next != kEnd; next = SkipBlanks()) {
        // The depth falls at each ']', but only the outermost one ends the array. In [1 [2 3] 4]
        // the 1 and 4 are added as numbers, while the inner '[', the 2 and the 3 each count as
        // another kind of entry.
        if (next == ']' && --depth == 0) {
            Advance();
            break;
        }
        if (depth == 1 && IsNumberStart(next)) {
            m_operands.AddToArray(ReadNumber().value);
        } else if (depth == 1 && (next == '(' || (next == '<' && Peek(1) != '<'))) {
            // With the ']' missing, the array ends before its operator: \"[(a) -20 (b) TJ\" leaves
            // TJ unread for Run to execute.
            m_operands.AddToArray(ReadString());
        } else if (const std::string_view word = PeekWord(); word == "TJ" || word == "d") {
            break;
        } else {
            if (next == '[') ++depth;
            if (next != ']') m_operands.AddOtherToArray();
            SkipToken();
        }
    }
    m_operands.EndArray();
}

/// Moves past the ">>" that closes a dictionary or, when that is missing, up to one of the keywords.
std::string_view ContentParser::ReadEntries(std::string_view keyword, std::string_view otherKeyword) {
    const size_t start = Offset();
    // Starts at 1 because the caller is already past the opening \"<<\". The entries of an inline
    // image have no closing \">>\", so there a keyword ends them.
    size_t depth = 1;
    while (SkipBlanks() != kEnd) {
        const std::string_view rest = m_text.substr(Offset());
        // Tested only where a token starts, so the same letters inside a string or after a slash
        // do not match. The keyword itself stays unread.
        if (rest.starts_with(keyword) || rest.starts_with(otherKeyword)) break;
        if (rest.starts_with("<<")) ++depth;
        SkipToken();
        // `rest` was taken before the skip, so the view stops short of the \">>\" while the
        // position is behind it. For \"<</MCID 0>>\" the view is \"/MCID 0\", offsets 2 to 9, and
        // reading goes on at 11.
        if (rest.starts_with(">>") && --depth == 0) return m_text.substr(start, m_text.size() - rest.size() - start);
    }
    return m_text.substr(start, Offset() - start);
}

void ContentParser::SkipToken() {
    const int next = Peek();
    // Asked before IsRegular, since the characters of a number are regular too.
    if (IsNumberStart(next)) {
        ReadNumber();
    } else if (IsRegular(next)) {
        ReadKeyword();
    } else if (!MatchBytes("<<") && !MatchBytes(">>")) {
        Advance();
        if (next == '/') ReadName();
        if (next == '(') ReadLiteralString();
        if (next == '<') ReadHexString();
    }
}

/// A word ends where a number starts, because some writers put nothing in between.
std::string_view ContentParser::PeekWord() const {
    const ByteSpan rest = AsBytes(m_text).subspan(Offset());
    size_t length = 0;
    while (length < rest.size() && !IsNumberStart(rest[length]) && IsRegular(rest[length]))
        ++length;
    // The digit in d0 and d1 is part of the keyword, though it would otherwise start a number and
    // leave just d.
    if (length == 1 && rest[0] == 'd' && rest.size() > 1 && (rest[1] == '0' || rest[1] == '1')) ++length;
    return AsText(rest.first(length));
}

void ContentParser::ReadWord() {
    const std::string_view word = PeekWord();
    if (const std::optional<OpType> type = FindOperator(word)) return Execute(*type);
    // A compatibility section announces operators of later versions, which must not be taken apart.
    if (m_compatibilityDepth == 0 && IsKeywordRun(word)) return ReadKeywordRun(word);

    // PeekWord consumed nothing, so the word is read here from its start, this time without the
    // stop at a number.
    const std::string_view whole = ReadKeyword();
    if (whole == "true" || whole == "false")
        m_operands.Push(ObjectType::Boolean);
    else if (whole == "null")
        m_operands.Push(ObjectType::Null);
    else
        LeaveOut();
}

void ContentParser::ReadKeywordRun(std::string_view word) {
    // Fixed before the loop because Execute moves the position. A BI in the run may read its image
    // far past this point, which ends the loop.
    const size_t end = Offset() + word.size();
    while (Offset() < end) {
        const std::optional<OpType> type = FindOperatorAtStart(m_text.substr(Offset(), end - Offset()));
        if (!type) return;
        Execute(*type);
    }
}

template <class T>
void ContentParser::Build() {
    typename T::OperandsType operands{};
    // Take fails when operands are missing or of the wrong type. The operator is then left out,
    // and Execute clears the stack in either case.
    if (m_operands.Take(operands))
        m_list.InsertOperator(T::Create(m_list.GetAllocator(), operands));
    else
        m_leftOut = true;
}

// The entries and data of BI follow the keyword instead of preceding it. This specialization has
// to stand before Execute, whose cases would otherwise instantiate the general template.
template <>
void ContentParser::Build<Op::BI>() {
    ReadInlineImage();
}

/// Consumes the keyword and makes its operator.
void ContentParser::Execute(OpType type) {
    switch (type) {
// Makes one case for each entry of the operator table. The sizeof counts the terminating null, so
// starting at 1 advances twice for \"BT\".
#define PDF_OPERATOR_BUILD(Class, code, keyword, ...) \
    case OpType::Class:                               \
        for (size_t i = 1; i < sizeof(keyword); ++i)  \
            Advance();                                \
        Build<Op::Class>();                           \
        break;
        PDF_CONTENT_OPERATORS(PDF_OPERATOR_BUILD)
#undef PDF_OPERATOR_BUILD
    }
    // Surplus operands must not reach the next operator.
    m_operands.Clear();
    if (type == OpType::BX) ++m_compatibilityDepth;
    // An EX without a BX is ignored, since the unsigned depth would wrap around.
    if (type == OpType::EX && m_compatibilityDepth > 0) --m_compatibilityDepth;
}

void ContentParser::ReadInlineImage() {
    const std::string_view dictionary = ReadEntries("ID", "EI");
    if (!MatchBytes("ID")) return LeaveOut();
    const auto extent = ParseInlineImage(dictionary, m_text.substr(Offset()), m_list.GetOwner());
    // `end` counts from behind the ID. Without an end the rest cannot be told from image data, so
    // the position moves to the end of the text and Run stops.
    SetPosition(extent ? Offset() + extent->end : m_text.size());
    if (extent && !extent->data.empty())
        m_list.InsertCopy(Op::BI({InlineImageData{dictionary, AsBytes(extent->data)}}));
    else
        m_leftOut = true;
}

}  // namespace

bool ParseContent(OpContentStream& list, ByteSpan text) {
    return ContentParser(list, text).Run();
}

}  // namespace PDF::Content
