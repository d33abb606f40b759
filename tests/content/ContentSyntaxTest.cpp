/*
 * Runs content stream text through parsing, playing, copying and writing, and compares what comes
 * out. ParseContent fills an OpContentStream with operators; the stream can write them as text or
 * play them as calls into a graphics sink, and another stream may be that sink. Most tests compare
 * written text, so the writer's spacing is part of what they expect. The rest deal with damaged
 * input, the ends of inline images, the insertion cursor and memory use.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentText.h"
#include "content/NullGraphics.h"

namespace PDF::Content {
namespace {

using Testing::Rewritten;
using Testing::WrittenText;

// Already in the writer's own form, with blanks where tokens would run together and the line break
// after the first c, so it can be compared byte for byte. F is left out because it is written back
// as f.
constexpr std::string_view kEveryOperator =
    " b B b* B*/Span <</MCID 7>>BDC BI/F/RL ID x EI /Art BMC BT BX 1 2 3 4 5 6 c\r\n 1 2 3 4 5 6 cm/A CS/B cs"
    "[ 3 2] 1 d 1 2 d0 1 2 3 4 5 6 d1/X Do/T /P DP EMC ET EX f f* .1 G .2 g/G gs h 3 i 1 j 2 J .1 .2 .3 .4 K"
    " .4 .3 .2 .1 k 1 2 l 3 4 m 5 M/Pt MP n q Q 1 2 3 4 re 1 0 0 RG 0 1 0 rg/Saturation ri s S 1 SC 2 3 sc 1 /P1 SCN"
    " 4 5 scn/Sh sh T* 1 Tc 1 2 Td 3 4 TD/F 12 Tf(a)Tj[(b) -120(c)]TJ 14 TL 1 2 3 4 5 6 Tm 2 Tr 3 Ts 4 Tw 90 Tz"
    " 1 2 3 4 v .5 w W W* 5 6 7 8 y(d) ' 1 2(e) \"";

std::vector<std::string> InlineData(std::string_view text) {
    OpContentStream stream;
    ParseContent(stream, AsBytes(text));
    std::vector<std::string> found;
    for (const IOperator& op : stream.GetOperators()) {
        // Copies the data into strings, as the stream that holds the operators ends with this
        // function.
        if (const auto* image = op.As<Op::BI>()) found.emplace_back(AsText(image->image.data));
    }
    return found;
}

TEST(ContentSyntax, EveryOperatorSurvivesParsingWritingPlayingAndCopying) {
    const std::string text(kEveryOperator);
    OpContentStream parsed;
    ParseContent(parsed, AsBytes(text));
    EXPECT_EQ(WrittenText(parsed), text);

    OpContentStream played;
    // Each operator calls the matching method of the second stream, which records it as a new
    // operator.
    parsed.Play(played);
    OpContentStream copied;
    std::set<OpType> types;
    for (const IOperator& op : parsed.GetOperators()) {
        types.insert(op.GetType());
        EXPECT_TRUE(copied.InsertCopy(op)->Equals(op));
    }
    // Emptied before the other two are written, so neither can lean on operators or operand data
    // that belong to `parsed`.
    parsed.Clear();
    EXPECT_EQ(types.size(), 70U) << "all but F";
    EXPECT_EQ(WrittenText(played), text);
    EXPECT_EQ(WrittenText(copied), text);
}

TEST(ContentSyntax, VariantsReachTheSinkWithTheirFlags) {
    // Logs the calls that several operators share, with a letter for the flag that tells them
    // apart. Calls not overridden here, such as moving to a point or stroking, leave no mark.
    struct Sink : NullGraphics {
        void CurveToV(double, double, double, double, CurveForm form) override {
            log += form == CurveForm::V ? "v" : "y";
        }
        void SetGray(double, Paint paint) override { log += paint == Paint::Fill ? "g" : "G"; }
        void Fill(FillRule rule) override { log += rule == FillRule::EvenOdd ? "*" : "f"; }
        void MoveText(double, double, TextMove move) override { log += move == TextMove::SetLeading ? "D" : "d"; }
        void LineTo(double, double) override { log += "l"; }
        void ClosePath() override { log += "h"; }
        void NextLine() override { log += "N"; }
        void ShowText(std::string_view bytes) override { log += bytes; }
        std::string log;
    } sink;
    OpContentStream stream;
    ParseContent(stream, AsBytes("1 2 3 4 v 1 2 3 4 y 0 g 0 G f F f* 1 2 TD 1 2 Td 0 0 1 1 re s 1 2 (!) \""));
    stream.Play(sink);
    // The rectangle arrives as a move, three lines and a close, "lllh". Then s closes once more
    // before it strokes, and the double quote operator goes to the next line, N, before showing
    // its text.
    EXPECT_EQ(sink.log, "vygGff*DdlllhhN!");
}

