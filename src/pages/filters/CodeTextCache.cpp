/*
 * Handles a cache miss: the encoding is asked for the code's text, which is appended to the
 * caller's string and, when it fits an entry, kept for the next use.
 */
#include "pages/filters/CodeTextCache.h"

#include <algorithm>

#include "fonts/encodings/FontEncoding.h"

namespace PDF::DOM::Tools {

bool CodeTextCache::Learn(IPDFFontEncoding& encoding, CharCode code, std::wstring& text) {
    if (&encoding != m_encoding) {
        m_encoding = &encoding;
        // Clearing the known bits is enough: an old entry is not read until its code is learned
        // again.
        m_known.reset();
    }
    const std::u16string found = encoding.CodeToText(code);
    text.append(found.begin(), found.end());
    const bool showsCharacter = std::ranges::any_of(found, [](char16_t unit) { return unit != kNoUnicode; });
    if (code >= kByteCodeCount || found.size() > kUnitsHeld) return showsCharacter;
    Entry& entry = m_entries[code];
    std::ranges::copy(found, entry.units.begin());
    entry.length = static_cast<uint8_t>(found.size());
    entry.showsCharacter = showsCharacter;
    m_known[code] = true;
    return showsCharacter;
}

}  // namespace PDF::DOM::Tools
