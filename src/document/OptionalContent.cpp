/*
 * Decides whether optional content shows, and edits the groups, their states and their uses in a
 * document. The visibility checks go from IsOptionalContentVisible to a group's state or, for a
 * membership dictionary, to its expression or policy, and both paths come down to IsGroupOn. State
 * is kept in the catalog's dictionaries rather than in this code, so IsGroupOn reads what
 * SetGroupOn last wrote. The set-state functions at the end work on an action's list, and
 * ApplyStateChanges carries that list into the same configuration. The interface classes are thin
 * views over a group dictionary or a document and pass most work to the free functions.
 */
#include "document/OptionalContent.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/OptionalContent.h>

#include <algorithm>

#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "document/PageUpdateBatch.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/TextString.h"
#include "pages/CloneFilters.h"
#include "pages/ContentLease.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "platform/Com.h"

namespace PDF {
namespace {

// Checks the object's own type before the cast, so null and every other type give null and callers
// need no test of their own.
const CPDFDictionary* AsDictionary(const CPDFObject* object) {
    return object && object->GetType() == ObjectType::Dictionary ? static_cast<const CPDFDictionary*>(object) : nullptr;
}

// A missing array lists nothing, so callers can pass the result of GetArray unchecked.
bool Lists(const CPDFArray* array, const CPDFObject* group) {
    return array && array->IndexOf(group).has_value();
}

// Looks up without creating, so asking for a group's state does not add optional content
// properties to a document that has none.
CPDFDictionary* GetDefaultConfiguration(CPDFDocument& document) {
    CPDFDictionary* properties = GetOCProperties(document, false);
    return properties ? properties->GetDictionary("D") : nullptr;
}

void RemoveFrom(CPDFArray* array, const CPDFObject* group) {
    if (array) array->Remove(group);
}

/// Walks a visibility expression with a guard against expressions that contain themselves.
class ExpressionEvaluator {
public:
    // Operands that are arrays come back here, so this one guard covers nesting through all three
    // operators.
    bool Evaluate(const CPDFArray& expression) {
        // Holds the expression in m_inProgress for the length of this call. The guard must stay a
        // named local: a temporary would end at once and the nested calls would no longer see
        // their parents.
        const NestingGuard nesting(m_inProgress, &expression, limits::kVisibilityExpressionDepth);
        if (!nesting) return true;
        // The operator is element 0 and the operands start at index 1, which is why the loops
        // below start there.
        const CPDFName* op = expression.GetName(0);
        if (!op) return true;
        const std::string_view name = op->GetValue();
        if (name == "Not") return EvaluateNot(expression.Get(1));
        if (name == "And") return EvaluateAnd(expression);
        if (name == "Or") return EvaluateOr(expression);
        return true;
    }

private:
    // Uses a single operand. A missing operand, or one that is neither an array nor a group, gives
    // true rather than the negation of something.
    bool EvaluateNot(CPDFObject* operand) {
        if (const auto* array = As<CPDFArray>(operand)) return !Evaluate(*array);
        if (IsOptionalContentGroup(operand)) return !IsOptionalContentVisible(*operand);
        return true;
    }

    // Stops at the first operand that is hidden. With group a on and group b off, [And a b] passes
    // a and returns false at b. Operands that are neither arrays nor groups are passed over, and
    // with no operands the result is true.
    bool EvaluateAnd(const CPDFArray& expression) {
        for (size_t index = 1; index < expression.GetCount(); ++index) {
            CPDFObject* operand = expression.Get(index);
            // A null operand ends the evaluation with the result reached so far, which for And is
            // true because no earlier operand was hidden.
            if (!operand) return true;
            if (const auto* array = As<CPDFArray>(operand)) {
                if (!Evaluate(*array)) return false;
            } else if (IsOptionalContentGroup(operand) && !IsOptionalContentVisible(*operand)) {
                return false;
            }
        }
        return true;
    }

