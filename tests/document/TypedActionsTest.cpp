/*
 * Builds small PDF documents from object text and checks how action dictionaries become typed
 * objects, how they are written, cloned, chained and executed, which launch targets are accepted,
 * and how media clips are reached through nested sections. In most tests PdfBuilder numbers the
 * objects, OpenDocument reads them, LoadAs or As fetches one as its typed class, and the
 * assertions look at it or at the objects it changed. The tests share no document. Within a test
 * the order of steps matters, because later calls build on what earlier ones left in the clone
 * map, the /Next links or the annotation flags.
 */
#include <gtest/gtest.h>

#include "dom/actions/Action.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Media.h"
#include "objects/Objects.h"
#include "objects/Output.h"
#include "platform/Text.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Actions;

// Copies the text into a string of its own, because the buffer that holds it ends with this call.
std::string Written(CPDFObject& object) {
    BufferOutput output;
    object.Write(output, 0, 0);
    return std::string(output.GetText());
}

// A known /S is enough to make an action (20). An unknown /S needs /Type /Action beside it and
// then gives the generic type (21); without it the object stays a plain dictionary (22). The match
// is case-sensitive, so /goto is not /GoTo (23).
TEST(TypedActions, AreMadeByTheirTypeWhenReadOrCreated) {
    auto document = OpenDocument(PdfBuilder::Pages(1)
                                     .Object(20, "<< /S /Hide /T (f) >>")
                                     .Object(21, "<< /Type /Action /S /Unknown >>")
                                     .Object(22, "<< /S /Unknown >>")
                                     .Object(23, "<< /S /goto >>")
                                     .Object(24, "<< /Type /Action /S /RichMediaExecute >>"));
    struct Case {
        uint32_t number;
        bool isAction;
        uint32_t type;
    } const cases[] = {
        {20, true, kHide}, {21, true, kGenericAction}, {22, false, 0}, {23, false, 0}, {24, true, kRichMediaExecute},
    };
    for (const Case& c : cases) {
        const CPDFAction* action = As<CPDFAction>(LoadObject(*document, c.number));
        // Null is the expected result for 22 and 23, so presence is compared first and the type is
        // read only from a real action.
        ASSERT_EQ(action != nullptr, c.isAction) << c.number;
        if (action) {
            EXPECT_EQ(action->GetTypeCode(), c.type) << c.number;
        }
    }

    // Type codes are single bits, here bit 0 to bit 18. A new action must hold the /S name that
    // belongs to its code, so the code and the name table are checked against each other.
    for (uint32_t bit = 0; bit < 19; ++bit) {
        const CPDFAction* created = document->CreateAction(uint32_t{1} << bit);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->GetTypeCode(), uint32_t{1} << bit);
        EXPECT_EQ(created->GetNameOr("S"), GetActionTypeName(uint32_t{1} << bit));
    }
    // The generic type has no name to create it by, and 0x3 has two bits set and so names no
    // single type. Both give null instead of an action.
    EXPECT_EQ(document->CreateAction(kGenericAction), nullptr);
    EXPECT_EQ(document->CreateAction(0x3), nullptr);
}

TEST(TypedActions, WriteTheirTypeOnceWhetherOrNotTheyHoldIt) {
    CPDFDocument document;
    CPDFAction* goTo = NewAction(document, kGoTo);
    goTo->SetKey("D", document.New<CPDFName>("Chapter"));
    EXPECT_EQ(Written(*goTo), "<</D/Chapter/S/GoTo>>");
    // Until here /S came from the object's type without being set by the test. Now the dictionary
    // is given the key itself, and the output must stay the same, with no second /S.
    goTo->SetName("S", "GoTo");
    EXPECT_EQ(Written(*goTo), "<</D/Chapter/S/GoTo>>");
    EXPECT_EQ(Written(*document.New<CPDFAction>()), "<</S/>>");
}

