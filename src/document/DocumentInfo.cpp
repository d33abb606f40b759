#include "document/DocumentInfo.h"

#include "objects/Date.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

constexpr WORD kFirstValidYear = 1980;

constexpr struct {
    std::string_view key;
    std::wstring DocumentInfoStrings::*field;
} kTexts[] = {
    {"Title", &DocumentInfoStrings::title},     {"Author", &DocumentInfoStrings::author},
    {"Subject", &DocumentInfoStrings::subject}, {"Keywords", &DocumentInfoStrings::keywords},
    {"Creator", &DocumentInfoStrings::creator}, {"Producer", &DocumentInfoStrings::producer},
};

}  // namespace

bool IsValidInfoDate(const SYSTEMTIME& date) {
    return date.wYear >= kFirstValidYear && date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 &&
           date.wDay <= 31 && date.wDayOfWeek < 7 && date.wHour < 24 && date.wMinute < 60 && date.wSecond < 60;
}

SYSTEMTIME ReadInfoDate(const CPDFDictionary* info, std::string_view key) {
    if (!info) return {};
    SYSTEMTIME date = ParseDate(info->GetText(key));
    if (!IsValidInfoDate(date)) GetLocalTime(&date);
    return date;
}

void DocumentInfoStrings::Read(const CPDFDictionary* info) {
    for (const auto& [key, field] : kTexts)
        this->*field = info ? info->GetText(key) : std::wstring();
    creationDate = ReadInfoDate(info, "CreationDate");
    modDate = ReadInfoDate(info, "ModDate");
}

void DocumentInfoStrings::WriteTexts(CPDFDictionary& info) const {
    for (const auto& [key, field] : kTexts) {
        const std::wstring_view text = this->*field;
        info.SetKey(key, text.empty() ? nullptr : info.New<CPDFString>(text));
    }
}

}  // namespace PDF
