/*
 * Finds the objects and the best trailer by walking the tokens from the current position to the
 * end. Run passes integers, names and words to their handlers; m_integers lets "obj" look back at
 * the two numbers before it, and m_construct gathers what belongs to the current object or
 * trailer. An object is recorded as soon as its header is read, a trailer when its construct ends.
 */
#include "document/xref/ObjectScan.h"

#include <array>
#include <utility>

#include "base/Checked.h"
#include "base/Limits.h"

namespace PDF::DOM {
namespace {

bool IsLetter(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

/// Works on bare tokens and parses no object, so that a bracket or string left open hides nothing after it.
class Scanner {
public:
    explicit Scanner(Tokenizer& tokens) : m_tokens(tokens) {}

    // Good for one call, since it moves m_scan out.
    ObjectScan Run();

private:
    struct Integer {
        uint32_t value;
        uint64_t position;
    };

    /// What was seen since the last "obj" or "trailer".
    struct Construct {
        // Just behind "obj" for an object, at the "<<" for a trailer.
        uint64_t position = 0;
        bool isObject = false;
        bool isTrailer = false;
        bool hasRoot = false;
        std::optional<uint64_t> length;
    };

    void OnInteger();
    void OnName();
    void OnWord(size_t integersBefore);
    void OnStream();
    void BeginObject();
    void EndConstruct();

    Tokenizer& m_tokens;
    ObjectScan m_scan;
    Construct m_construct;
    /// The last two, older first.
    std::array<Integer, 2> m_integers{};
    // Cleared when a stream search reaches the end of the file, so that later streams do not each
    // repeat that long search.
    bool m_streamsCanEnd = true;
};

ObjectScan Scanner::Run() {
    size_t integersInARow = 0;
    for (int byte = m_tokens.SkipBlanks(); byte != Tokenizer::kEnd; byte = m_tokens.SkipBlanks()) {
        if (IsDigit(byte)) {
            OnInteger();
            ++integersInARow;
            continue;
        }
        // Any other token breaks the row, so "12 /A 0 obj" arrives with a count of 1 and is no
        // header.
        const size_t integersBefore = std::exchange(integersInARow, 0);
        if (IsLetter(byte)) {
            OnWord(integersBefore);
        } else if (m_tokens.ReadByte() == '/') {
            // The slash is already consumed. Other bytes, such as brackets, are passed over one by
            // one, which keeps the loop moving.
            OnName();
        }
    }
    // A trailer at the end of the file has no later keyword to end it and would be lost without
    // this.
    EndConstruct();
    return std::move(m_scan);
}

void Scanner::OnInteger() {
    const uint64_t position = m_tokens.GetPosition();
    // Shifts the pair: after "7 12 0" it holds 12 and 0. The position is taken before the number
    // is read, so it marks the number's first digit.
    m_integers = {m_integers[1], Integer{SaturatedCast<uint32_t>(m_tokens.ReadNumber().value), position}};
}

void Scanner::OnName() {
    const std::string_view name = m_tokens.ReadName();
    if (name == "Root") {
        m_construct.hasRoot = true;
    } else if (name == "XRef" && m_construct.isObject) {
        m_construct.isTrailer = true;
    } else if (name == "ObjStm" && m_construct.isObject) {
        // back() is this very object, because isObject is set only after an entry was added.
        m_scan.objects.back().isObjectStream = true;
    } else if (name == "Length" && IsDigit(m_tokens.SkipBlanks())) {
        // The number of a reference passes for a length too, but hardly for one that "endstream" bears out.
        m_construct.length = SaturatedCast<uint64_t>(m_tokens.ReadNumber().value);
    }
}

void Scanner::OnWord(size_t integersBefore) {
    if (integersBefore >= 2 && m_tokens.MatchBytes("obj")) {
        BeginObject();
    } else if (m_tokens.MatchBytes("endobj")) {
        EndConstruct();
    } else if (m_tokens.MatchBytes("trailer")) {
        m_tokens.SkipBlanks();
        if (m_tokens.PeekBytes(2) != "<<") return;
        // Must come before the new values are set, as it resets m_construct.
        EndConstruct();
        m_construct.position = m_tokens.GetPosition();
        m_construct.isTrailer = true;
    } else if (m_construct.isObject && m_streamsCanEnd && m_tokens.PeekBytes(6) == "stream") {
        OnStream();
    } else {
        // Skips the whole word, so that the "stream" inside a stray "endstream" is not taken for
        // the keyword.
        while (IsLetter(m_tokens.Peek())) {
            m_tokens.ReadByte();
        }
    }
}

void Scanner::OnStream() {
    const StreamExtent data = MeasureStreamData(m_tokens, m_construct.length);
    EndConstruct();
    if (!m_tokens.AtEnd()) return;

    // Nothing ended the stream, but a trailer may still follow.
    m_tokens.SetPosition(data.start);
    m_streamsCanEnd = false;
}

void Scanner::BeginObject() {
    EndConstruct();
    const auto [number, position] = m_integers[0];
    // A refused object leaves m_construct empty, so its names and stream keyword are not credited
    // to the object before it.
    if (number > limits::kObjectNumber || m_scan.objects.size() >= limits::kXRefEntries) return;
    m_scan.objects.push_back({{number, m_integers[1].value}, position});
    // Overwrites an earlier position, so the definition furthest on in the scan wins.
    m_scan.latestPositions[number] = position;
    m_construct.position = m_tokens.GetPosition();
    m_construct.isObject = true;
}

void Scanner::EndConstruct() {
    const Construct ended = std::exchange(m_construct, {});
    // A later trailer replaces an earlier one unless it would trade one with /Root for one
    // without.
    if (ended.isTrailer && (ended.hasRoot || !m_scan.trailerHasRoot)) {
        m_scan.trailerPosition = ended.position;
        m_scan.trailerHasRoot = ended.hasRoot;
    }
}

}  // namespace

ObjectScan ScanForObjects(Tokenizer& tokens) {
    return Scanner(tokens).Run();
}

}  // namespace PDF::DOM