    // The mirror of EvaluateAnd: the first visible operand decides. With a off and b on, [Or a b]
    // passes a and returns true at b, and with no operands the result is false.
    bool EvaluateOr(const CPDFArray& expression) {
        for (size_t index = 1; index < expression.GetCount(); ++index) {
            CPDFObject* operand = expression.Get(index);
            // Ends the evaluation as in EvaluateAnd, but the result so far is false, since an
            // earlier visible operand would already have returned.
            if (!operand) return false;
            if (const auto* array = As<CPDFArray>(operand)) {
                if (Evaluate(*array)) return true;
            } else if (IsOptionalContentGroup(operand) && IsOptionalContentVisible(*operand)) {
                return true;
            }
        }
        return false;
    }

    // The expressions now being evaluated, outermost first. It is shared by the nested Evaluate
    // calls of one evaluator, so an expression that is reached again inside itself can be
    // recognised.
    NestingStack m_inProgress;
};

// A visibility expression takes precedence: when /VE is an array, /OCGs and /P are not looked at.
// Otherwise the policy is applied to the groups, and a missing /OCGs or an unknown policy leaves
// the content visible.
bool IsMembershipVisible(const CPDFDictionary& membership) {
    if (const CPDFArray* expression = membership.GetArray("VE")) return EvaluateVisibilityExpression(*expression);
    CPDFObject* groups = membership.Get("OCGs");
    if (!groups) return true;
    const std::string_view policy = membership.GetNameOr("P", "AnyOn");
    // Dereferences its argument, so it may be given only objects that IsOptionalContentGroup has
    // accepted, which rules out null.
    const auto visible = [](CPDFObject* group) { return IsOptionalContentVisible(*group); };

    // With a single group, "any" and "all" mean the same, so the four policies fall into two
    // pairs.
    if (IsOptionalContentGroup(groups)) {
        if (policy == "AllOn" || policy == "AnyOn") return visible(groups);
        if (policy == "AllOff" || policy == "AnyOff") return !visible(groups);
        return true;
    }
    const auto* array = As<CPDFArray>(groups);
    if (!array) return true;
    // Filters the array first, so that null entries and objects that are not groups have no say in
    // the policy.
    std::vector<CPDFObject*> members;
    for (size_t index = 0; index < array->GetCount(); ++index) {
        CPDFObject* element = array->Get(index);
        if (IsOptionalContentGroup(element)) members.push_back(element);
    }
    // With one member on and one off, AnyOn and AnyOff give true while AllOn and AllOff give
    // false.
    if (policy == "AllOn") return std::ranges::all_of(members, visible);
    if (policy == "AnyOn") return std::ranges::any_of(members, visible);
    if (policy == "AllOff") return std::ranges::none_of(members, visible);
    if (policy == "AnyOff") return !std::ranges::all_of(members, visible);
    return true;
}

// Compares pointers, so two groups with the same name stay separate. The linear search keeps the
// order in which groups were found.
void AddUnique(CPDFDictionary* group, std::vector<CPDFDictionary*>& groups) {
    if (std::ranges::find(groups, group) == groups.end()) groups.push_back(group);
}

// Each appearance entry is either one stream or a dictionary that maps state names to streams, and
// both shapes are handled. Entries of other types are passed over.
void RemoveGroupFromAppearances(CPDFDictionary& annotation, const CPDFDictionary& group) {
    const CPDFDictionary* appearances = annotation.GetDictionary("AP");
    if (!appearances) return;
    for (const std::string_view key : {"N", "R", "D"}) {
        CPDFObject* entry = appearances->Get(key);
        if (auto* stream = As<CPDFStream>(entry)) {
            StreamDrawable::Of(*stream).RemoveOptionalContentXObjects(&group);
        } else if (const auto* states = As<CPDFDictionary>(entry)) {
            // The values are taken raw from the dictionary here, so each is resolved before it is
            // used as a stream.
            for (const auto& [state, value] : *states) {
                if (auto* appearance = ResolveAs<CPDFStream>(value))
                    StreamDrawable::Of(*appearance).RemoveOptionalContentXObjects(&group);
            }
        }
    }
}

// Cleans the page's own content first, then its annotations. An annotation bound directly to the
// group is removed whole; any other stays and only its appearance streams are searched.
void RemoveGroupFromPage(CPDFPage& page, const CPDFDictionary& group) {
    page.RemoveOptionalContentXObjects(&group);
    CPDFArray* annotations = page.GetArray("Annots");
    if (!annotations) return;
    // The index moves on only when the entry stays. Removing entry 0 of [a, b] moves b to index 0,
    // and a step forward would skip it.
    for (size_t index = 0; index < annotations->GetCount();) {
        CPDFDictionary* annotation = annotations->GetDictionary(index);
        if (annotation && annotation->Get("OC") == &group) {
            annotations->RemoveAt(index);
            continue;
        }
        if (annotation) RemoveGroupFromAppearances(*annotation, group);
        ++index;
    }
}

// Presents one group dictionary to the host. It keeps nothing but the reference, so each call
// reads or writes the dictionary itself.
class GroupInterface final : public PDFQUORVEL::IOptionalContentGroup {
public:
    explicit GroupInterface(CPDFDictionary& group) : m_group(group) {}

