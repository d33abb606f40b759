#include "api/LayerGroups.h"

#include <mvpdf/engine/OptionalContent.h>

#include "api/Boundary.h"
#include "document/OptionalContent.h"
#include "platform/Com.h"

namespace MV_PDF_LIB {

const wchar_t* CLayerGroup::GetName() {
    m_name = CallEngine([&] {
        Win::Bstr name;
        *name.Put() = m_group.GetName();
        return std::wstring(name.View());
    });
    return m_name.c_str();
}

void CLayerGroup::SetName(const wchar_t* name) {
    CallEngine([&] { m_group.SetName(name); });
}

bool CLayerGroup::IsDesign() {
    return CallEngine([&] { return m_group.IsDesignIntent(); });
}

void CLayerGroup::SetDesign(bool design) {
    CallEngine([&] { m_group.SetDesignIntent(design); });
}

bool CLayerGroup::IsVisible() {
    return CallEngine([&] { return m_group.IsOn(); });
}

void CLayerGroup::SetVisible(bool visible) {
    CallEngine([&] { m_group.SetOn(visible); });
}

uint32_t CLayerGroups::GetCount() {
    return CallEngine([&] { return static_cast<uint32_t>(PDF::GetOCGCount(m_document)); });
}

uint32_t CLayerGroups::AddLayerGroup(const wchar_t* name, bool visible) {
    CallEngine([&] { PDF::CreateOCG(m_document, name ? name : L"", visible); });
    return GetCount() - 1;
}

ILayerGroup* CLayerGroups::GetLayerGroup(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    PDF::CPDFDictionary* group = CallEngine([&] { return PDF::GetOCG(m_document, index); });
    return group ? GetLayerGroupOf(&PDF::GetGroupInterface(*group)) : nullptr;
}

ILayerGroup* CLayerGroups::GetLayerGroupOf(PDFQUORVEL::IOptionalContentGroup* group) {
    if (!group) throw IExceptionBadHandle();
    std::unique_ptr<CLayerGroup>& wrapper = m_wrappers[group];
    if (!wrapper) wrapper = std::make_unique<CLayerGroup>(*group);
    return wrapper.get();
}

uint32_t CLayerGroups::IndexOf(ILayerGroup* group) {
    const auto found = std::ranges::find_if(m_wrappers, [&](const auto& entry) { return entry.second.get() == group; });
    if (!group || found == m_wrappers.end()) throw IExceptionBadPtr();
    const int32_t index = CallEngine([&] { return found->first->GetIndex(); });
    if (index < 0) throw IExceptionBadPtr();
    return static_cast<uint32_t>(index);
}

void CLayerGroups::RemoveLayerGroup(uint32_t index, bool fromPages) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    CallEngine([&] {
        PDF::CPDFDictionary* group = PDF::GetOCG(m_document, index);
        if (!group) return;
        m_wrappers.erase(&PDF::GetGroupInterface(*group));
        PDF::RemoveOCG(m_document, *group, fromPages);
    });
}

}  // namespace MV_PDF_LIB
