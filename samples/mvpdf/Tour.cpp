/*
 * Runs the tour: RunAll walks the verbs in the order of AllVerbs and hands this object to each
 * one's tour function, which calls back Run to execute the verb and Made to note a line for the
 * closing list. Samples are read from beside the program, while results go to one folder that the
 * steps share, so a later step can read what an earlier one wrote.
 */
#include "Tour.h"

#include <windows.h>

#include <span>

#include "Command.h"
#include "Console.h"
#include "Verb.h"

namespace mvpdf {
namespace {

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A full buffer means that the path was cut, so the size doubles, from 260 to 520 and so
        // on, until the length is below it.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw Refusal(L"the folder of this program cannot be found");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

}  // namespace

Tour::Tour(std::wstring outputFolder) : m_folder(std::move(outputFolder)) {}

std::wstring Tour::Sample(std::wstring_view name) const {
    return ProgramFolder() + L"tour\\" + std::wstring(name);
}

std::wstring Tour::Output(std::wstring_view name) const {
    return m_folder + L"\\" + std::wstring(name);
}

void Tour::Run(std::initializer_list<std::wstring> arguments) {
    const std::span<const std::wstring> all(arguments.begin(), arguments.size());
    const Verb* verb = FindVerb(all.front());
    if (!verb) throw Refusal(L"the tour asks for a verb that this build lacks: " + all.front());
    Command command(*verb, all.subspan(1));
    verb->run(command);
}

void Tour::Made(std::wstring_view outputName, std::wstring_view what) {
    m_made.push_back(m_folder + L"/" + std::wstring(outputName) + L": " + std::wstring(what));
}

void Tour::RunAll() {
    bool anyStep = false;
    for (const Verb* verb : AllVerbs()) {
        if (!verb->tour) continue;
        // The folder is made just before the first step; one that exists already is used as it is.
        if (!anyStep && !CreateDirectoryW(m_folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            throw Refusal(L"the folder '" + m_folder + L"' cannot be made");
        }
        anyStep = true;
        PrintOut(L"-- " + std::wstring(verb->name) + L"\n");
        verb->tour(*this);
    }
    if (!anyStep) throw Refusal(L"the tour has nothing to show: no verb of this build takes part in it");
    PrintOut(m_made.empty() ? L"The tour wrote no file.\n" : L"The tour made:\n");
    for (const std::wstring& line : m_made)
        PrintOut(L"  " + line + L"\n");
}

}  // namespace mvpdf
