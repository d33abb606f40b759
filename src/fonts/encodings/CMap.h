#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/encodings/CMapLexer.h"
#include "fonts/encodings/CharCode.h"
#include "fonts/encodings/CodeRangeMap.h"

namespace PDF::DOM::Tools {

/// What CID CMaps and ToUnicode maps share: the code space, the parent chain and the reading of source text.
/// A map never changes once it is made, so threads may share it. No text is too malformed to give a map.
class CMapBase {
public:
    /// Takes the next code off the front of `codes`; false at the end.
    bool NextCode(std::string_view& codes, CharCode& code) const;
    size_t GetCodeLength(CharCode code) const;

protected:
    struct Entry {
        const CMapBase* owner;
        CodeRangeMap::Match match;
    };

    CMapBase() = default;
    ~CMapBase() = default;

    /// Returns the name given to `usecmap`, if any.
    std::string_view Parse(std::string_view text);
    void SetParent(std::shared_ptr<const CMapBase> parent) { m_parent = std::move(parent); }
    void Add(WrittenCode low, uint32_t high, uint32_t value);
    /// In this map, else in its ancestors.
    std::optional<Entry> Find(WrittenCode code) const;

private:
    /// Reads the block that `keyword` opens, if it is one of this kind of map.
    virtual void HandleToken(std::string_view keyword, CMapLexer& lexer) = 0;

    void ReadCodeSpace(CMapLexer& lexer);
    const CMapBase& GetCodeSpaceOwner() const;
    bool IsInCodeSpace(CharCode code, size_t length) const;
    size_t GetLengthOfPartialMatch(CharCode code) const;

    CodeRangeMap m_entries;
    std::shared_ptr<const CMapBase> m_parent;
    std::vector<WrittenRange> m_codeSpace;
    size_t m_shortest = 2;
    size_t m_longest = 2;
};

/// Gives the parent of a map, or null. `name` is the operand of `usecmap`, and empty when the text has none.
template <class Map>
using ParentFinder = std::function<std::shared_ptr<const Map>(std::string_view name)>;

/// Maps character codes to CIDs.
class CMap final : public CMapBase {
public:
    explicit CMap(std::string_view text, const ParentFinder<CMap>& findParent = {});

    std::optional<uint16_t> Lookup(CharCode code) const;

private:
    void HandleToken(std::string_view keyword, CMapLexer& lexer) override;
};

/// Maps character codes, or the CIDs of a collection, to text.
class ToUnicode final : public CMapBase {
public:
    explicit ToUnicode(std::string_view text, const ParentFinder<ToUnicode>& findParent = {});

    /// Whether it has no parent, and no mapping other than <0000> <FFFF> <0000>.
    bool IsIdentity() const { return m_identity; }

    /// The text of a code that has `length` bytes in its font; empty for none. Writers pad codes carelessly, so
    /// an entry for the same number at another length will do.
    std::u16string Lookup(CharCode code, size_t length) const;

private:
    void HandleToken(std::string_view keyword, CMapLexer& lexer) override;
    void ReadCharacters(CMapLexer& lexer);
    void ReadRanges(CMapLexer& lexer);
    void ReadDestinationArray(const WrittenRange& range, CMapLexer& lexer);
    void AddText(WrittenCode low, uint32_t high, std::string_view bytes);

    /// For each destination, its length and then its units. Entries hold the position of the length.
    std::u16string m_texts;
    bool m_identity = true;
};

}  // namespace PDF::DOM::Tools