// Objects 20 and 21 name each other as /Next, so a clone that followed references without
// remembering its copies would not end.
TEST(TypedActions, CloneIntoTheirOwnTypeOnceAndEndChainsThatLeadBack) {
    auto source = OpenDocument(PdfBuilder::Pages(1)
                                   .Object(20, "<< /S /URI /URI (a) /Next 21 0 R >>")
                                   .Object(21, "<< /S /Named /N /NextPage /Next 20 0 R >>"));
    CPDFDocument target;
    CloneMap map;
    auto* first = LoadAs<CPDFAction>(*source, 20);
    ASSERT_TRUE(first);
    auto* copy = As<CPDFAction>(first->Clone(target, nullptr, map));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTypeCode(), kURI);
    // The map carries the copies from one call to the next. With the same map, a second clone of
    // the same source gives the same object back.
    EXPECT_EQ(first->Clone(target, nullptr, map), copy);
    CPDFAction* second = copy->GetNext();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetTypeCode(), kNamed);
    // The /Next of 21 leads to 20, which was already being copied, so the cloned chain closes on
    // the first copy instead of growing a new one.
    EXPECT_EQ(second->GetNext(), copy);
}

// Action 20 branches to 21 and 22, 21 goes on to 23, and 22 leads back to 20. Running a branch to
// its end before the next one gives A, B, D, C.
TEST(TypedActions, LinearizeTheirNextTreeInTheOrderAReaderRunsIt) {
    auto document = OpenDocument(PdfBuilder::Pages(1)
                                     .Object(20, "<< /S /URI /URI (A) /Next [21 0 R 22 0 R] >>")
                                     .Object(21, "<< /S /URI /URI (B) /Next 23 0 R >>")
                                     .Object(22, "<< /S /URI /URI (C) /Next 20 0 R >>")
                                     .Object(23, "<< /S /URI /URI (D) >>"));
    auto* first = LoadAs<CPDFAction>(*document, 20);
    ASSERT_TRUE(first);
    // With an array in /Next there is no single next action, so GetNext gives null, while
    // GetNextInChain gives the first element.
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_EQ(first->GetNextInChain(), LoadObject(*document, 21));

    first->LinearizeNextChain();
    std::string order;
    // Walks plain GetNext links, which reach all four actions only once the array has been
    // flattened. The loop ends only if the link from 22 back to 20 is gone.
    for (const CPDFAction* action = first; action; action = action->GetNext())
        order += action->GetStringOr("URI");
    EXPECT_EQ(order, "ABDC");

    // Setting null removes the key rather than storing a null value.
    first->SetNext(nullptr);
    EXPECT_FALSE(first->HasKey("Next"));
}

TEST(TypedActions, SetStateAndHideCarryThemselvesOutAndOthersDoNot) {
    auto document = OpenDocument(PdfBuilder::Pages(1, "/OCProperties << /OCGs [30 0 R] /D << /OFF [30 0 R] >> >>")
                                     .Object(30, "<< /Type /OCG /Name (Layer) >>")
                                     .Object(31, "<< /S /SetOCGState /State [/ON 30 0 R] >>")
                                     .Object(32, "<< /S /URI /URI (http://example.org/) >>")
                                     .Object(33, "<< /S /Hide /T (no such field) >>"));
    EXPECT_TRUE(LoadAs<CPDFAction>(*document, 31)->Execute(nullptr));
    const CPDFArray* off =
        document->GetCatalog(false)->GetDictionary("OCProperties")->GetDictionary("D")->GetArray("OFF");
    // Turning the layer on may leave an empty /OFF array or remove the array, and both count as
    // on.
    EXPECT_TRUE(!off || off->GetCount() == 0);
    EXPECT_FALSE(LoadAs<CPDFAction>(*document, 32)->Execute(nullptr));
    // A target that does not exist leaves nothing to hide, yet the action still counts as carried
    // out.
    EXPECT_TRUE(LoadAs<CPDFAction>(*document, 33)->Execute(nullptr));
}

