/*
 * Turns the words typed after a verb into checked arguments and options, and failures into
 * sentences for the user. The constructor sends words that begin with "--" to TakeOption, keeps
 * the others in order and then checks their number against the verb. Option values are stored as
 * text; Number and Choice check them only when a verb asks, so a bad value can surface after the
 * constructor has succeeded. FullPath prepares paths for Windows, and Describe supplies the
 * wording that Attempt puts into a Refusal.
 */
#include "Command.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace mvpdf {
namespace {

const Option kPasswordOption{L"--password"};

std::wstring Quoted(std::wstring_view text) {
    return L"'" + std::wstring(text) + L"'";
}

}  // namespace

std::wstring Describe(const MV_PDF_LIB::IExceptionPDF& exception, unsigned long lastError) {
    // The last error counts only together with kErrorBadPath, since on its own it may be left over
    // from an unrelated call.
    const bool isDiskFull = lastError == ERROR_DISK_FULL || lastError == ERROR_HANDLE_DISK_FULL;
    if (exception.GetCode() == MV_PDF_LIB::kErrorBadPath && isDiskFull) {
        return L"the disk is full; the file was left as it was";
    }
    switch (exception.GetCode()) {
        case MV_PDF_LIB::kErrorInvalidUse: return L"the library does not allow this here";
        case MV_PDF_LIB::kErrorDeniedPerm: return L"the document's security forbids this without the owner password";
        case MV_PDF_LIB::kErrorOutOfMemory: return L"the library ran out of memory or failed inside";
        case MV_PDF_LIB::kErrorOutOfRange: return L"there is no item with that number";
        case MV_PDF_LIB::kErrorBadPath: return L"the file cannot be opened, created or written";
        case MV_PDF_LIB::kErrorBadPtr: return L"the library was given no object, or one of another collection";
        case MV_PDF_LIB::kErrorBadHandle: return L"a Windows handle or a page cannot be used";
        case MV_PDF_LIB::kErrorBadFormat:
            return L"this is not a PDF, or it is damaged beyond reading, has no page or is encrypted in a way that "
                   L"the library cannot read";
        case MV_PDF_LIB::kErrorBadPass: return L"the password does not open the document";
        default: return L"the library failed with code " + std::to_wstring(exception.GetCode());
    }
}

// The verb is kept by reference and has to outlive the command; the arguments are copied.
Command::Command(const Verb& verb, std::span<const std::wstring> arguments) : m_verb(verb) {
    bool optionsEnded = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::wstring& argument = arguments[index];
        // The first "--" is dropped and everything after it is positional, so "-- --odd.pdf" names
        // a file that begins with two dashes.
        if (!optionsEnded && argument == L"--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with(L"--")) {
            // TakeOption moves index on when it consumes the following word as a value, so the
            // loop does not see that word again.
            TakeOption(argument, arguments, index);
        } else {
            m_arguments.push_back(argument);
        }
    }
    if (m_arguments.size() < verb.fewestArguments) throw UsageError(std::wstring(verb.name) + L": too few arguments");
    if (m_arguments.size() > verb.mostArguments) {
        // Index mostArguments is the first argument too many: with a limit of 2 it is the third.
        throw UsageError(std::wstring(verb.name) + L": unexpected argument " + Quoted(m_arguments[verb.mostArguments]));
    }
}

