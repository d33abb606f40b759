/*
 * Checks how a document's actions are found, listed and replaced, and how events reach a handler.
 * Small documents are built from numbered objects, read through GetActions by trigger bit and
 * index, and changes are then checked in the catalog's own dictionaries. Trigger 0x1000 stands for
 * the catalog's OpenAction, while 0x2000 and 0x4000 are the WC and WS entries of its AA
 * dictionary. Event tests attach a recording handler and detach it before it goes out of scope.
 * The last test looks up outline items in a bookmark tree that mirrors them.
 */
#include <gtest/gtest.h>
#include <mvpdf/Bookmarks.h>

#include <map>
#include <memory>

#include "document/Document.h"
#include "document/Outlines.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "dom/actions/Event.h"
#include "objects/Objects.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Actions::Fit;

// An array is taken as the destination itself; from an action, /Next is followed until a GoTo
// turns up. In the third case the script leads to an array whose URI action is passed over, and
// the GoTo after it gives page index 1 with FitV, hence Fit::Height. Where nothing is found, the
// page is null and the fit stays Fit::Page.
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
        // Pages are compared by address: the destination must point to the very page object that
        // the document hands out.
        EXPECT_EQ(destination.page, c.pageIndex < 0 ? nullptr : document->GetPageAt(c.pageIndex)) << c.openAction;
        EXPECT_EQ(destination.fit, c.fit) << c.openAction;
    }

    // An action that leads back to itself ends the walk.
    auto looping = OpenDocument(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                                    .Object(20, "<< /S /JavaScript /JS (x) /Next 21 0 R >>")
                                    .Object(21, "<< /S /Named /N /NextPage /Next 20 0 R >>"));
    EXPECT_EQ(DOM::Actions::GetOpenDestination(*looping).page, nullptr);
    // 20 leads to 21 and 21 back to 20, so the chain holds each of them once.
    EXPECT_EQ(DOM::Actions::CollectChain(LoadAs<CPDFDictionary>(*looping, 20)).size(), 2u);

    // A reader runs A, then B and what B leads to, then C.
    auto tree = OpenDocument(PdfBuilder::Pages(1)
                                 .Object(20, "<< /S /URI /URI (A) /Next [21 0 R 22 0 R] >>")
                                 .Object(21, "<< /S /URI /URI (B) /Next 23 0 R >>")
                                 .Object(22, "<< /S /URI /URI (C) /Next 20 0 R >>")
                                 .Object(23, "<< /S /URI /URI (D) >>"));
    std::string order;
    // The walk goes depth first: 20, 21, then 23 below it, and only then 22. The /Next of 22 names
    // 20, which is already collected, so it adds nothing.
    for (const CPDFDictionary* action : DOM::Actions::CollectActionTree(LoadAs<CPDFDictionary>(*tree, 20)))
        order += action->GetStringOr("URI");
    EXPECT_EQ(order, "ABDC");
}

TEST(ActionTypes, NamesAndTriggerKeysFollowTheirTables) {
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x4000), "SetOCGState");
    // One bit that no action type uses gives an empty name, and so does a value with two bits set,
    // such as 0x3.
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x80000000), "");
    EXPECT_EQ(DOM::Actions::GetActionTypeName(0x3), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x2000), "WC");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x200000), "C");
    // The open action has no trigger key, because it lives under the catalog's OpenAction and not
    // in AA.
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x1000), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x8000000), "");
    EXPECT_EQ(DOM::Actions::GetTriggerKey(0x3), "");
    CPDFDocument document;
    CPDFDictionary* created = DOM::Actions::CreateAction(document, 0x40000);
    ASSERT_TRUE(created);
    // The type is read back from the dictionary, so creating and reading must agree on the name
    // for the bit.
    EXPECT_EQ(DOM::Actions::GetActionType(*created), 0x40000u);
    // The type without a name from above cannot be created either.
    EXPECT_EQ(DOM::Actions::CreateAction(document, 0x80000000), nullptr);
}

