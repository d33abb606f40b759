#pragma once

#include <functional>
#include <unordered_set>

#include "objects/Object.h"

namespace PDF {

/// A walk that shows each object once, and keeps out of removed pages and of what a running save leaves out.
class EnumerationFilter : public IPDFObjectFilter {
public:
    /// Takes an object that was found, and answers whether to go on.
    using Callback = std::function<bool(CPDFObject&)>;

    explicit EnumerationFilter(Callback callback) : m_callback(std::move(callback)) {}

    /// Walks from `root`, which may be null. What an earlier walk has seen is not found again.
    void Walk(CPDFObject* root);
    bool Filter(CPDFObject& object) final;

protected:
    ~EnumerationFilter() = default;

    /// Whether to descend into `object`, whose class is `code`.
    virtual bool Visit(CPDFObject& object, ClassCode code) = 0;
    void Report(CPDFObject& object) { m_stopped = !m_callback(object); }

private:
    Callback m_callback;
    ObjectSet m_visited;
    bool m_stopped = false;
};

/// Finds fonts, but not the descendants of Type 0 fonts.
class CPDFEnumFontsFilter final : public EnumerationFilter {
public:
    using EnumerationFilter::EnumerationFilter;

private:
    bool Visit(CPDFObject& object, ClassCode code) override;
};

/// Finds images, those that serve as masks included.
class CPDFEnumImagesFilter final : public EnumerationFilter {
public:
    using EnumerationFilter::EnumerationFilter;

    /// The images that are the /Mask or /SMask of one that was found.
    const std::unordered_set<CPDFObject*>& GetMasks() const { return m_masks; }

private:
    bool Visit(CPDFObject& object, ClassCode code) override;

    std::unordered_set<CPDFObject*> m_masks;
};

}  // namespace PDF