void Command::TakeOption(std::wstring_view written, std::span<const std::wstring> arguments, size_t& index) {
    // Both "--page 2" and "--page=2".
    const size_t equals = written.find(L'=');
    // Without an equals sign, equals is npos and substr takes the whole word. The first sign
    // splits, so "--a=b=c" has the value "b=c".
    const std::wstring_view name = written.substr(0, equals);
    std::span<const Option> options = m_verb.options;
    const auto found = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
    const Option* option = found != options.end() ? &*found : nullptr;
    // A verb that reads a PDF accepts --password without listing it; an entry in its own table
    // takes precedence.
    if (!option && m_verb.reads == Reads::Pdf && name == kPasswordOption.name) option = &kPasswordOption;
    const std::wstring verbName(m_verb.name);
    if (!option) throw UsageError(verbName + L": there is no option " + Quoted(name));
    // Must come before the option is stored below, or each option would be found as its own
    // duplicate.
    if (HasOption(name)) throw UsageError(verbName + L": " + Quoted(name) + L" is given twice");

    std::wstring value;
    if (!option->takesValue) {
        if (equals != std::wstring_view::npos) throw UsageError(verbName + L": " + Quoted(name) + L" takes no value");
    } else if (equals != std::wstring_view::npos) {
        value = written.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
        // The next word is taken whatever it looks like, even if it begins with "--".
        value = arguments[++index];
    } else {
        throw UsageError(verbName + L": " + Quoted(name) + L" needs a value");
    }
    // Compares addresses, not names: a --password from the verb's own table is stored as an
    // ordinary option and does not fill m_password.
    if (option == &kPasswordOption) {
        // GetPassword copies the terminating null as well, so one place of the buffer is reserved
        // for it.
        if (value.size() >= MV_PDF_LIB::kPasswordBufferLength) {
            throw UsageError(verbName + L": the password is longer than " +
                             std::to_wstring(MV_PDF_LIB::kPasswordBufferLength - 1) + L" characters");
        }
        m_password.emplace().text = value;
    }
    // An option that takes no value is stored with an empty one, which lets HasOption find it.
    m_options.emplace_back(name, std::move(value));
}

std::wstring Command::Path(size_t index) const {
    return FullPath(Argument(index));
}

bool Command::HasOption(std::wstring_view name) const {
    return OptionValue(name).has_value();
}

std::optional<std::wstring> Command::OptionValue(std::wstring_view name) const {
    for (const auto& [given, value] : m_options) {
        if (given == name) return value;
    }
    return std::nullopt;
}

int Command::Number(std::wstring_view name, int fallback, int lowest, int highest) const {
    const std::optional<std::wstring> value = OptionValue(name);
    if (!value) return fallback;
    wchar_t* end = nullptr;
    // wcstol reports overflow through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    const long number = std::wcstol(value->c_str(), &end, 10);
    // The end pointer rejects trailing characters, as in "12pt". Empty text needs its own test,
    // because there the end pointer rests on the terminator.
    if (value->empty() || *end != L'\0' || errno != 0 || number < lowest || number > highest) {
        throw UsageError(std::wstring(m_verb.name) + L": " + Quoted(name) + L" takes a whole number from " +
                         std::to_wstring(lowest) + L" to " + std::to_wstring(highest) + L", not " + Quoted(*value));
    }
    return static_cast<int>(number);
}

std::wstring Command::Choice(std::wstring_view name, std::wstring_view fallback,
                             std::initializer_list<std::wstring_view> choices) const {
    const std::optional<std::wstring> value = OptionValue(name);
    if (!value) return std::wstring(fallback);
    if (std::find(choices.begin(), choices.end(), *value) != choices.end()) return *value;
    std::wstring list;
    for (const std::wstring_view choice : choices)
        list += (list.empty() ? L"" : L", ") + std::wstring(choice);
    throw UsageError(std::wstring(m_verb.name) + L": " + Quoted(name) + L" takes one of " + list + L", not " +
                     Quoted(*value));
}

MV_PDF_LIB::IPassword* Command::Password() {
    // The pointer leads into this command and is valid only as long as the command lives.
    return m_password ? &*m_password : nullptr;
}

const wchar_t* Command::GivenPassword::GetPassword(wchar_t* buffer) {
    // The length was checked when the option was read.
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

std::wstring FullPath(std::wstring_view path) {
    if (path.empty()) throw UsageError(L"an empty path");
    // A Unix path is rooted on the current drive, which is where Unix paths lie when the system maps one to "/".
    std::wstring windows(path);
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    // The first call measures and counts the terminating null; the second returns the length
    // without it. A path of 10 characters gives 11 and then 10, and resize drops the null. If the
    // current directory changes in between and the path no longer fits, written is not below
    // length.
    const DWORD length = GetFullPathNameW(windows.c_str(), 0, nullptr, nullptr);
    if (length == 0) throw Refusal(Quoted(path) + L" is not a usable path");
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(windows.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) throw Refusal(Quoted(path) + L" is not a usable path");
    full.resize(written);
    return full;
}

}  // namespace mvpdf