TEST(DocumentActions, ReadTheOpenTreeAndTheCatalogTriggersWithoutChangingThem) {
    auto document = OpenDocument(PdfBuilder::Pages(1, "/OpenAction 20 0 R /AA << /WS 24 0 R >>")
                                     .Object(20, "<< /S /URI /URI (A) /Next [21 0 R 22 0 R] >>")
                                     .Object(21, "<< /S /URI /URI (B) /Next 23 0 R >>")
                                     .Object(22, "<< /S /URI /URI (C) /Next 20 0 R >>")
                                     .Object(23, "<< /S /URI /URI (D) >>")
                                     .Object(24, "<< /S /JavaScript /JS (saving) >>"));
    PDFQUORVEL::IActions& actions = document->GetActions();
    // A, B, D and C. The link from C back to A is not counted again.
    ASSERT_EQ(actions.GetActionCount(0x1000), 4u);
    std::string order;
    for (uint32_t index = 0; index < 4; ++index)
        order += DOM::Actions::CPDFAction::FromInterface(actions.GetAction(0x1000, index))->GetStringOr("URI");
    EXPECT_EQ(order, "ABDC");
    // An index equal to the count gives null, not an exception.
    EXPECT_EQ(actions.GetAction(0x1000, 4), nullptr);
    // Listing the tree must leave the file's own structure alone, so /Next is still an array.
    EXPECT_TRUE(LoadAs<CPDFDictionary>(*document, 20)->GetArray("Next"));
    EXPECT_EQ(actions.GetActionCount(0x4000), 1u);
    EXPECT_EQ(actions.GetActionCount(0x2000), 0u);

    // A null action removes the entry itself, not just its contents.
    actions.SetAction(0x1000, nullptr);
    EXPECT_FALSE(document->GetCatalog(false)->HasKey("OpenAction"));
    actions.SetAction(0x2000, document->CreateAction(0x20));
    EXPECT_EQ(actions.GetActionCount(0x2000), 1u);
    // AA already held WS; the new action joins it under WC.
    EXPECT_TRUE(document->GetCatalog(false)->GetDictionary("AA")->GetDictionary("WC"));

    // A document without a catalog makes none for reading or for removing.
    CPDFDocument empty;
    EXPECT_EQ(empty.GetActions().GetActionCount(0x2000), 0u);
    empty.GetActions().SetAction(0x4000, nullptr);
    // The false argument keeps this check from making a catalog itself.
    EXPECT_EQ(empty.GetCatalog(false), nullptr);
    // Storing a real action is what finally creates the catalog, complete with its Type.
    empty.GetActions().SetAction(0x1000, empty.CreateAction(0x1));
    EXPECT_EQ(empty.GetCatalog(false)->GetNameOr("Type"), "Catalog");
}

// The will-close action is kept under WC; a DC that this library once wrote for it is read only where no WC is.
TEST(DocumentActions, TheWillCloseActionIsKeptUnderWCAndAnOldDCIsReadInItsAbsence) {
    // Gives an empty string when there is no action, so a missing one fails the comparison instead
    // of being dereferenced.
    const auto url = [](PDFQUORVEL::IActions& actions) -> std::string_view {
        auto* action = actions.GetAction(0x2000, 0);
        return action ? DOM::Actions::CPDFAction::FromInterface(action)->GetStringOr("URI") : "";
    };
    struct Case {
        const char* additional;
        const char* expected;
    };
    // With both keys present the count is still 1 and WC wins; the two are never listed together.
    for (const Case& test : {Case{"/WC 20 0 R", "A"}, Case{"/DC 21 0 R", "B"}, Case{"/WC 20 0 R /DC 21 0 R", "A"}}) {
        auto document = OpenDocument(PdfBuilder::Pages(1, std::string("/AA << ") + test.additional + " >>")
                                         .Object(20, "<< /S /URI /URI (A) >>")
                                         .Object(21, "<< /S /URI /URI (B) >>"));
        SCOPED_TRACE(test.additional);
        EXPECT_EQ(document->GetActions().GetActionCount(0x2000), 1u);
        EXPECT_EQ(url(document->GetActions()), test.expected);
    }

    auto document = OpenDocument(PdfBuilder::Pages(1, "/AA << /DC 21 0 R >>").Object(21, "<< /S /URI /URI (B) >>"));
    PDFQUORVEL::IActions& actions = document->GetActions();
    // Held across the changes below, so these checks also need AA to be edited in place, not
    // replaced.
    const CPDFDictionary* additional = document->GetCatalog(false)->GetDictionary("AA");
    DOM::Actions::CPDFAction* replacement = document->CreateAction(0x20);
    replacement->SetString("URI", "C");
    actions.SetAction(0x2000, replacement);
    // The same address: the dictionary made by CreateAction is stored itself, not a copy.
    EXPECT_EQ(additional->GetDictionary("WC"), replacement);
    // Setting the action must also drop DC. If it stayed, removing WC below would bring B back and
    // the count would be 1, not 0.
    EXPECT_FALSE(additional->HasKey("DC"));
    EXPECT_EQ(url(actions), "C");
    actions.SetAction(0x2000, nullptr);
    EXPECT_EQ(actions.GetActionCount(0x2000), 0u);
    EXPECT_FALSE(additional->HasKey("WC"));
}

