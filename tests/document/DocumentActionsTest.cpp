#include <gtest/gtest.h>

#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "objects/Objects.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Actions::Fit;

TEST(OpenDestination, ComesFromTheArrayOrTheFirstGoToOfTheChain) {
    struct Case {
        std::string_view openAction;
        int pageIndex;  ///< -1 for none
        Fit fit;
    } const cases[] = {
        {"[4 0 R /FitH 50]", 0, Fit::Width},
        {"<< /S /GoTo /D [6 0 R /Fit] >>", 1, Fit::Page},
        {"<< /S /JavaScript /JS (x) /Next [<< /S /URI /URI (u) >> << /S /GoTo /D [6 0 R /FitV 3] >>] >>", 1,
         Fit::Height},
        {"<< /S /JavaScript /JS (x) /Next << /S /GoTo /D [6 0 R /FitV 3] >> >>", 1, Fit::Height},
        {"<< /S /JavaScript /JS (x) >>", -1, Fit::Page},
        {"(not a destination)", -1, Fit::Page},
    };
    for (const Case& c : cases) {
        auto document = OpenDocument(PdfBuilder::Pages(2, "/OpenAction " + std::string(c.openAction)));
        const DOM::Actions::Destination destination = DOM::Actions::GetOpenDestination(*document);
        EXPECT_EQ(destination.page, c.pageIndex < 0 ? nullptr : document->GetPageAt(c.pageIndex)) << c.openAction;
        EXPECT_EQ(destination.fit, c.fit) << c.openAction;
    }

    // An action that leads back to itself ends the walk.
    auto looping = OpenDocument(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                                    .Object(20, "<< /S /JavaScript /JS (x) /Next 21 0 R >>")
                                    .Object(21, "<< /S /Named /N /NextPage /Next 20 0 R >>"));
    EXPECT_EQ(DOM::Actions::GetOpenDestination(*looping).page, nullptr);
    EXPECT_EQ(DOM::Actions::CollectChain(LoadAs<CPDFDictionary>(*looping, 20)).size(), 2u);

    // A reader runs A, then B and what B leads to, then C.
    auto tree = OpenDocument(PdfBuilder::Pages(1)
                                 .Object(20, "<< /S /URI /URI (A) /Next [21 0 R 22 0 R] >>")
                                 .Object(21, "<< /S /URI /URI (B) /Next 23 0 R >>")
                                 .Object(22, "<< /S /URI /URI (C) /Next 20 0 R >>")
                                 .Object(23, "<< /S /URI /URI (D) >>"));
    std::string order;
    for (const CPDFDictionary* action : DOM::Actions::CollectActionTree(LoadAs<CPDFDictionary>(*tree, 20)))
        order += action->GetStringOr("URI");
    EXPECT_EQ(order, "ABDC");
}

TEST(ActionTypes, NamesAndTriggerKeysFollowTheirTables) {
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x4000), "SetOCGState");
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x80000000), "");
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x3), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x2000), "DC");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x200000), "C");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x1000), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x8000000), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x3), "");
    CPDFDocument document;
    CPDFDictionary* created = DOM::Actions::CreateAction(document, 0x40000);
    ASSERT_TRUE(created);
    EXPECT_EQ(DOM::Actions::GetActionType(*created), 0x40000u);
    EXPECT_EQ(DOM::Actions::CreateAction(document, 0x80000000), nullptr);
}

}  // namespace
}  // namespace Testing