    CPDFDictionary& GetGroup() const { return m_group; }

    // Detach gives up ownership of the string, so the caller has to free it.
    BSTR GetName() override { return Win::Bstr(m_group.GetText("Name")).Detach(); }
    void SetName(const wchar_t* name) override { m_group.SetText("Name", name ? name : L""); }

    // The intent may be one name or an array of names, and an array counts as soon as one of its
    // entries is Design.
    bool IsDesignIntent() override {
        if (m_group.GetNameOr("Intent") == "Design") return true;
        const CPDFArray* intents = m_group.GetArray("Intent");
        if (!intents) return false;
        for (size_t index = 0; index < intents->GetCount(); ++index) {
            if (intents->GetNameOr(index) == "Design") return true;
        }
        return false;
    }

    // Writes a single name, so an intent that was an array of several names is replaced as a
    // whole.
    void SetDesignIntent(bool design) override { m_group.SetName("Intent", design ? "Design" : "View"); }
    bool IsOn() override { return IsGroupOn(m_group); }
    void SetOn(bool on) override { SetGroupOn(m_group, on); }

    // Combines the intents into bits. An array of View and Design gives both bits, names other
    // than these two add nothing, and 0 means that neither was found.
    uint32_t GetIntent() override {
        const auto bit = [](std::string_view name) -> uint32_t {
            if (name == "Design") return PDFQUORVEL::kIntentDesign;
            if (name == "View") return PDFQUORVEL::kIntentView;
            return 0;
        };
        if (const CPDFName* name = m_group.GetName("Intent")) return bit(name->GetValue());
        uint32_t intent = 0;
        if (const CPDFArray* intents = m_group.GetArray("Intent")) {
            for (size_t index = 0; index < intents->GetCount(); ++index)
                intent |= bit(intents->GetNameOr(index));
        }
        return intent;
    }

    // The counterpart of GetIntent. One intent is stored as a plain name, both as an array, and 0
    // removes the entry.
    void SetIntent(uint32_t intent) override {
        switch (intent) {
            case 0: m_group.RemoveKey("Intent"); return;
            case PDFQUORVEL::kIntentDesign: m_group.SetName("Intent", "Design"); return;
            case PDFQUORVEL::kIntentView: m_group.SetName("Intent", "View"); return;
            default: break;
        }
        // Must come before SetNewArray: a value with neither known bit leaves the present intent
        // alone instead of replacing it with an empty array.
        if (!(intent & (PDFQUORVEL::kIntentDesign | PDFQUORVEL::kIntentView))) return;
        CPDFArray* intents = m_group.SetNewArray("Intent");
        if (intent & PDFQUORVEL::kIntentDesign) intents->AddName("Design");
        if (intent & PDFQUORVEL::kIntentView) intents->AddName("View");
    }