TEST(ContentSyntax, IrregularAndDamagedText) {
    // Input and what is written back. In "[5 5 (A\051) /x [(no)] (\102)(C)] TJ" the two numbers
    // add up to 10, the name and the inner array are dropped, and a 0 is put between neighbouring
    // strings. Integer operands are cut, so 2.9 becomes 2 and -1.5 becomes -1.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"F", " f"},
        {"qBTETQ", " q BT ET Q"},
        {"q1 0 0 1 2 3cm(a)Tj(b)TjET", " q 1 0 0 1 2 3 cm(a)Tj(b)Tj ET"},
        {"q % Q\nf", " q f"},
        {"/A#20B Do/C#20D <41>Tj", "/A#20B Do(A)Tj"},
        {"[(A) -120 (B) 30] TJ", "[(A) -120(B) 30()]TJ"},
        {"[5 5 (A\\051) /x [(no)] (\\102)(C)] TJ", "[ 10(A\\)) 0(B) 0(C)]TJ"},
        {"[(A) TJ (B) Tj", "[(A)]TJ(B)Tj"},
        {"2.9 j -1.5 Tr", " 2 j -1 Tr"},
        // Unknown operators are skipped with their operands, and not taken for the keywords they start with.
        {"q 1 2 foo 3 4 m DT Q", " q 3 4 m Q"},
        {"BX 1 fn EX fn", " BX EX f n"},
        {"q ) } >> ] Q", " q Q"},
        // Operands that are missing or of the wrong type refuse the operator; earlier ones are not reused.
        {"1 2 3 4 5 6 cm 7 8 cm w Q", " 1 2 3 4 5 6 cm Q"},
        {"12 /F Tf /F Tj (s) Do [1 /x] 0 d true w /x 1 sc f", " f"},
        {"9 9 1 2 m", " 1 2 m"},
        {"/T 5 BDC /T BDC BDC", "/T / BDC/T / BDC"},
        {"/T <</A (>>) /B <</C <41>>>>> BDC f", "/T <</A(>>)/B<</C(A)>>>>BDC f"},
        {"/T <</A 1 BDC f", "/T <</A 1>>BDC f"},
        {"q (never closed Tj Q", " q"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(Rewritten(text), written) << text;
}

TEST(ContentSyntax, ManyOperandsStayInBounds) {
    std::string colorants;
    for (int i = 1; i <= 32; ++i)
        colorants += " " + std::to_string(i);
    // All 32 colour operands must survive. With 96 of them, l takes the last two, 31 and 32, so
    // surplus operands push out the oldest.
    EXPECT_EQ(Rewritten(colorants + " scn"), colorants + " scn");
    EXPECT_EQ(Rewritten(colorants + colorants + colorants + " l"), " 31 32 l");
    // Nesting this deep would exhaust the call stack if the parser recursed at each bracket.
    EXPECT_EQ(Rewritten(std::string(100'000, '[') + " TJ /T " + std::string(100'000, '<') + " BDC").substr(0, 6),
              "[]TJ/T");
}

TEST(ContentSyntax, FindsTheEndOfInlineImages) {
    // Without a filter the length follows from the dictionary: 2 by 2 gray pixels of 8 bits are 4
    // bytes, so " EI " is data. Nine pixels of 1 bit take 2 bytes a row, and two rows make "abcd".
    // With an unknown space, impossible sizes or a filter, the end has to be found in the data,
    // and an image whose end is not found yields no operator.
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"BI /W 2 /H 2 /BPC 8 /CS /G ID  EI  EI Q", {" EI "}},
        {"BI /Width 9 /Height 2 /IM true ID\r\nabcd\nEI", {"abcd"}},
        {"BI /W 1 /H 1 /BPC 8 /CS /RGB ID EIxEI", {"EIx"}},
        {"BI /W 2 /H 1 /BPC 8 /CS [/I /RGB 0 <000000>] ID EI EI", {"EI"}},
        {"BI /W 9 /H 9 /CS /Unknown ID abc EI Q", {"abc"}},
        {"BI /W 99999999999 /H 99999999999 ID abc EI Q", {"abc"}},
        {"BI /F /A85 ID 9EI\nEI ~>EI", {"9EI\nEI ~>"}},
        {"BI /F [/AHx /Fl] ID 41> EI", {" 41> "}},
        {"BI /F /DCT ID \xFF EIx\xFE"
         "EI \xFD\nEI Q",
         {"\xFF EIx\xFE"
          "EI \xFD"}},
        {"BI /F /Fl ID abEI Q BI /F /Fl ID cd EI/G gs BI /F /Fl ID ef EI", {"ab", "cd", "ef"}},
        {"BI /F /Fl ID aEIbEI?", {"aEIb"}},
        {"BI /F /Fl ID EI BI /F /Fl ID a EI", {"a"}},
        {"BI /F /Fl ID no end", {}},
    };
    for (const auto& [text, data] : cases) {
        EXPECT_EQ(InlineData(text), data) << text;
        // Written and parsed again, the data must be the same, so separators added by the writer
        // must not become part of it.
        EXPECT_EQ(InlineData(Rewritten(text)), data) << text;
    }
}