// The list is read again after a change anywhere in the tree, also in the middle or inside a /Next array.
TEST(DocumentActions, FollowChangesInsideTheTree) {
    auto document = OpenDocument(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                                     .Object(20, "<< /S /URI /URI (A) /Next 21 0 R >>")
                                     .Object(21, "<< /S /URI /URI (B) /Next [22 0 R 23 0 R] >>")
                                     .Object(22, "<< /S /URI /URI (C) >>")
                                     .Object(23, "<< /S /URI /URI (D) >>"));
    PDFQUORVEL::IActions& actions = document->GetActions();
    // Asks for the count again on each pass and keeps nothing between calls, so each use shows the
    // tree as it is at that moment.
    const auto order = [&] {
        std::string text;
        for (uint32_t index = 0; index < actions.GetActionCount(0x1000); ++index)
            text += DOM::Actions::CPDFAction::FromInterface(actions.GetAction(0x1000, index))->GetStringOr("URI");
        return text;
    };
    ASSERT_EQ(order(), "ABCD");
    // Takes C out of the array inside B, two levels below the catalog's entry.
    LoadAs<CPDFDictionary>(*document, 21)->GetArray("Next")->RemoveAt(0);
    EXPECT_EQ(order(), "ABD");
    // A now leads straight to D. B still exists as an object but is no longer reached.
    LoadAs<CPDFDictionary>(*document, 20)->SetReference("Next", LoadAs<CPDFDictionary>(*document, 23));
    EXPECT_EQ(order(), "AD");
}

// One chain of 20000 actions, objects 20 to 20019, the last without a /Next. If each lookup walked
// from the start, reading them all would take about 200 million steps, so the list has to be kept
// between calls and yet notice changes.
TEST(DocumentActions, ALongOpenTreeIsReadByIndexInLinearTime) {
    constexpr uint32_t kActions = 20000;
    auto builder = PdfBuilder::Pages(1, "/OpenAction 20 0 R");
    for (uint32_t index = 0; index < kActions; ++index) {
        // Object 20 + index points to 21 + index, the object made on the next pass.
        const std::string next = index + 1 < kActions ? " /Next " + std::to_string(21 + index) + " 0 R" : "";
        builder.Object(20 + index, "<< /S /URI /URI (A)" + next + " >>");
    }
    auto document = OpenDocument(builder);
    PDFQUORVEL::IActions& actions = document->GetActions();
    uint32_t found = 0;
    for (uint32_t index = 0; index < actions.GetActionCount(0x1000); ++index)
        found += actions.GetAction(0x1000, index) != nullptr;
    EXPECT_EQ(found, kActions);
    // A change after the walk is still seen.
    LoadAs<CPDFDictionary>(*document, 20 + kActions / 2)->RemoveKey("Next");
    // The link is cut at index 10000. That action stays, so indexes 0 to 10000 remain, which makes
    // 10001.
    EXPECT_EQ(actions.GetActionCount(0x1000), kActions / 2 + 1);
}

TEST(DocumentActions, AScriptSetForATriggerBecomesItsJavaScriptAction) {
    auto document = OpenDocument(PdfBuilder::Pages(1, "/OpenAction << /S /URI /URI (old) >>"));
    document->SetJavaScriptAction(0x1000, L"app.alert(1)");
    // A null script still stores an action, with empty JS, unlike SetAction, where null removes
    // the entry.
    document->SetJavaScriptAction(0x2000, nullptr);

    const CPDFDictionary* catalog = document->GetCatalog(false);
    const CPDFDictionary* open = catalog->GetDictionary("OpenAction");
    ASSERT_TRUE(open);
    // The old URI action must be gone as a whole: its type changes along with its content.
    EXPECT_EQ(open->GetNameOr("S"), "JavaScript");
    EXPECT_EQ(open->GetText("JS"), L"app.alert(1)");
    // The source has no AA, so setting the close script has to create it.
    const CPDFDictionary* close = catalog->GetDictionary("AA")->GetDictionary("WC");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->GetText("JS"), L"");
    EXPECT_EQ(document->GetActions().GetActionCount(0x2000), 1u);
}