TEST(TypedActions, HideTurnsTheHiddenFlagOfEachTargetAndKeepsTheOthers) {
    // A note named by reference, and a field named by its full name whose two widgets are hidden through it.
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R 7 0 R 8 0 R]", "/AcroForm << /Fields [6 0 R] >>")
                         .Object(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /F 4 >>")
                         .Object(6, "<< /FT /Tx /T (name) /Kids [7 0 R 8 0 R] >>")
                         .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 20 10 30] /F 32 >>")
                         .Object(8, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 40 10 50] >>")
                         .Object(20, "<< /S /Hide /T [5 0 R (name) (no such field) 5 0 R] >>"));
    auto& hide = *LoadAs<CPDFAction>(*document, 20);
    // Reads /F afresh at each call, so the same lambda serves before and after a change. A missing
    // /F, as object 8 has at first, reads as 0.
    const auto flags = [&](uint32_t number) { return LoadAs<CPDFDictionary>(*document, number)->GetIntOr("F"); };

    // A note is written with the fixed size and upright bits that it always has.
    constexpr int kFixedNote = 8 | 0x10;
    // Without /H the action hides. Object 5 is listed twice in /T and must still end up hidden, so
    // the flag is set, not toggled.
    EXPECT_TRUE(hide.Execute(nullptr));
    EXPECT_EQ(flags(5), 4 | kFixedNote | 2);
    EXPECT_EQ(flags(7), 32 | 2);
    EXPECT_EQ(flags(8), 2);

    // With /H false the same action clears bit 2 alone: object 7 goes from 34 back to 32, and
    // object 8 from 2 to 0.
    hide.SetBoolean("H", false);
    EXPECT_TRUE(hide.Execute(nullptr));
    EXPECT_EQ(flags(5), 4 | kFixedNote);
    EXPECT_EQ(flags(7), 32);
    EXPECT_EQ(flags(8), 0);
}

TEST(TypedActions, LaunchRefusesAWrongContextAndFilesThatCouldRunCode) {
    CPDFDocument document;
    CPDFAction* launch = NewAction(document, kLaunch);
    CPDFDictionary* win = launch->GetOrCreateDictionary("Win");
    win->SetText("F", L"notes.txt");
    const ActionContext wrongKind{.kind = 3, .prefix = nullptr};
    EXPECT_FALSE(launch->Execute(&wrongKind));
    // None of these may reach the shell.
    for (const wchar_t* file : {L"C:\\windows\\system32\\cmd.exe", L"cmd", L"setup.BAT", L"run.cmd",
                                L"http://example.org/a.pdf", L"file:///C:/windows/system32/cmd.exe", L""}) {
        // The refusal must not depend on the case of the extension (setup.BAT), on one being given
        // (cmd), or on a harmless one when the name is a web address (a.pdf). An empty name is
        // refused too.
        win->SetText("F", file);
        EXPECT_FALSE(launch->Execute(nullptr));
    }
    // With /Win gone, the file is named by the action's own /F, which must be refused as well.
    launch->RemoveKey("Win");
    launch->SetString("F", "calc.exe");
    EXPECT_FALSE(launch->Execute(nullptr));
}

TEST(TypedActions, LaunchTakesOnlyLocalDocumentsOfARegisteredTypeAndTheirOwnVerbs) {
    const struct {
        const wchar_t* file;
        const wchar_t* operation;
        bool allowed;
        // Defaults to empty, so the rows that leave it out test the file and the operation alone.
        const wchar_t* directory = L"";
    } kCases[] = {
        {L"C:\\notes.pdf", L"", true},
        {L"notes.pdf", L"open", true},
        {L"\\\\server\\share\\notes.pdf", L"", false},
        {L"//server/share/notes.pdf", L"", false},
        {L"\\\\?\\C:\\notes.pdf", L"", false},
        {L"\\\\.\\PhysicalDrive0", L"", false},
        {L"C:\\folder\\CON.pdf", L"", false},
        {L"nul.pdf", L"", false},
        {L"COM1.pdf", L"", false},
        {L"screen.scr", L"", false},
        {L"notes.type-that-nothing-opens", L"", false},
        {L"notes.pdf", L"runas", false},
        {L"notes.pdf", L"edit", false},
        // Installers, help files and registry merges run code too, whatever the system says of them.
        {L"setup.msi", L"", false},
        {L"patch.msp", L"", false},
        {L"help.chm", L"", false},
        {L"settings.reg", L"", false},
        {L"notes.pdf", L"", true, L"C:\\folder"},
        {L"notes.pdf", L"", false, L"\\\\server\\share"},
        {L"notes.pdf", L"open", false, L"//server/share"},
        {L"notes.pdf", L"", false, L"\\\\?\\UNC\\server\\share"},
    };
    // Asks for the decision without launching anything. The directory counts as much as the file:
    // notes.pdf passes with C:\folder but not with a network path, written with either kind of
    // slash.
    for (const auto& test : kCases) {
        EXPECT_EQ(MayLaunch(test.file, test.operation, test.directory), test.allowed)
            << Win::ToUtf8(test.file) << " " << Win::ToUtf8(test.operation) << " " << Win::ToUtf8(test.directory);
    }
}

