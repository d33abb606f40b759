/*
 * Answers which operators are in a list, how often a resource name is used by one operator type,
 * and which Tf governs a piece of text. Members and name counts follow each insertion and removal
 * at once. Font use is worked out lazily by one walk on the first FindFont, then patched as text
 * or Tf operators are removed, or dropped when a change could move text to another font.
 */
#include "content/OperatorIndex.h"

#include "content/Operators.h"
#include "content/StateStack.h"

namespace PDF::Content {
namespace {

constexpr OpTypeSet kFontChanges = {OpType::q, OpType::Q, OpType::Tf};

}  // namespace

const std::string_view* GetResourceName(const IOperator& op) {
    if (const auto* paint = op.As<Op::Do>()) return &paint->name;
    if (const auto* font = op.As<Op::Tf>()) return &font->name;
    return nullptr;
}

OperatorIndex::OperatorIndex(const OperatorList& operators) : m_operators(operators) {
    m_members.reserve(operators.size());
    for (const IOperator& op : operators)
        OnInsert(op);
}

// An insertion never patches the font data: new text or a new Tf, q or Q only marks it unknown,
// and the next FindFont walks the list again.
void OperatorIndex::OnInsert(const IOperator& op) {
    m_members.insert(&op);
    if (const std::string_view* name = GetResourceName(op)) ++m_nameUses[{op.GetType(), *name}];
    if (kFontChanges.Contains(op.GetType()) || kTextShowingOperators.Contains(op.GetType())) m_fontUsesKnown = false;
}

// Reads the type and name of `op`, so the operator must still be alive here. Removing a q or Q can
// change the Tf in force for any later text, hence the full walk.
void OperatorIndex::OnRemove(const IOperator& op) {
    m_members.erase(&op);
    if (const std::string_view* name = GetResourceName(op)) --m_nameUses[{op.GetType(), *name}];
    if (!m_fontUsesKnown) return;
    if (kTextShowingOperators.Contains(op.GetType()))
        RemoveText(op);
    else if (op.GetType() == OpType::Tf)
        RemoveSelection(op);
    else if (kFontChanges.Contains(op.GetType()))
        m_fontUsesKnown = false;
}

void OperatorIndex::RemoveText(const IOperator& text) {
    const auto found = m_selectionOfText.find(&text);
    // Text with no Tf in force was never entered, so there is nothing to take back.
    if (found == m_selectionOfText.end()) return;
    Selection& selection = *found->second;
    selection.texts.erase(&text);
    --m_fonts[selection.name].textCount;
    m_selectionOfText.erase(found);
}

// For Tf A, text 1, Tf B, texts 2 and 3, removing B takes its count from 2 to 0 and raises that of
// A from 1 to 3. If both select the same name, the count drops to 1 and returns to 3.
void OperatorIndex::RemoveSelection(const IOperator& selector) {
    const auto found = m_selections.find(&selector);
    if (found == m_selections.end()) return;
    Selection& removed = found->second;
    Selection* const before = removed.before;
    m_fonts[removed.name].textCount -= removed.texts.size();
    // The cast only makes a key of the set's type; the operator is not changed.
    m_fonts[removed.name].selectors.erase(const_cast<IOperator*>(&selector));
    for (const IOperator* text : removed.texts) {
        if (before) {
            before->texts.insert(text);
            m_selectionOfText[text] = before;
        } else {
            // Without an earlier Tf the text has no font any more, and FindFont gives null for it.
            m_selectionOfText.erase(text);
        }
    }
    if (before) m_fonts[before->name].textCount += removed.texts.size();
    // Selections that fell back on the removed one now fall back on its predecessor, so no
    // `before` points at the entry erased below.
    for (Selection* later : removed.after) {
        later->before = before;
        if (before) before->after.insert(later);
    }
    if (before) before->after.erase(&removed);
    m_selections.erase(found);
}

size_t OperatorIndex::CountNameUses(OpType type, std::string_view name) const {
    const auto uses = m_nameUses.find({type, name});
    // A count that has fallen to zero stays in the map, so a missing entry and a zero mean the
    // same.
    return uses != m_nameUses.end() ? uses->second : 0;
}

const OperatorIndex::FontUse* OperatorIndex::FindFont(const IOperator& text) {
    if (!m_fontUsesKnown) FindFontUses();
    const auto found = m_selectionOfText.find(&text);
    // The pointer lasts until the next walk, which clears m_fonts.
    return found != m_selectionOfText.end() ? &m_fonts[found->second->name] : nullptr;
}

void OperatorIndex::FindFontUses() {
    m_selectionOfText.clear();
    m_selections.clear();
    m_fonts.clear();
    StateStack<Selection*> font;
    for (IOperator& op : m_operators) {
        // The stack follows the operator first, so that `before` below is what is in force at this
        // very place.
        font.Follow(op);
        if (const auto* selector = op.As<Op::Tf>()) {
            // References to elements of an unordered_map survive rehashing, so selections can
            // point at each other while the map grows.
            Selection& selection = m_selections[&op];
            selection.name = selector->name;
            selection.before = *font;
            if (*font) (*font)->after.insert(&selection);
            FontUse& use = m_fonts[selector->name];
            use.name = selector->name;
            use.selectors.insert(&op);
            *font = &selection;
        } else if (*font && kTextShowingOperators.Contains(op.GetType())) {
            (*font)->texts.insert(&op);
            m_selectionOfText.emplace(&op, *font);
            ++m_fonts[(*font)->name].textCount;
        }
    }
    m_fontUsesKnown = true;
}

}  // namespace PDF::Content