/// Notes each event that it receives, and refuses those of one type.
class RecordingHandler final : public DOM::Actions::IPDFEventHandler {
public:
    // Sets the result to 0 for every event, which lets a test tell a delivered event from one that
    // never arrived.
    bool HandleEvent(DOM::Actions::CPDFEvent& event) override {
        types.push_back(event.GetType());
        engineActions.push_back(event.GetEngineAction());
        event.SetResult(0);
        return true;
    }

    std::vector<uint32_t> types;
    // Borrowed pointers, valid only while the document keeps the actions.
    std::vector<PDFQUORVEL::IAction*> engineActions;
};

TEST(DocumentEvents, ReachTheHandlerOnlyForTypesInTheMask) {
    auto document =
        OpenDocument(PdfBuilder::Pages(1, "/AA << /WS 20 0 R >>").Object(20, "<< /S /JavaScript /JS (x) >>"));
    RecordingHandler handler;
    // No handler is set yet, so firing reports false.
    DOM::Actions::CPDFEvent unheard(0x4000, &document->GetActions());
    EXPECT_FALSE(document->FireEvent(unheard));

    // The mask joins the type bits: 0x4000 and 0x8000 pass, 0x2000 does not.
    document->SetEventHandler(&handler, 0x4000 | 0x8000);
    DOM::Actions::CPDFEvent outside(0x2000, &document->GetActions());
    EXPECT_FALSE(document->FireEvent(outside));
    // An event that is not delivered keeps the result it started with.
    EXPECT_EQ(outside.GetResult(), DOM::Actions::kEventAccepted);

    // The last argument picks the action by index under the trigger, here the only one. Without it
    // the event carries no action, as the check with a bare event below shows.
    DOM::Actions::CPDFEvent willSave(0x4000, &document->GetActions(), -1, 0);
    EXPECT_TRUE(document->FireEvent(willSave));
    EXPECT_EQ(willSave.GetResult(), 0u);
    EXPECT_EQ(handler.engineActions.back(), document->GetActions().GetAction(0x4000, 0));
    EXPECT_EQ(DOM::Actions::CPDFEvent(0x4000, &document->GetActions()).GetEngineAction(), nullptr);

    // A save tells the handler before and after it writes; scripts are never run.
    handler.types.clear();
    DOM::Tools::CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    // Both events arrive although the handler set the result of the first to 0.
    EXPECT_EQ(handler.types, (std::vector<uint32_t>{0x4000, 0x8000}));
    // The handler is declared after the document and so destroyed first; the document must not
    // keep a pointer to it.
    document->SetEventHandler(nullptr, 0);
}

TEST(DocumentEvents, AnUpdateTellsTheHandlerBeforeAndAfterItWritesAndARefusedOneDoesNot) {
    // Kept as bytes, so that exactly the same file can be offered again for the update that
    // succeeds.
    const std::string source = PdfBuilder::Pages(1).Build();
    auto document = OpenDocument(source, OpenFlag::TrackChanges);
    RecordingHandler handler;
    document->SetEventHandler(&handler, 0x4000 | 0x8000);
    // A two-page file, which does not match the one-page source that was opened.
    DOM::Tools::CMemoryStream other(ToBytes(PdfBuilder::Pages(2).Build()));
    DOM::Tools::CMemoryStream output;
    EXPECT_EQ(document->SaveIncremental(other, output, nullptr, true), IncrementalResult::SourceChanged);
    // The source is compared before the first event is fired, so a refused update leaves the
    // handler unaware of it.
    EXPECT_TRUE(handler.types.empty());

    DOM::Tools::CMemoryStream input(ToBytes(source));
    EXPECT_EQ(document->SaveIncremental(input, output, nullptr, true), IncrementalResult::Saved);
    EXPECT_EQ(handler.types, (std::vector<uint32_t>{0x4000, 0x8000}));
    document->SetEventHandler(nullptr, 0);
}

/// The host's bookmarks as a public document would give them: one per outline item, children made when asked.
class MirrorBookmarks final : public MV_PDF_LIB::IBookmarks {
public:
    // Only stores the reference; the dictionary belongs to the document, which must outlive this
    // list.
    explicit MirrorBookmarks(CPDFDictionary& parent) : m_parent(parent) {}