TEST(ContentSyntax, InlineImageKeywordsStandApart) {
    // A blank is put on either side of EI, even before a delimiter, so that a search for the
    // keyword finds it standing alone.
    EXPECT_EQ(Rewritten("BI /F /A85 ID z~> EI /G gs"), " BI/F/A85 ID z~> EI /G gs");
    EXPECT_EQ(Rewritten("BI /F /AHx ID\n41>EI(a)Tj"), " BI/F/AHx ID\n41> EI (a)Tj");
}

TEST(OpContentStream, InsertsBeforeACursorThatOutlivesItsOperator) {
    OpContentStream stream;
    stream.SaveState();
    stream.Stroke();
    stream.SetPosition(0);
    // Position 0 is before the first operator, so Q lands in front of q. The position kEnd then
    // returns to appending.
    stream.RestoreState();
    stream.SetPosition(IContentStream::kEnd);
    stream.EndPath();
    EXPECT_EQ(WrittenText(stream), " Q q S n");

    // The cursor now stands before S, which is released next. It has to move on to n, since h is
    // expected exactly where S was.
    stream.SetPosition(2);
    IOperator* stroke = stream.GetOperators().GetLast()->GetPrevious();
    stream.ReleaseOperator(*stroke);
    stream.ClosePath();
    EXPECT_EQ(WrittenText(stream), " Q q h n");
    EXPECT_FALSE(stream.Contains(stroke));

    // Writes just the operators of the given types and keeps their order.
    const OpTypeSet types = {OpType::q, OpType::n};
    EXPECT_EQ(WrittenText(stream, &types), " q n");
}

TEST(OpContentStream, OperatorsCompareByTypeAndOperands) {
    // The same operand under another type is a different operator.
    EXPECT_FALSE(Op::g({0}).Equals(Op::G({0})));
    EXPECT_FALSE(Op::Tf({"F", 1}).Equals(Op::Tf({"F", 2})));
    EXPECT_FALSE(
        Op::BI({InlineImageData{"/W 1", AsBytes("ab")}}).Equals(Op::BI({InlineImageData{"/W 2", AsBytes("ab")}})));
}

TEST(OpContentStream, ShortContentTakesLittleMemory) {
    OperatorHeap heap;
    for (int i = 0; i < 10; ++i)
        Op::l::Create(heap, {1, 2});
    // Ten operators of two numbers each have to fit in 1024 bytes, about 100 bytes apiece, so the
    // heap must not begin with a large block.
    EXPECT_LE(heap.GetFootprint(), 1024U);
}

}  // namespace
}  // namespace PDF::Content
