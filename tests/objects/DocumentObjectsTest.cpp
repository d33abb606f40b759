/*
 * Checks the object model of a PDF document: what happens to values, held directly or by
 * reference, when they are read, changed, written, walked and cloned. The objects belong to a
 * store, and the fixture gives each test a new one. Many results are compared as the text that
 * Written makes of an object. In the tests about saving, loaded objects are recorded after
 * BeginUpdateCache, and save entries are used once BuildObjectNumberTable has run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "TestStore.h"
#include "objects/PaperMetaData.h"

namespace PDF {
namespace {

using namespace Testing;

class DocumentObjects : public testing::Test {
protected:
    /// Dictionaries linked by /Next references.
    CPDFDictionary* MakeChain(size_t length) {
        // Builds from the last link to the first: the exchange puts the new dictionary in front
        // and hands back the former front as its /Next. On the first pass that is null and adds no
        // reference, so n links hold n - 1 references.
        CPDFDictionary* first = nullptr;
        for (size_t index = 0; index < length; ++index) {
            CPDFDictionary* const next = std::exchange(first, store.New<CPDFDictionary>());
            first->SetReference("Next", next);
        }
        return first;
    }

    TestStore store;
};

/// Logs the types that it is shown, and refuses the objects in `refused`.
struct LoggingFilter final : IPDFObjectFilter {
    std::set<const CPDFObject*> refused;
    std::string log;
    size_t cloneCount = 0;

    bool Filter(CPDFObject& object) override {
        // The type is the index into the letters, so their order has to follow that of ObjectType.
        // A refused object is logged too, since the answer comes after.
        log += "bnsNADS0R"[static_cast<size_t>(object.GetType())];
        return !refused.contains(&object);
    }
    void OnClone(CPDFObject&, CPDFObject&) override { ++cloneCount; }
};

TEST_F(DocumentObjects, GettersFollowOneReferenceAndCheckTheType) {
    auto* const dictionary = store.Make("<</Name/N/Huge 99999999999.5/Matrix[2 0 /X]/BBox[1 2 3]/Direct<<>>>>");
    // "Once" leads to the number in one step. "Twice" leads to this reference first and would need
    // two, so the getter finds no number there.
    CPDFIndirect* const reference = store.New<CPDFNumber>(-7.9)->NewReference();
    dictionary->SetKey("Once", reference);
    dictionary->SetReference("Twice", reference);

    EXPECT_EQ(dictionary->GetIntOr("Once"), -7);
    EXPECT_FALSE(dictionary->GetNumber("Twice"));
    EXPECT_EQ(dictionary->GetIntOr("Huge"), INT32_MAX);
    EXPECT_EQ(dictionary->GetStringOr("Name", "fallback"), "fallback");
    EXPECT_FALSE(dictionary->GetStream("Direct"));
    // In a matrix, an element that is missing or not a number takes its identity value, so [2 0
    // /X] gives 2 0 0 1 0 0. In the box, the missing fourth number becomes 0.
    EXPECT_EQ(dictionary->GetMatrix(), (Matrix{2, 0, 0, 1, 0, 0}));
    EXPECT_EQ(dictionary->GetBBox(), (Rect{1, 2, 3, 0}));
}

TEST_F(DocumentObjects, APendingTargetIsLoadedOnce) {
    struct Entry final : IObject {
        ObjectType GetType() const override { return ObjectType::PendingEntry; }
    } entry;
    struct LoadingStore final : ObjectStore {
        int loads = 0;
        // Each load makes a new number, 1 and then 2, so reading 1 twice shows that the first
        // result was kept.
        CPDFObject* LoadPendingObject(IObject&, LoadFlags) override { return New<CPDFNumber>(++loads); }
    } loader;

    auto* const array = loader.New<CPDFArray>();
    array->Add(loader.New<CPDFIndirect>(&entry));
    EXPECT_EQ(loader.loads, 0);
    EXPECT_EQ(array->GetIntOr(0), 1);
    EXPECT_EQ(array->GetIntOr(0), 1);
}

TEST_F(DocumentObjects, TypedSettersChangeASharedValueInPlace) {
    auto* const dictionary = store.Make("<</T/Name>>");
    auto* const shared = store.New<CPDFNumber>(1);
    dictionary->SetReference("N", shared);
    // The setter writes through the reference: the shared number becomes 2 and /N stays a
    // reference. SetText replaces the name by a string, here UTF-16BE behind the byte order mark
    // FE FF.
    dictionary->SetNumber("N", 2);
    dictionary->SetText("T", L"\u03A9");
    EXPECT_EQ(shared->GetValue(), 2);
    EXPECT_TRUE(As<CPDFIndirect>(dictionary->GetRaw("N")));
    EXPECT_EQ(dictionary->GetStringOr("T"), "\xFE\xFF\x03\xA9");
}

TEST_F(DocumentObjects, DictionariesMergeRenameAndBecomeDirect) {
    auto* const shared = store.Make("<</A 1/B 2>>");
    auto* const owner = store.New<CPDFDictionary>();
    owner->SetReference("D", shared);

    // The owner gets a copy of its own here, so the shared dictionary stays as it is. RenameKey
    // takes the new name first: the value 1 of /A moves to /B and displaces 2. MergeMissing then
    // keeps that /B and adds only /C.
    CPDFDictionary* const direct = owner->GetDirectDictionary("D");
    direct->RenameKey("B", "A");
    direct->MergeMissing(*store.Make("<</B 8/C 3>>"));
    EXPECT_EQ(Written(owner), "<</D<</B 1/C 3>>>>");
    EXPECT_EQ(Written(shared), "<</A 1/B 2>>");
}

TEST_F(DocumentObjects, ArraysFindElementsThroughReferences) {
    auto* const array = store.Make<CPDFArray>("[1 2]");
    auto* const target = store.New<CPDFName>("T");
    // An index past the end appends, giving 1 2 T; the 3 then goes in before T, which moves to
    // index 3. RemoveAt past the end and Add of null leave the elements as they are.
    array->Insert(99, target->NewReference());
    array->InsertBefore(store.New<CPDFNumber>(3), target);
    EXPECT_EQ(array->IndexOf(target), 3u);
    array->Remove(target);
    array->RemoveAt(99);
    array->Add(nullptr);
    EXPECT_EQ(Written(array), "[ 1 2 3]");
}

TEST_F(DocumentObjects, InheritanceEndsOnAParentLoop) {
    auto* const child = store.New<CPDFDictionary>();
    auto* const parent = store.Make("<</Rotate 90>>");
    child->SetReference("Parent", parent);
    parent->SetReference("Parent", child);
    EXPECT_EQ(child->GetInheritable("Rotate"), parent->Get("Rotate"));
    // Neither dictionary has /MediaBox, so the search comes back to the child by way of the parent
    // and has to end there.
    EXPECT_FALSE(child->GetInheritable("MediaBox"));
}

TEST_F(DocumentObjects, AChangeMarksTheIndirectObjectThatHoldsIt) {
    // The flag says whether the change marks the recorded dictionary. Adding null marks it
    // although no element appears. Removing an absent key, or index 1 of an array of one, does
    // not, and a change behind the reference /Other concerns another object.
    const std::pair<std::function<void(CPDFDictionary&)>, bool> cases[] = {
        {[](auto& dictionary) { dictionary.GetArray("A")->GetNumber(0)->SetValue(2); }, true},
        {[](auto& dictionary) { dictionary.GetArray("A")->Add(nullptr); }, true},
        {[](auto& dictionary) { dictionary.SetName("N", "Y"); }, true},
        {[](auto& dictionary) { dictionary.SetKey("N", nullptr); }, true},
        {[](auto& dictionary) { dictionary.SetKey("Absent", nullptr); }, false},
        {[](auto& dictionary) { dictionary.GetArray("A")->RemoveAt(1); }, false},
        {[](auto& dictionary) { dictionary.GetDictionary("Other")->Clear(); }, false},
    };
    store.BeginUpdateCache();
    for (const auto& [change, marks] : cases) {
        auto* const dictionary = store.Make("<</A[1]/N/X>>");
        dictionary->SetReference("Other", store.New<CPDFDictionary>());
        // Recorded after /Other is set, so that building the dictionary does not count as a
        // change.
        store.RecordLoadedObject(*dictionary, 5, 0);
        change(*dictionary);
        EXPECT_EQ(dictionary->GetUpdateRecord()->modified, marks);
    }
}

TEST_F(DocumentObjects, ReferencesAreWrittenUnderTheNumbersOfTheSave) {
    auto* const array = store.New<CPDFArray>();
    auto* const numbered = store.New<CPDFNull>();
    auto* const loaded = store.Make<CPDFArray>("[0]");
    auto* const deleted = store.New<CPDFNull>();
    auto* const loop = store.New<CPDFIndirect>(nullptr);
    loop->SetTarget(loop);
    for (CPDFObject* const target : std::initializer_list<CPDFObject*>{numbered, loaded, loaded->Get(0), deleted,
                                                                       store.New<CPDFIndirect>(nullptr), loop}) {
        array->AddReference(target);
    }
    store.BeginUpdateCache();
    store.RecordLoadedObject(*numbered, 30, 0);
    store.RecordLoadedObject(*loaded, 40, 2);
    store.BuildObjectNumberTable();
    numbered->GetSaveEntry()->number = 3;
    deleted->SetDeleted();

    // A number set in the save entry wins, 3 over the loaded 30; otherwise the loaded number and
    // generation stay, as in 40 2. The other four targets get no number and leave a single null
    // between them.
    EXPECT_EQ(Written(array), "[ 3 0 R 40 2 R null]");
    EXPECT_FALSE(store.New<CPDFNull>()->GetSaveEntry());
}

TEST_F(DocumentObjects, SaveMarksShapeADictionary) {
    auto* const descriptor = store.Make("<</Flags 4>>");
    store.BuildObjectNumberTable();
    // The mark adds a key to what is written, not to the dictionary itself. Once the table is
    // freed the marks no longer count, and the text is the plain one again.
    descriptor->GetSaveEntry()->Set(SaveMark::AddMissingWidth);
    EXPECT_EQ(Written(descriptor), "<</Flags 4/MissingWidth 0>>");
    descriptor->MarkReferencesDeleted();
    EXPECT_EQ(Written(descriptor), "<</MissingWidth 0>>");
    store.FreeObjectNumberTable();
    EXPECT_EQ(Written(descriptor), "<</Flags 4>>");
}

TEST_F(DocumentObjects, ValuesLeftOutStayOutUntilRestoredOrANewSave) {
    auto* const dictionary = store.Make("<</A 1/B 2/C 3>>");
    store.BuildObjectNumberTable();
    EXPECT_EQ(Written(dictionary), "<</A 1/B 2/C 3>>");
    dictionary->Get("A")->SetDeleted();
    dictionary->Get("B")->SetDeleted();
    dictionary->Get("A")->SetDeleted(false);
    EXPECT_EQ(Written(dictionary), "<</A 1/C 3>>");
    EXPECT_TRUE(dictionary->Get("B")->IsNullOrDeleted());

    // The marks belong to one save: the next one starts with everything in.
    store.FreeObjectNumberTable();
    store.BuildObjectNumberTable();
    EXPECT_FALSE(dictionary->Get("B")->IsNullOrDeleted());
    EXPECT_EQ(Written(dictionary), "<</A 1/B 2/C 3>>");
}

TEST_F(DocumentObjects, StringsAreEncryptedInsideIndirectObjectsOnly) {
    auto* const array = store.Make<CPDFArray>("[(a)/n]");
    array->Add(store.New<CPDFHexString>("b"));
    array->Add(store.New<CPDFSignatureString>("c"));
    store.isEncrypted = true;
    // The test encryption works in the object's number and generation: a becomes 1:7:2:a, and the
    // hex digits 313A373A323A62 spell 1:7:2:b. The name and the signature string stay plain, and
    // without an object number so do all the strings.
    EXPECT_EQ(Written(array, 7, 2), "[(1:7:2:a)/n<313A373A323A62><63>]");
    EXPECT_EQ(Written(array), "[(a)/n<62><63>]");

    array->GetString(0)->Decrypt(&store, 4, 0);
    EXPECT_EQ(array->GetStringOr(0), "1:4:0:a");
    EXPECT_EQ(array->GetString(0)->GetBytesAsRead(), "a");
}

TEST_F(DocumentObjects, AContainerInsideItselfIsWrittenAsNull) {
    auto* const dictionary = store.New<CPDFDictionary>();
    CPDFArray* const array = dictionary->SetNewArray("A");
    // Writing meets the dictionary again inside its own array, and then the array inside itself;
    // each becomes null, where following them would never end.
    array->Add(dictionary);
    array->Add(array);
    EXPECT_EQ(Written(dictionary), "<</A[ null null]>>");
}

TEST_F(DocumentObjects, PaperMetaDataKeepsThePointOfItsMeasuresWhenCloned) {
    auto* const paper = store.New<CPDFPaperMetaData>();
    paper->Merge(*store.Make("<</Width 8/Version 1>>"));
    EXPECT_EQ(Written(CPDFObject::CloneToDocument(nullptr, paper, store)), "<</Width 8./Version 1>>");
}

TEST_F(DocumentObjects, AWalkGoesDepthFirstWhereTheFilterLetsIt) {
    auto* const root = store.Make<CPDFArray>("[[1(s)]<</K/N>>[2]true]");
    root->AddReference(store.New<CPDFNull>());
    LoggingFilter filter;
    filter.refused = {root->Get(2)};
    root->Accept(&filter);
    // The refused element is [2]: its A is logged but its number is not, and the walk goes on with
    // true.
    EXPECT_EQ(filter.log, "AAnsDNAbR0");

    root->AddReference(root);
    root->Accept(nullptr);
}

TEST_F(DocumentObjects, CloningKeepsSharingAndCyclesAndDropsWhatIsRefused) {
    auto* const root = store.New<CPDFDictionary>();
    auto* const shared = store.New<CPDFHexString>("x");
    LoggingFilter filter;
    root->SetReference("A", shared);
    root->SetReference("B", shared);
    root->SetReference("Self", root);
    root->SetReference("Refused", store.New<CPDFNull>());
    root->SetKey("Dangling", store.New<CPDFIndirect>(nullptr));
    filter.refused = {root->Get("Refused")};

    TestStore target;
    CloneMap map;
    auto* const copy = As<CPDFDictionary>(CPDFObject::CloneToDocument(&filter, root, target, &map));
    EXPECT_EQ(filter.cloneCount, 3u);
    // The map remembers the copies made, so cloning the root again gives the same one.
    EXPECT_EQ(CPDFObject::CloneToDocument(&filter, root, target, &map), copy);
    // The source objects go before the checks, so the copy must not depend on them. Of the five
    // keys, /Refused and /Dangling are dropped, /Self leads to the copy, and /A and /B still share
    // one string.
    store.DropObjects();
    EXPECT_EQ(copy->GetCount(), 3u);
    EXPECT_EQ(copy->Get("Self"), copy);
    EXPECT_EQ(copy->Get("A"), copy->Get("B"));
    EXPECT_EQ(Written(copy->Get("A")), "(x)");
}

TEST_F(DocumentObjects, LongChainsAreWalkedAndClonedWhole) {
    constexpr size_t kLength = 6000;
    CPDFDictionary* const first = MakeChain(kLength);
    LoggingFilter filter;
    first->Accept(&filter);
    // 6000 dictionaries and the 5999 references between them make 11999 objects; a walk cut short
    // at some depth would log fewer.
    EXPECT_EQ(filter.log.size(), 2 * kLength - 1);

    size_t length = 0;
    auto* link = As<CPDFDictionary>(CPDFObject::CloneToDocument(&filter, first, store));
    for (; link; link = link->GetDictionary("Next")) {
        ++length;
    }
    EXPECT_EQ(length, kLength);
    EXPECT_EQ(filter.cloneCount, 2 * kLength - 1);
}

TEST_F(DocumentObjects, AViewIsMadeOnceAndEndsBeforeItsObject) {
    struct View {
        CPDFDictionary& subject;
        size_t* countAtEnd = nullptr;

        explicit View(CPDFDictionary& dictionary) : subject(dictionary) {}
        // The destructor reads the subject, so the view has to end while the dictionary still has
        // its entry; the final count of 1 shows that. The pointer must be set before then.
        ~View() { *countAtEnd = subject.GetCount(); }
    };
    auto* const dictionary = store.Make("<</A 1>>");
    size_t count = 0;
    dictionary->GetView<View>().countAtEnd = &count;
    EXPECT_EQ(dictionary->GetView<View>().countAtEnd, &count);
    store.DropObjects();
    EXPECT_EQ(count, 1u);
}

}  // namespace
}  // namespace PDF