    // The position in /OCGs, the same index that GetOCG takes, or -1 for a group that is not
    // listed there, such as one fresh from CreateGroup.
    int32_t GetIndex() override {
        CPDFDictionary* properties = GetOCProperties(m_group.GetDocument(), false);
        const CPDFArray* groups = properties ? properties->GetArray("OCGs") : nullptr;
        const std::optional<size_t> index = groups ? groups->IndexOf(&m_group) : std::nullopt;
        return index ? static_cast<int32_t>(*index) : -1;
    }

private:
    CPDFDictionary& m_group;
};

// The document-wide counterpart of GroupInterface, which turns missing or foreign arguments into
// exceptions before the free functions see them.
class OptionalContentInterface final : public PDFQUORVEL::IOptionalContent {
public:
    explicit OptionalContentInterface(CPDFDocument& document) : m_document(document) {}

    uint32_t GetGroupCount() override { return static_cast<uint32_t>(GetOCGCount(m_document)); }

    // An index past the end, or an entry that is not a group, gives null rather than an exception.
    PDFQUORVEL::IOptionalContentGroup* GetGroup(uint32_t index) override {
        CPDFDictionary* group = GetOCG(m_document, index);
        return group ? &GetGroupInterface(*group) : nullptr;
    }

    // Makes the dictionary only. The group is neither listed nor given a state until AddGroup is
    // called with it.
    PDFQUORVEL::IOptionalContentGroup* CreateGroup() override {
        auto* group = m_document.New<CPDFDictionary>();
        group->SetName("Type", "OCG");
        return &GetGroupInterface(*group);
    }

    void AddGroup(PDFQUORVEL::IOptionalContentGroup* group, bool on) override {
        CPDFDictionary* dictionary = GetGroupOfInterface(group);
        if (!dictionary) throw MV_PDF_LIB::IExceptionBadPtr();
        // The group is listed by reference, and a reference has meaning only within its own
        // document, so a group of another document is refused. ImportGroups is the way to bring
        // such groups over.
        if (&dictionary->GetDocument() != &m_document) throw MV_PDF_LIB::IExceptionInvalidUse();
        AddOCG(m_document, *dictionary, on);
    }

