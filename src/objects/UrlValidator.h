#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PDF::DOM::Tools {

class IURLValidator {
public:
    /// `text` from its first link on, with backslashes turned into slashes. A link starts with one of
    /// the prefixes, or is an e-mail address and gets "mailto:" in front.
    virtual std::optional<std::wstring> FindURL(std::wstring_view text) const = 0;
    /// With a NUL separator the list ends at its first empty piece.
    virtual void SetPrefixes(std::wstring_view list, wchar_t separator) = 0;
    /// The joined prefixes and a NUL that the length counts; two when the separator is NUL.
    virtual std::wstring GetPrefixes(wchar_t separator) const = 0;

protected:
    ~IURLValidator() = default;
};

class CURLValidator final : public IURLValidator {
public:
    std::optional<std::wstring> FindURL(std::wstring_view text) const override;
    void SetPrefixes(std::wstring_view list, wchar_t separator) override;
    std::wstring GetPrefixes(wchar_t separator) const override;

private:
    bool StartsWithPrefix(std::wstring_view text) const;

    std::vector<std::wstring> m_prefixes;
};

}  // namespace PDF::DOM::Tools
