#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mvpdf {

/// What `mvpdf` does without arguments: runs each verb that takes part on the samples that come with the host and
/// writes what they make into the folder out, then lists it.
class Tour {
public:
    explicit Tour(std::wstring outputFolder);

    /// A sample file that is installed beside the program, in its folder "tour".
    std::wstring Sample(std::wstring_view name) const;
    /// Where the tour writes a file of that name.
    std::wstring Output(std::wstring_view name) const;

    /// Runs a verb as the command line would, as in Run({L"info", Sample(L"sample.pdf")}).
    void Run(std::initializer_list<std::wstring> arguments);
    /// Notes a file that the last step wrote, with a few words on what it shows.
    void Made(std::wstring_view outputName, std::wstring_view what);

    /// Runs every verb's step and says what they made; a refusal when no verb takes part.
    void RunAll();

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_made;
};

}  // namespace mvpdf
