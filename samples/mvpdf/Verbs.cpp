#include <initializer_list>

#include "Verb.h"

namespace mvpdf {

extern const Verb kAnnotate;
extern const Verb kConvert;
extern const Verb kInfo;
extern const Verb kCopy;
extern const Verb kFill;
extern const Verb kMerge;
extern const Verb kRender;
extern const Verb kRewrite;
extern const Verb kSign;
extern const Verb kText;
extern const Verb kVerify;
extern const Verb kView;

namespace {

// Each verb's file defines its entry, as Info.cpp would:
//
//     constexpr Option kOptions[] = {{L"--page"}};
//     extern const Verb kInfo{.name = L"info", .synopsis = L"IN", .summary = L"pages, version, title, security",
//                             .reads = Reads::Pdf, .fewestArguments = 1, .mostArguments = 1, .options = kOptions,
//                             .run = RunInfo, .tour = ShowInfo};
//
// and a new verb adds its declaration and a line to the list below.

const std::initializer_list<const Verb*> kVerbs = {&kConvert, &kInfo,     &kCopy, &kMerge, &kText,   &kRender,
                                                   &kRewrite, &kAnnotate, &kFill, &kSign,  &kVerify, &kView};

}  // namespace

std::span<const Verb* const> AllVerbs() {
    return {kVerbs.begin(), kVerbs.size()};
}

const Verb* FindVerb(std::wstring_view name) {
    for (const Verb* verb : AllVerbs()) {
        if (verb->name == name) return verb;
    }
    return nullptr;
}

}  // namespace mvpdf
