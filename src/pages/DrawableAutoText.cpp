/*
 * Finds marked content with a given tag whose properties hold a template, and puts the expanded
 * template in place of the text shown there. Run works through a list of drawables, to which
 * Update adds the forms that it meets, so nested forms are reached without recursion. Without a
 * replacement map nothing is rewritten, and the result only tells whether such content exists.
 */
#include "base/Strings.h"
#include "content/FontTracker.h"
#include "content/OperatorText.h"
#include "content/syntax/InlineDictionary.h"
#include "objects/Objects.h"
#include "objects/TextString.h"
#include "pages/StreamDrawable.h"

namespace PDF {
namespace {

using namespace Content;

/// Updates the automatic text, such as page numbers, of a drawable and of the forms that it draws.
class CUpdateAutoTextFilter {
public:
    CUpdateAutoTextFilter(std::string_view tag, std::string_view key, const AutoTextMap* replacements)
        : m_tag(tag), m_key(key), m_replacements(replacements) {}

    bool Run(IPDFDrawable& root);

private:
    void Update(IPDFDrawable& drawable);
    void Enqueue(IPDFDrawable* drawable);
    std::optional<std::wstring> FindTemplate(const IOperator& op, IPDFDrawable& drawable) const;
    std::wstring Expand(std::wstring text) const;

    // The tag and the key are views of the caller's text, so the filter must not outlive the call
    // that made it.
    std::string_view m_tag;
    std::string_view m_key;
    const AutoTextMap* m_replacements;
    std::vector<IPDFDrawable*> m_pending;
    std::unordered_set<IPDFDrawable*> m_seen;
    bool m_changed = false;
};

bool CUpdateAutoTextFilter::Run(IPDFDrawable& root) {
    Enqueue(&root);
    while (!m_pending.empty()) {
        IPDFDrawable& drawable = *m_pending.back();
        m_pending.pop_back();
        Update(drawable);
    }
    return m_changed;
}

void CUpdateAutoTextFilter::Enqueue(IPDFDrawable* drawable) {
    // A form drawn twice, or one that contains itself, is queued once; otherwise Run might not
    // end.
    if (drawable && m_seen.insert(drawable).second) m_pending.push_back(drawable);
}

void CUpdateAutoTextFilter::Update(IPDFDrawable& drawable) {
    OpContentStream& stream = drawable.GetLoadedContent().GetContentStream();
    FontTracker fonts(drawable.GetResources(false));
    size_t depth = 0;
    std::wstring text;
    for (IOperator& op : stream.GetOperators()) {
        // Operators outside the marked content are followed too, because the font may have been
        // set before it begins.
        fonts.Follow(op);
        const OpType type = op.GetType();
        if (const auto* paint = op.As<Op::Do>()) {
            Enqueue(StreamDrawable::OfForm(drawable.GetResource(ResourceCategory::XObject, paint->name)));
        } else if (depth > 0) {
            // Nested marks are counted so that the right EMC ends the replacement: BDC, BMC, EMC,
            // EMC take the depth through 1, 2, 1, 0.
            if (type == OpType::BDC || type == OpType::BMC) ++depth;
            if (type == OpType::EMC) --depth;
            if (m_replacements && ReplaceOperatorText(fonts.GetFont(), op, text, stream)) m_changed = true;
        } else if (const std::optional<std::wstring> found = FindTemplate(op, drawable)) {
            depth = 1;
            if (m_replacements)
                text = Expand(*found);
            else
                m_changed = true;
        }
    }
}

std::optional<std::wstring> CUpdateAutoTextFilter::FindTemplate(const IOperator& op, IPDFDrawable& drawable) const {
    const auto* marked = op.As<Op::BDC>();
    if (!marked || marked->tag != m_tag) return std::nullopt;
    const Properties& properties = marked->properties;
    if (properties.kind == PropertiesKind::Name) {
        const auto* named = As<CPDFDictionary>(drawable.GetResource(ResourceCategory::Properties, properties.name));
        if (named && named->GetString(m_key)) return named->GetText(m_key);
    }
    const Dictionary entries = ParseInlineDictionary(properties.dictionary);
    if (const auto* text = ValueAs<String>(entries.Get(m_key))) return DecodeTextString(text->GetValue());
    return std::nullopt;
}

std::wstring CUpdateAutoTextFilter::Expand(std::wstring text) const {
    // Replacements run in the map's key order, each on the result of the last: with a to b and b
    // to c, the text a ends as c.
    for (const auto& [placeholder, replacement] : *m_replacements)
        ReplaceAll(text, placeholder, replacement);
    // An expansion that comes out empty becomes one space, so the replacement text is not empty.
    return text.empty() ? L" " : text;
}

}  // namespace

bool IPDFDrawable::UpdateAutoTextEx(std::string_view tag, std::string_view key, const AutoTextMap* replacements) {
    return CUpdateAutoTextFilter(tag, key, replacements).Run(*this);
}

}  // namespace PDF