    uint32_t GetCount() override { return static_cast<uint32_t>(GetOutlineChildren(m_parent).size()); }
    // Makes the item on first request and keeps it, so the same index gives the same address each
    // time. The test below compares lists by address and depends on that. An index past the end
    // throws from at().
    MV_PDF_LIB::IBookmark* Get(uint32_t index) override {
        auto& item = m_items[index];
        if (!item) item = std::make_unique<Item>(*GetOutlineChildren(m_parent).at(index));
        return item.get();
    }
    // From here on the interface is filled with stubs that change nothing and return null or 0.
    MV_PDF_LIB::IBookmark* Wrap(PDFQUORVEL::IOutlineItem*) override { return nullptr; }
    uint32_t Add() override { return 0; }
    uint32_t IndexOf(MV_PDF_LIB::IBookmark*) override { return 0; }
    void Insert(uint32_t) override {}
    uint32_t Move(uint32_t, uint32_t) override { return 0; }
    void Remove(uint32_t) override {}

private:
    struct Item final : MV_PDF_LIB::IBookmark {
        // The child list is made at once, but it reads no outline items until asked. Otherwise a
        // cyclic outline would be built without end.
        explicit Item(CPDFDictionary& item) : children(std::make_unique<MirrorBookmarks>(item)) {}
        MV_PDF_LIB::IBookmarks* GetChildren() override { return children.get(); }
        const wchar_t* GetTitle() override { return L""; }
        void SetTitle(const wchar_t*) override {}
        MV_PDF_LIB::ILinkDest* GetLinkDest() override { return nullptr; }
        MV_PDF_LIB::IActions* GetActions(uint32_t) override { return nullptr; }
        std::unique_ptr<MirrorBookmarks> children;
    };
    CPDFDictionary& m_parent;
    std::map<uint32_t, std::unique_ptr<Item>> m_items;
};

TEST(DocumentEvents, ABookmarkIsFoundInTheListOfItsParentThroughCyclesAndDepth) {
    // 10 and 11 under the root, 12 under 11, 13 under 12; 12's /Next leads back to itself.
    auto document = OpenDocument(PdfBuilder::Pages(1, "/Outlines 9 0 R")
                                     .Object(9, "<< /First 10 0 R /Last 11 0 R >>")
                                     .Object(10, "<< /Title (a) /Parent 9 0 R /Next 11 0 R >>")
                                     .Object(11, "<< /Title (b) /Parent 9 0 R /Prev 10 0 R /First 12 0 R >>")
                                     .Object(12, "<< /Title (c) /Parent 11 0 R /Next 12 0 R /First 13 0 R >>")
                                     .Object(13, "<< /Title (d) /Parent 12 0 R >>"));
    CPDFDictionary* root = document->GetOutlinesRoot(false);
    ASSERT_TRUE(root);
    MirrorBookmarks bookmarks(*root);
    // A value that no lookup here can give, so the 0 expected below must have been written by the
    // call.
    uint32_t index = 99;
    // This is object 11, and the deepest one is object 13, reached through 12.
    CPDFDictionary& second = *root->GetDictionary("First")->GetDictionary("Next");
    CPDFDictionary& deepest = *second.GetDictionary("First")->GetDictionary("First");
    // Index 1 is 11, and its child 0 is 12, whose list holds 13. Although 12 names itself as its
    // next sibling, the search has to end.
    MV_PDF_LIB::IBookmarks* below12 = bookmarks.Get(1)->GetChildren()->Get(0)->GetChildren();
    EXPECT_EQ(DOM::Actions::FindBookmarkList(&deepest, root, &bookmarks, &index), below12);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(DOM::Actions::FindBookmarkList(&second, root, &bookmarks, &index), &bookmarks);
    EXPECT_EQ(index, 1u);
    // The root is the parent of the top list and stands in no list itself.
    EXPECT_EQ(DOM::Actions::FindBookmarkList(root, root, &bookmarks, &index), nullptr);
    EXPECT_EQ(DOM::Actions::FindBookmarkList(&second, root, nullptr, &index), nullptr);

    // Without a host document an event still gives its engine side, and no wrappers.
    DOM::Actions::CPDFEvent followed(0x8000000, &document->GetActions(), -1, -1, &second);
    // The event was given outline item 11, but there is no host bookmark list in which to find its
    // wrapper.
    EXPECT_EQ(followed.GetBookmark(), nullptr);
    EXPECT_EQ(followed.GetAction(), nullptr);
    EXPECT_EQ(followed.GetValue(), std::wstring());
}

}  // namespace
}  // namespace Testing
