/*
 * Writes text to the standard streams and redraws a progress line in place. Print picks the route
 * anew for each call by asking whether the handle is a console. ProgressLine writes through
 * PrintError and remembers the last percentage shown, which tells it when to redraw and whether
 * there is a line to wipe.
 */
#include "Console.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace mvpdf {

std::string ToUtf8(std::wstring_view text) {
    std::string bytes;
    AppendUtf8(text, bytes);
    return bytes;
}

void AppendUtf8(std::wstring_view text, std::string& bytes) {
    // No UTF-16 unit takes more than three bytes: a pair of surrogates takes four.
    constexpr size_t kMostBytesPerUnit = 3;
    if (text.empty()) return;
    const size_t start = bytes.size();
    // Sized for the worst case and cut afterwards: 10 units reserve 30 bytes, of which plain ASCII
    // keeps 10.
    bytes.resize(start + text.size() * kMostBytesPerUnit);
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data() + start,
                            static_cast<int>(text.size() * kMostBytesPerUnit), nullptr, nullptr);
    // A failed conversion returns 0, which puts bytes back to its former length.
    bytes.resize(start + static_cast<size_t>(std::max(written, 0)));
}

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // The call fails for a pipe or a file, which is how redirection is noticed.
    return GetConsoleMode(handle, &mode) != 0;
}

void Print(DWORD which, std::wstring_view text) {
    const HANDLE handle = GetStdHandle(which);
    // A process without a console may have no standard handle; the text is then dropped.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    if (IsConsole(handle)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = ToUtf8(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void PrintOut(std::wstring_view text) {
    Print(STD_OUTPUT_HANDLE, text);
}

void PrintError(std::wstring_view text) {
    Print(STD_ERROR_HANDLE, text);
}

bool ErrorIsTerminal() {
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

ProgressLine::ProgressLine(std::wstring label) : m_label(std::move(label)), m_terminal(ErrorIsTerminal()) {}

ProgressLine::~ProgressLine() {
    if (m_shown < 0) return;
    // Blanks over the line, so that what is printed next starts clean.
    const size_t width = m_label.size() + std::size(L" 100%");
    // std::size counts the terminating null, so width is one more than the label with " 100%".
    PrintError(L"\r" + std::wstring(width, L' ') + L"\r");
}

void ProgressLine::SetProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    // m_shown starts at -1, so a first call with 0 is still drawn.
    if (!m_terminal || percent == m_shown) return;
    m_shown = percent;
    PrintError(L"\r" + m_label + L" " + std::to_wstring(percent) + L"%");
}

}  // namespace mvpdf
