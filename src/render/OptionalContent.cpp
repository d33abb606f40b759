#include "render/OptionalContent.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Settings.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"

namespace PDF::Content {
namespace {

bool Lists(const CPDFArray* array, const CPDFObject* group) {
    return array &&
           std::ranges::any_of(*array, [group](CPDFObject* element) { return CPDFObject::Resolve(element) == group; });
}

bool IsGroupOn(const CPDFDictionary* configuration, const CPDFObject* group) {
    if (!configuration) return true;
    if (configuration->GetNameOr("BaseState", "ON") == "OFF") return Lists(configuration->GetArray("ON"), group);
    return !Lists(configuration->GetArray("OFF"), group);
}

bool IsMembershipOn(const CPDFDictionary* configuration, const CPDFDictionary& membership) {
    std::vector<const CPDFObject*> groups;
    if (const CPDFArray* const array = membership.GetArray("OCGs")) {
        for (CPDFObject* element : *array) {
            if (const CPDFObject* group = CPDFObject::Resolve(element)) groups.push_back(group);
        }
    } else if (const CPDFDictionary* const group = membership.GetDictionary("OCGs")) {
        groups.push_back(group);
    }
    // A membership without groups has no effect.
    if (groups.empty()) return true;
    const auto on = [configuration](const CPDFObject* group) { return IsGroupOn(configuration, group); };
    const std::string_view policy = membership.GetNameOr("P", "AnyOn");
    if (policy == "AllOn") return std::ranges::all_of(groups, on);
    if (policy == "AnyOff") return !std::ranges::all_of(groups, on);
    if (policy == "AllOff") return std::ranges::none_of(groups, on);
    return std::ranges::any_of(groups, on);
}

}  // namespace

bool IsOptionalContentVisible(const CPDFDictionary& groupOrMembership) {
    CPDFDocument& document = groupOrMembership.GetDocument();
    if (!document.GetSettings().useOptionalContent) return true;
    const CPDFDictionary* const catalog = document.GetCatalog(false);
    const CPDFDictionary* const properties = catalog ? catalog->GetDictionary("OCProperties") : nullptr;
    if (!properties) return true;
    const CPDFDictionary* const configuration = properties->GetDictionary("D");
    if (groupOrMembership.GetNameOr("Type") == "OCMD") return IsMembershipOn(configuration, groupOrMembership);
    return IsGroupOn(configuration, &groupOrMembership);
}

}  // namespace PDF::Content
