#pragma once

#include "fonts/programs/IGlyphs.h"

#include <string>
#include <vector>

namespace PDF {

/// 16-bit values by index; 0 past the end.
class CCodeTable final : public ITable {
public:
    uint16_t Lookup(uint16_t code) const override { return code < m_values.size() ? m_values[code] : 0; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_values.size()); }

    /// Discards the values.
    void SetCount(size_t count) { m_values.assign(count, 0); }
    /// Ignores an index past the end.
    void Set(size_t index, uint16_t value) {
        if (index < m_values.size()) m_values[index] = value;
    }

private:
    std::vector<uint16_t> m_values;
};

/// Names by index; empty past the end.
class CNameTable final : public ITable {
public:
    std::string_view GetName(uint16_t index) const override {
        return index < m_names.size() ? std::string_view(m_names[index]) : std::string_view();
    }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_names.size()); }

    /// Discards the names.
    void SetCount(size_t count) { m_names.assign(count, {}); }
    /// Ignores an index past the end.
    void SetName(size_t index, std::string_view name) {
        if (index < m_names.size()) m_names[index] = name;
    }

private:
    std::vector<std::string> m_names;
};

}  // namespace PDF
