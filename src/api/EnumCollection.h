#pragma once

#include <map>
#include <memory>
#include <set>

#include "api/Boundary.h"

namespace PDF {
class CPDFDocument;
}

namespace MV_PDF_LIB {

/// The objects of one kind that an engine document holds, found by a walk over the document, with one wrapper
/// for each, made when first asked for. The objects come in the order of the set.
template <class Engine, class Wrapper>
class EnumCollection {
public:
    using Enumerate = void (*)(PDF::CPDFDocument& document, std::set<Engine*>& found);

    explicit EnumCollection(Enumerate enumerate) : m_enumerate(enumerate) {}

    /// Drops every wrapper: the content of the document has been replaced. The objects are looked for again
    /// before the collection is next handed out.
    void Bind(PDF::CPDFDocument& owner) {
        m_wrappers.clear();
        m_objects.clear();
        m_owner = &owner;
        m_stale = true;
    }
    void Unbind() {
        m_wrappers.clear();
        m_objects.clear();
        m_owner = nullptr;
        m_stale = false;
    }
    /// Looks for the objects if the content has changed since the last time.
    void Update() {
        if (m_stale) Refresh();
    }
    void Refresh() {
        m_wrappers.clear();
        m_stale = false;
        if (m_owner) CallEngine([&] { m_enumerate(*m_owner, m_objects); });
    }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_objects.size()); }
    Wrapper* Get(uint32_t index) {
        if (index >= m_objects.size()) throw IExceptionOutOfRange();
        Engine* object = *std::next(m_objects.begin(), index);
        std::unique_ptr<Wrapper>& wrapper = m_wrappers[object];
        if (!wrapper) wrapper = std::make_unique<Wrapper>(*object);
        return wrapper.get();
    }
    PDF::CPDFDocument* GetOwner() const { return m_owner; }

private:
    Enumerate m_enumerate;
    PDF::CPDFDocument* m_owner = nullptr;
    std::set<Engine*> m_objects;
    std::map<Engine*, std::unique_ptr<Wrapper>> m_wrappers;
    bool m_stale = false;
};

}  // namespace MV_PDF_LIB
