#include "api/NamedDests.h"

#include <mvpdf/engine/NamedObjects.h>

#include <algorithm>
#include <set>

#include "api/Bookmarks.h"
#include "api/Boundary.h"
#include "document/Document.h"
#include "document/NameTree.h"
#include "dom/actions/Destination.h"

namespace MV_PDF_LIB {

void CNamedDests::Rebuild() {
    if (!m_stale) return;
    CallEngine([&] {
        std::set<std::wstring> names;
        PDF::GetNameTreeKeys(m_document.GetNameTree(PDF::kDestsTree, false), names);
        m_names.assign(names.begin(), names.end());
    });
    m_stale = false;
}

uint32_t CNamedDests::GetCount() {
    Rebuild();
    return static_cast<uint32_t>(m_names.size());
}

const wchar_t* CNamedDests::GetName(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    return m_names[index].c_str();
}

PDF_Destination CNamedDests::GetDest(const wchar_t* name) {
    PDF::DOM::Actions::Destination destination;
    const bool found =
        CallEngine([&] { return m_document.GetNamedDestinations()->GetDestination(name, &destination); });
    if (!found) throw IExceptionInvalidUse();
    return CallEngine([&] { return DestinationFromEngine(destination, m_document); });
}

void CNamedDests::SetDest(const wchar_t* name, PDF_Destination destination) {
    const PDF::DOM::Actions::Destination engine = DestinationToEngine(destination, m_document);
    CallEngine([&] { m_document.GetNamedDestinations()->SetDestination(name, &engine); });
    if (m_stale) return;
    const std::wstring key = name ? name : L"";
    const auto place = std::ranges::lower_bound(m_names, key);
    if (place == m_names.end() || *place != key) m_names.insert(place, key);
}

void CNamedDests::RemoveDest(const wchar_t* name) {
    CallEngine([&] { m_document.GetNamedDestinations()->SetDestination(name, nullptr); });
    if (m_stale) return;
    const std::wstring key = name ? name : L"";
    const auto place = std::ranges::lower_bound(m_names, key);
    if (place != m_names.end() && *place == key) m_names.erase(place);
}

}  // namespace MV_PDF_LIB