TEST(MediaClips, AreReachedThroughSectionsAndEndOnSectionsThatLeadBack) {
    auto document = OpenDocument(PdfBuilder::Pages(1)
                                     .Object(20, "<< /S /Rendition /R << /S /MR /C 21 0 R >> >>")
                                     .Object(21, "<< /S /MCS /D 22 0 R >>")
                                     .Object(22, "<< /S /MCS /D 23 0 R >>")
                                     .Object(23, "<< /S /MCD /CT (video/mp4) /D (clip.mp4) >>")
                                     .Object(30, "<< /S /Rendition /R << /S /MR /C 31 0 R >> >>")
                                     .Object(31, "<< /S /MCS /D 32 0 R >>")
                                     .Object(32, "<< /S /MCS /D 31 0 R >>")
                                     .Object(40, "<< /S /Rendition /R << /S /MR /C << /S /MCS >> >> >>"));
    const auto* reached = LoadAs<CPDFDictionary>(*document, 20);
    // Two sections, 21 and 22, lie between the rendition and the clip data in 23. The result must
    // be that very object, not a copy.
    EXPECT_EQ(GetMediaClipData(*reached), LoadObject(*document, 23));
    EXPECT_EQ(GetMediaContentType(*reached), "video/mp4");
    EXPECT_EQ(GetMediaFileSpec(*reached).fileName, L"clip.mp4");
    // Sections 31 and 32 name each other, so there is no clip data to reach, and the search must
    // end with null. In object 40 the section has no /D at all, which gives null too.
    EXPECT_EQ(GetMediaClipData(*LoadAs<CPDFDictionary>(*document, 30)), nullptr);
    EXPECT_EQ(GetMediaClipData(*LoadAs<CPDFDictionary>(*document, 40)), nullptr);
    // With no clip data at the end of the path there is nowhere to store the type, and the setter
    // reports that.
    EXPECT_FALSE(SetMediaContentType(*LoadAs<CPDFDictionary>(*document, 40), "audio/wav"));

    // A long honest chain of sections is no cycle.
    CPDFDocument made;
    CPDFAction* rendition = NewAction(made, kRendition);
    SetMediaFile(*rendition, {.fileName = L"song.wav"});
    CPDFDictionary* clip = rendition->GetDictionary("R")->GetDictionary("C");
    // Each pass wraps the current clip in one more section, so the song ends up 100000 levels
    // deep. A search with a small depth limit would wrongly give up here.
    for (int section = 0; section < 100000; ++section) {
        auto* outer = made.New<CPDFDictionary>();
        outer->SetName("S", "MCS");
        outer->SetReference("D", clip);
        clip = outer;
    }
    // The loop built the sections outside the rendition, which still pointed at the inner clip.
    // This puts the outermost section in its place.
    rendition->GetDictionary("R")->SetReference("C", clip);
    EXPECT_TRUE(SetMediaContentType(*rendition, "audio/wav"));
    EXPECT_EQ(GetMediaContentType(*rendition), "audio/wav");
    EXPECT_EQ(GetMediaFileSpec(*rendition).fileName, L"song.wav");
}

}  // namespace
}  // namespace Testing
