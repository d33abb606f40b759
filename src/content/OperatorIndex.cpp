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

void OperatorIndex::OnInsert(const IOperator& op) {
    m_members.insert(&op);
    if (const std::string_view* name = GetResourceName(op)) ++m_nameUses[{op.GetType(), *name}];
    if (kFontChanges.Contains(op.GetType()) || kTextShowingOperators.Contains(op.GetType())) m_fontUsesKnown = false;
}

void OperatorIndex::OnRemove(const IOperator& op) {
    m_members.erase(&op);
    if (const std::string_view* name = GetResourceName(op)) --m_nameUses[{op.GetType(), *name}];
    if (!m_fontUsesKnown) return;

    if (const auto text = m_fontOfText.find(&op); text != m_fontOfText.end()) {
        --text->second->textCount;
        m_fontOfText.erase(text);
    } else if (kFontChanges.Contains(op.GetType())) {
        const auto* selector = op.As<Op::Tf>();
        m_fontUsesKnown = selector && m_fonts[selector->name].textCount == 0;
    }
}

size_t OperatorIndex::CountNameUses(OpType type, std::string_view name) const {
    const auto uses = m_nameUses.find({type, name});
    return uses != m_nameUses.end() ? uses->second : 0;
}

const OperatorIndex::FontUse* OperatorIndex::FindFont(const IOperator& text) {
    if (!m_fontUsesKnown) FindFontUses();
    const auto use = m_fontOfText.find(&text);
    return use != m_fontOfText.end() ? use->second : nullptr;
}

void OperatorIndex::FindFontUses() {
    m_fontOfText.clear();
    m_fonts.clear();
    StateStack<FontUse*> font;
    for (IOperator& op : m_operators) {
        font.Follow(op);
        if (const auto* selector = op.As<Op::Tf>()) {
            FontUse& use = m_fonts[selector->name];
            use.name = selector->name;
            use.selectors.push_back(&op);
            *font = &use;
        } else if (*font && kTextShowingOperators.Contains(op.GetType())) {
            ++(*font)->textCount;
            m_fontOfText.emplace(&op, *font);
        }
    }
    m_fontUsesKnown = true;
}

}  // namespace PDF::Content
