#include "pages/filters/CodeTextCache.h"

#include <algorithm>

#include "fonts/encodings/FontEncoding.h"

namespace PDF::DOM::Tools {

void CodeTextCache::Append(IPDFFontEncoding& encoding, CharCode code, std::wstring& text) {
    if (&encoding != m_encoding) {
        m_encoding = &encoding;
        m_known.reset();
    }
    if (code < kByteCodeCount && m_known[code]) {
        const Entry& entry = m_entries[code];
        text.append(entry.units.data(), entry.length);
        return;
    }
    const std::u16string found = encoding.CodeToText(code);
    text.append(found.begin(), found.end());
    if (code >= kByteCodeCount || found.size() > kUnitsHeld) return;
    Entry& entry = m_entries[code];
    std::ranges::copy(found, entry.units.begin());
    entry.length = static_cast<uint8_t>(found.size());
    m_known[code] = true;
}

}  // namespace PDF::DOM::Tools
