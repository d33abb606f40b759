#pragma once

#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/OperatorList.h"

namespace PDF::Content {

/// What removing operators needs to know about a list, so that no removal has to walk it.
class OperatorIndex {
public:
    /// The text that is shown with one font, and the Tf operators that select it.
    struct FontUse {
        std::string_view name;
        size_t textCount = 0;
        std::unordered_set<IOperator*> selectors;
    };

    explicit OperatorIndex(const OperatorList& operators);

    void OnInsert(const IOperator& op);
    void OnRemove(const IOperator& op);

    bool Contains(const IOperator* op) const { return m_members.contains(op); }
    size_t CountNameUses(OpType type, std::string_view name) const;
    /// The font of a text-showing operator; null when no Tf is in force there.
    const FontUse* FindFont(const IOperator& text);

private:
    /// One Tf, the text that it governs, and what was in force where it stands. A Tf before a q governs
    /// the text after the matching Q too.
    struct Selection {
        std::string_view name;
        Selection* before = nullptr;
        std::unordered_set<const IOperator*> texts;
        /// The selections whose `before` this is.
        std::unordered_set<Selection*> after;
    };

    void FindFontUses();
    void RemoveText(const IOperator& text);
    /// Hands what the Tf governed to what was in force before it.
    void RemoveSelection(const IOperator& selector);

    const OperatorList& m_operators;
    std::unordered_set<const IOperator*> m_members;
    std::map<std::pair<OpType, std::string_view>, size_t> m_nameUses;

    // Found by one walk, kept up to date as text and Tf operators go, and found again after any other
    // change that may give some text another font.
    bool m_fontUsesKnown = false;
    std::map<std::string_view, FontUse> m_fonts;
    std::unordered_map<const IOperator*, Selection> m_selections;
    std::unordered_map<const IOperator*, Selection*> m_selectionOfText;
};

/// The name of the XObject of a Do or of the font of a Tf; null for other operators.
const std::string_view* GetResourceName(const IOperator& op);

}  // namespace PDF::Content
