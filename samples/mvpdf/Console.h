#pragma once

#include <mvpdf/Callbacks.h>

#include <string>
#include <string_view>

namespace mvpdf {

/// Writes text to standard output or standard error: through the console where there is one, else as UTF-8, so
/// that a pipe or a file receives every character.
void PrintOut(std::wstring_view text);
void PrintError(std::wstring_view text);

std::string ToUtf8(std::wstring_view text);
/// Puts the UTF-8 of `text` at the end of `bytes`, in one pass.
void AppendUtf8(std::wstring_view text, std::string& bytes);

/// Whether standard error is a terminal, where a progress line can be redrawn in place.
bool ErrorIsTerminal();

/// Shows "LABEL 42%" on one line of the terminal, and nothing when standard error is not one. The line is cleared
/// when the object goes.
class ProgressLine final : public MV_PDF_LIB::IProgress {
public:
    explicit ProgressLine(std::wstring label);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void SetProgress(int percent) override;

private:
    std::wstring m_label;
    int m_shown = -1;
    bool m_terminal;
};

}  // namespace mvpdf
