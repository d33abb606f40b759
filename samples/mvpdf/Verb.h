#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace mvpdf {

class Command;
class Tour;

/// An option of one verb: "--layout compressed" takes a value, "--direct2d" does not.
struct Option {
    std::wstring_view name;
    bool takesValue = true;
};

/// Whether a verb reads a PDF, and so takes --password.
enum class Reads { Nothing, Pdf };

/// One verb of the host. Each lives in a file of its own, and Verbs.cpp lists them all.
struct Verb {
    std::wstring_view name;
    /// What follows the name in the usage, as in L"IN OUT [--page N]".
    std::wstring_view synopsis;
    /// One line for the usage.
    std::wstring_view summary;
    Reads reads = Reads::Nothing;
    /// How many arguments that are not options it takes.
    size_t fewestArguments = 0;
    size_t mostArguments = 0;
    std::span<const Option> options;
    /// Does the work; returns normally on success and throws mvpdf::Refusal or a library exception otherwise.
    void (*run)(Command& command) = nullptr;
    /// Shows the verb in the tour; null for a verb that the tour leaves out.
    void (*tour)(Tour& tour) = nullptr;
};

/// Every verb, in the order of the usage and of the tour.
std::span<const Verb* const> AllVerbs();

/// The verb of that name; null when there is none.
const Verb* FindVerb(std::wstring_view name);

}  // namespace mvpdf
