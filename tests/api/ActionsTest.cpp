#include <gmock/gmock.h>
#include <mvpdf/Actions.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

std::string Uris(IActions& actions) {
    std::string uris;
    for (uint32_t index = 0; index < actions.GetCount(); ++index) {
        IAction* action = actions.Get(index);
        const std::wstring text = action->GetType() == kActionURI ? static_cast<IActionURI*>(action)->GetURI() : L"?";
        uris += std::string(text.begin(), text.end()) + ";";
    }
    return uris;
}

TEST(Actions, AddedActionsHangOnTheChainInOrder) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IActions& actions = *document->GetActions(kTriggerDocumentWillSave);
    EXPECT_EQ(document->GetActions(kTriggerDocumentWillSave), &actions);
    EXPECT_EQ(CodeOf([&] { document->GetActions(0x400); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { actions.Add(kActionOther); }), kErrorInvalidUse);
    for (const wchar_t* uri : {L"a", L"b", L"c"}) {
        auto& added = static_cast<IActionURI&>(*actions.Get(actions.Add(kActionURI)));
        added.SetURI(uri);
    }
    EXPECT_EQ(Uris(actions), "a;b;c;");
    EXPECT_EQ(actions.IndexOf(actions.Get(2)), 2u);
    actions.Remove(1);
    EXPECT_EQ(Uris(actions), "a;c;");
    // The first action gives its place to the next.
    IAction* first = actions.Get(0);
    actions.Remove(0);
    EXPECT_EQ(Uris(actions), "c;");
    EXPECT_EQ(CodeOf([&] { actions.IndexOf(first); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { actions.Get(1); }), kErrorOutOfRange);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("/WS"));
}

TEST(Actions, ChainsWithArraysAndLoopsKeepTheirActions) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /URI /URI (a) /Next [21 0 R 22 0 R] >>")
                      .Object(21, "<< /S /URI /URI (b) /Next 20 0 R >>")
                      .Object(22, "<< /S /URI /URI (c) >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    // The walk follows the first element of an array and stops where the chain leads back.
    EXPECT_EQ(Uris(actions), "a;b;");
    actions.Remove(0);
    // What the array held after the first element comes after it.
    EXPECT_EQ(actions.GetCount(), 2u);
    EXPECT_EQ(Uris(actions), "b;a;");
}

TEST(Actions, AddingAfterAnArrayKeepsItsElements) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Named /N /NextPage /Next [21 0 R] >>")
                      .Object(21, "<< /S /JavaScript /JS (app.alert\\(1\\)) /Next [22 0 R] >>")
                      .Object(22, "<< /S /GoTo /D [4 0 R /Fit] >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    ASSERT_EQ(actions.GetCount(), 3u);
    EXPECT_STREQ(static_cast<IActionNamed&>(*actions.Get(0)).GetName(), L"NextPage");
    EXPECT_STREQ(static_cast<IActionJS&>(*actions.Get(1)).GetScript(), L"app.alert(1)");
    EXPECT_EQ(static_cast<IActionGoto&>(*actions.Get(2)).GetDestination().page, 0);
    EXPECT_FALSE(actions.Get(1)->IsExecutable());
    actions.Add(kActionURI);
    EXPECT_EQ(actions.GetCount(), 4u);
    EXPECT_EQ(actions.Get(3)->GetType(), kActionURI);
}

}  // namespace