    // Called on the source, with the receiving document's interface as argument. The cast relies
    // on that interface being an OptionalContentInterface.
    void ImportGroups(PDFQUORVEL::IOptionalContent* target) override {
        if (!target) throw MV_PDF_LIB::IExceptionBadPtr();
        ImportOCGs(m_document, static_cast<OptionalContentInterface*>(target)->m_document);
    }

private:
    CPDFDocument& m_document;
};

}  // namespace

bool IsOptionalContentGroup(const CPDFObject* object) {
    const auto* dictionary = AsDictionary(object);
    return dictionary && dictionary->GetTypeName() == "OCG";
}

bool IsOptionalContentMembership(const CPDFObject* object) {
    const auto* dictionary = AsDictionary(object);
    return dictionary && dictionary->GetTypeName() == "OCMD";
}

// The setting is tested before the object's type, so with optional content switched off no
// configuration or expression is read at all.
bool IsOptionalContentVisible(const CPDFObject& object) {
    CPDFDocument& document = object.GetDocument();
    if (!document.GetSettings().useOptionalContent) return true;
    const CPDFDictionary* dictionary = AsDictionary(&object);
    if (!dictionary) return true;
    if (IsOptionalContentGroup(dictionary)) return IsGroupOn(*dictionary);
    if (IsOptionalContentMembership(dictionary)) return IsMembershipVisible(*dictionary);
    return true;
}

// Starts a fresh evaluator for each call, so no expression counts as in progress from an earlier
// one.
bool EvaluateVisibilityExpression(const CPDFArray& expression) {
    return ExpressionEvaluator().Evaluate(expression);
}

// Later steps override earlier ones: base state, then /ON, then /OFF. With a base state of OFF, a
// group listed in /ON is on, and one listed in both arrays is off. A missing base state, or any
// value but OFF, counts as on.
bool IsGroupOn(const CPDFDictionary& group) {
    const CPDFDictionary* configuration = GetDefaultConfiguration(group.GetDocument());
    if (!configuration) return true;
    bool on = configuration->GetNameOr("BaseState") != "OFF";
    if (Lists(configuration->GetArray("ON"), &group)) on = true;
    if (Lists(configuration->GetArray("OFF"), &group)) on = false;
    return on;
}

void SetGroupOn(CPDFDictionary& group, bool on) {
    // Creates the properties and the default configuration when they are missing, so even setting
    // a group on can add them to the document.
    CPDFDictionary* configuration = GetOCProperties(group.GetDocument(), true)->GetOrCreateDictionary("D");
    // The group leaves both arrays before it joins one. An entry left behind in /OFF would win
    // over the new one in /ON, because IsGroupOn reads /OFF last.
    RemoveFrom(configuration->GetArray("ON"), &group);
    RemoveFrom(configuration->GetArray("OFF"), &group);
    configuration->GetOrCreateArray(on ? "ON" : "OFF")->AddReference(&group);
}

// Null is possible only with create unset or without a catalog. New properties are attached to the
// catalog by reference, so later calls find the same dictionary.
CPDFDictionary* GetOCProperties(CPDFDocument& document, bool create) {
    CPDFDictionary* catalog = document.GetCatalog(create);
    if (!catalog) return nullptr;
    if (CPDFDictionary* properties = catalog->GetDictionary("OCProperties")) return properties;
    if (!create) return nullptr;
    auto* properties = document.New<CPDFDictionary>();
    catalog->SetReference("OCProperties", properties);
    return properties;
}

// Counts the entries of /OCGs, including any that are not groups, so a loop up to this count must
// expect null from GetOCG.
size_t GetOCGCount(CPDFDocument& document) {
    const CPDFDictionary* properties = GetOCProperties(document, false);
    const CPDFArray* groups = properties ? properties->GetArray("OCGs") : nullptr;
    return groups ? groups->GetCount() : 0;
}

CPDFDictionary* GetOCG(CPDFDocument& document, size_t index) {
    const CPDFDictionary* properties = GetOCProperties(document, false);
    const CPDFArray* groups = properties ? properties->GetArray("OCGs") : nullptr;
    CPDFObject* group = groups ? groups->Get(index) : nullptr;
    return IsOptionalContentGroup(group) ? As<CPDFDictionary>(group) : nullptr;
}

// Unlike the interface's CreateGroup, this also lists the group and sets its state, so the result
// is ready to bind content to.
CPDFDictionary* CreateOCG(CPDFDocument& document, std::wstring_view name, bool on) {
    auto* group = document.New<CPDFDictionary>();
    group->SetName("Type", "OCG");
    group->SetText("Name", name);
    AddOCG(document, *group, on);
    return group;
}

// Meant for a group that is not listed yet, since nothing here looks for an earlier entry in /OCGs
// or /Order. The state entry is different: SetGroupOn removes the old one first.
void AddOCG(CPDFDocument& document, CPDFDictionary& group, bool on) {
    CPDFDictionary* properties = GetOCProperties(document, true);
    properties->GetOrCreateArray("OCGs")->AddReference(&group);
    CPDFDictionary* configuration = properties->GetOrCreateDictionary("D");
    SetGroupOn(group, on);
    configuration->GetOrCreateArray("Order")->AddReference(&group);
}

// The lists are cleaned without creating any that are missing. With fromPages unset, content that
// is bound to the group keeps its binding.
void RemoveOCG(CPDFDocument& document, CPDFDictionary& group, bool fromPages) {
    if (CPDFDictionary* properties = GetOCProperties(document, false)) {
        RemoveFrom(properties->GetArray("OCGs"), &group);
        if (CPDFDictionary* configuration = properties->GetDictionary("D")) {
            for (const std::string_view key : {"ON", "OFF", "Order"})
                RemoveFrom(configuration->GetArray(key), &group);
        }
    }
    if (!fromPages) return;
    for (CPDFPage* page : document.GetPageList())
        RemoveGroupFromPage(*page, group);
}

void ImportOCGs(CPDFDocument& source, CPDFDocument& target) {
    // Importing into the same document would list groups again that are already there.
    if (&source == &target) return;
    CEndCopyFilter filter;
    CloneMap* copies = target.GetPageUpdateBatch().GetCopyMap();
    const size_t count = GetOCGCount(source);
    for (size_t index = 0; index < count; ++index) {
        CPDFDictionary* group = GetOCG(source, index);
        if (!group) continue;
        // Read from the source, whose configuration is not cloned with the group; AddOCG then
        // writes the state into the target's own configuration.
        const bool on = IsGroupOn(*group);
        auto* copy = As<CPDFDictionary>(CPDFObject::CloneToDocument(&filter, group, target, copies));
        if (copy) AddOCG(target, *copy, on);
    }
}

// Accepts an unresolved or null object. A group is added itself, a membership dictionary adds the
// groups under its /OCGs, and anything else adds nothing.
void AddOptionalContentGroups(CPDFObject* object, std::vector<CPDFDictionary*>& groups) {
    auto* dictionary = As<CPDFDictionary>(CPDFObject::Resolve(object));
    if (!dictionary) return;
    if (IsOptionalContentGroup(dictionary)) {
        AddUnique(dictionary, groups);
        return;
    }
    if (!IsOptionalContentMembership(dictionary)) return;
    CPDFObject* members = dictionary->Get("OCGs");
    if (IsOptionalContentGroup(members)) {
        AddUnique(As<CPDFDictionary>(members), groups);
    } else if (const auto* array = As<CPDFArray>(members)) {
        for (size_t index = 0; index < array->GetCount(); ++index) {
            CPDFObject* member = array->Get(index);
            if (IsOptionalContentGroup(member)) AddUnique(As<CPDFDictionary>(member), groups);
        }
    }
}

// Clears the caller's list first, so a page index without a page yields an empty list and not the
// previous page's groups.
void CollectPageGroups(CPDFDocument& document, size_t pageIndex, std::vector<CPDFDictionary*>& groups) {
    groups.clear();
    CPDFPage* page = document.GetPageAt(pageIndex);
    if (!page) return;
    if (const CPDFArray* annotations = page->GetArray("Annots")) {
        for (size_t index = 0; index < annotations->GetCount(); ++index) {
            if (const CPDFDictionary* annotation = annotations->GetDictionary(index))
                AddOptionalContentGroups(annotation->GetOC(), groups);
        }
    }
    // Held until the end of the function because the loop below reads the operator list through
    // it.
    const ContentLease content(*page);
    for (Content::IOperator& op : content->GetOperatorList()) {
        // Both marked-content operators carry the same operands, so one pointer serves for either
        // and stays null for all other operators.
        const Content::Op::Operands::Marked* marked = nullptr;
        if (const auto* begin = op.As<Content::Op::BDC>()) marked = begin;
        if (const auto* point = op.As<Content::Op::DP>()) marked = point;
        // Only properties given by name can be looked up in the page's resources, so an inline
        // dictionary is passed over.
        if (marked && marked->tag == "OC" && marked->properties.kind == Content::PropertiesKind::Name) {
            AddOptionalContentGroups(page->GetResource(ResourceCategory::Properties, marked->properties.name), groups);
        } else if (const auto* paint = op.As<Content::Op::Do>()) {
            if (auto* xobject = As<CPDFStream>(page->GetResource(ResourceCategory::XObject, paint->name)))
                AddOptionalContentGroups(xobject->GetDictionary().GetOC(), groups);
        }
    }
}

namespace {

// Indexed by the value of GroupStateChange, so the order here must match the enumerators.
constexpr std::string_view kChangeNames[] = {"ON", "OFF", "Toggle"};

/// The groups after each mention of the operator, each once.
std::vector<CPDFDictionary*> GroupsOfChange(const CPDFArray& state, GroupStateChange change) {
    std::vector<CPDFDictionary*> groups;
    const std::string_view name = kChangeNames[static_cast<size_t>(change)];
    for (size_t index = 0; index < state.GetCount(); ++index) {
        if (state.GetNameOr(index) != name) continue;
        // Takes the run of dictionaries after the operator and stops before the next entry of
        // another kind, which the outer loop then examines. For On, [ON a b OFF c ON a d] gives a,
        // b, d.
        while (index + 1 < state.GetCount()) {
            auto* group = state.GetDictionary(index + 1);
            if (!group) break;
            AddUnique(group, groups);
            ++index;
        }
    }
    return groups;
}

}  // namespace

// Writes the operator name again even when the last one is the same, so the group never falls
// under an operator that was meant for earlier entries. [ON a] becomes [ON a ON b].
void AddStateChange(CPDFDictionary& action, GroupStateChange change, CPDFDictionary& group) {
    CPDFArray* state = action.GetArray("State");
    if (!state) state = action.SetNewArray("State");
    state->AddName(kChangeNames[static_cast<size_t>(change)]);
    state->AddReference(&group);
}

void RemoveFromStateChanges(CPDFDictionary& action, const CPDFDictionary& group) {
    CPDFArray* state = action.GetArray("State");
    if (!state) return;
    // Runs backwards, so a removal shifts only entries that were already checked. The test comes
    // before the decrement, so the unsigned index ends after 0 without wrapping into another pass.
    for (size_t index = state->GetCount(); index-- > 0;) {
        if (state->Get(index) == &group) state->RemoveAt(index);
    }
}

// Replays the list in order for this one group. [ON g Toggle g] first gives On, then Off, while
// [Toggle g] alone stays null because the state before it is unknown.
std::optional<GroupStateChange> GetStateChange(const CPDFDictionary& action, const CPDFDictionary& group) {
    const CPDFArray* state = action.GetArray("State");
    if (!state) return std::nullopt;
    std::optional<GroupStateChange> result;
    std::string_view change;
    for (size_t index = 0; index < state->GetCount(); ++index) {
        CPDFObject* element = state->Get(index);
        if (!element) continue;
        if (const auto* name = As<CPDFName>(element)) {
            change = name->GetValue();
            continue;
        }
        if (element != &group) continue;
        // The group stands before any operator name, so no change applies to it and the search
        // ends.
        if (change.empty()) return std::nullopt;
        if (change == "ON") result = GroupStateChange::On;
        if (change == "OFF") result = GroupStateChange::Off;
        if (change == "Toggle" && result)
            result = *result == GroupStateChange::On ? GroupStateChange::Off : GroupStateChange::On;
    }
    return result;
}

// A missing /State is not a failure: there is nothing to change and the result is true.
bool ApplyStateChanges(const CPDFDictionary& action) {
    // Tested before any change, because SetGroupOn would create a configuration where there is
    // none.
    CPDFDictionary* configuration = GetDefaultConfiguration(action.GetDocument());
    if (!configuration) return false;
    const CPDFArray* state = action.GetArray("State");
    if (!state) return true;
    // All three lists are gathered before the first state is set. Each group is listed once, so
    // repeated mentions under Toggle flip it a single time.
    const std::vector<CPDFDictionary*> on = GroupsOfChange(*state, GroupStateChange::On);
    const std::vector<CPDFDictionary*> off = GroupsOfChange(*state, GroupStateChange::Off);
    const std::vector<CPDFDictionary*> toggled = GroupsOfChange(*state, GroupStateChange::Toggle);
    // Set through the group's own state, so that a group listed in both arrays, or left to the base state, ends as
    // asked.
    for (CPDFDictionary* group : on)
        SetGroupOn(*group, true);
    for (CPDFDictionary* group : off)
        SetGroupOn(*group, false);
    // Reads the state after the On and Off passes, so a group listed under both ON and Toggle ends
    // off.
    for (CPDFDictionary* group : toggled)
        SetGroupOn(*group, !IsGroupOn(*group));
    return true;
}

PDFQUORVEL::IOptionalContentGroup& GetGroupInterface(CPDFDictionary& group) {
    return group.GetView<GroupInterface>();
}

// The cast is unchecked, so the interface must be one that GetGroupInterface gave out.
CPDFDictionary* GetGroupOfInterface(PDFQUORVEL::IOptionalContentGroup* group) {
    return group ? &static_cast<GroupInterface*>(group)->GetGroup() : nullptr;
}

PDFQUORVEL::IOptionalContent& GetOptionalContentInterface(CPDFDocument& document) {
    return document.GetState<OptionalContentInterface>();
}

}  // namespace PDF
