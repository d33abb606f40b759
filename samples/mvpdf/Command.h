#pragma once

#include <windows.h>

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Verb.h"

namespace mvpdf {

/// Why the host will not or cannot do what it was asked, in words: the program exits with 1.
class Refusal {
public:
    explicit Refusal(std::wstring why) : m_why(std::move(why)) {}
    const std::wstring& Why() const { return m_why; }

private:
    std::wstring m_why;
};

/// Arguments that do not fit the verb: the program exits with 2.
class UsageError : public Refusal {
public:
    using Refusal::Refusal;
};

/// What a library exception means, in words, as "the password does not open the document". `lastError` is the
/// thread's last error when the exception was caught: a file that cannot be written says why there.
std::wstring Describe(const MV_PDF_LIB::IExceptionPDF& exception, unsigned long lastError);

/// Runs `work`, and turns a library exception into a refusal that names `subject`, as "in.pdf: the password does
/// not open the document".
template <class Work>
decltype(auto) Attempt(std::wstring_view subject, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        const unsigned long lastError = GetLastError();
        throw Refusal(std::wstring(subject) + L": " + Describe(exception, lastError));
    }
}

/// The arguments of one verb, checked against what the verb takes.
class Command {
public:
    /// Throws UsageError when the arguments do not fit the verb.
    Command(const Verb& verb, std::span<const std::wstring> arguments);

    const Verb& GetVerb() const { return m_verb; }
    size_t ArgumentCount() const { return m_arguments.size(); }
    /// Argument `index` as it was written.
    const std::wstring& Argument(size_t index) const { return m_arguments.at(index); }
    /// Argument `index` as a full Windows path. Unix paths ("/tmp/a.pdf"), Windows paths and relative ones are all
    /// accepted.
    std::wstring Path(size_t index) const;

    bool HasOption(std::wstring_view name) const;
    std::optional<std::wstring> OptionValue(std::wstring_view name) const;
    /// The option as a whole number from `lowest` to `highest`, `fallback` when it was not given.
    int Number(std::wstring_view name, int fallback, int lowest, int highest) const;
    /// The option's value, which must be one of `choices`; `fallback` when it was not given.
    std::wstring Choice(std::wstring_view name, std::wstring_view fallback,
                        std::initializer_list<std::wstring_view> choices) const;

    /// The password of --password as the library asks for it; null when none was given.
    MV_PDF_LIB::IPassword* Password();

private:
    class GivenPassword final : public MV_PDF_LIB::IPassword {
    public:
        std::wstring text;
        const wchar_t* GetPassword(wchar_t* buffer) override;
    };

    void TakeOption(std::wstring_view written, std::span<const std::wstring> rest, size_t& index);

    const Verb& m_verb;
    std::vector<std::wstring> m_arguments;
    std::vector<std::pair<std::wstring, std::wstring>> m_options;
    std::optional<GivenPassword> m_password;
};

/// `path` as a full Windows path; see Command::Path.
std::wstring FullPath(std::wstring_view path);

}  // namespace mvpdf
