#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace PDFQUORVEL {
struct IOptionalContent;
struct IOptionalContentGroup;
}  // namespace PDFQUORVEL

namespace PDF {

class CPDFArray;
class CPDFDictionary;
class CPDFDocument;
class CPDFObject;

// Optional content lives in the catalog's /OCProperties: /OCGs lists the groups, and the default configuration /D
// gives each its state. A group is a dictionary of /Type /OCG, a membership dictionary one of /Type /OCMD.

bool IsOptionalContentGroup(const CPDFObject* object);
bool IsOptionalContentMembership(const CPDFObject* object);

/// Whether content bound to `object` (a group or a membership dictionary) shows under the default configuration.
/// Anything else shows, and so does everything when the document's settings ignore optional content.
bool IsOptionalContentVisible(const CPDFObject& object);
/// True for an empty expression or an unknown operator; a cycle or an expression nested too deep counts as visible.
bool EvaluateVisibilityExpression(const CPDFArray& expression);

/// The group's state in the default configuration, whatever the document's settings.
bool IsGroupOn(const CPDFDictionary& group);
void SetGroupOn(CPDFDictionary& group, bool on);

CPDFDictionary* GetOCProperties(CPDFDocument& document, bool create);
size_t GetOCGCount(CPDFDocument& document);
/// Null past the end and where /OCGs holds no group.
CPDFDictionary* GetOCG(CPDFDocument& document, size_t index);
CPDFDictionary* CreateOCG(CPDFDocument& document, std::wstring_view name, bool on);
/// Lists the group in /OCGs and in /D /Order, and sets its state.
void AddOCG(CPDFDocument& document, CPDFDictionary& group, bool on);
/// Takes the group out of /OCGs and the default configuration. With `fromPages`, also the XObjects and annotations
/// of every page that are bound to it.
void RemoveOCG(CPDFDocument& document, CPDFDictionary& group, bool fromPages);
/// Copies every group of `source` into `target`, with its state, through the target's page-update copy map.
void ImportOCGs(CPDFDocument& source, CPDFDocument& target);
/// The groups that the page's annotations, marked content and XObjects are bound to, each once, in order found.
void CollectPageGroups(CPDFDocument& document, size_t pageIndex, std::vector<CPDFDictionary*>& groups);
/// Appends the groups of a group or membership dictionary that `groups` does not hold yet.
void AddOptionalContentGroups(CPDFObject* object, std::vector<CPDFDictionary*>& groups);

// The /State of a set-state action: operator names, each followed by the groups that it applies to.

enum class GroupStateChange { On = 0, Off = 1, Toggle = 2 };

/// Lists the group after the operator's name, as the last entry of /State.
void AddStateChange(CPDFDictionary& action, GroupStateChange change, CPDFDictionary& group);
/// Takes every mention of the group out of /State; the operator names stay.
void RemoveFromStateChanges(CPDFDictionary& action, const CPDFDictionary& group);
/// What the action leaves the group in, as a GroupStateChange of On or Off; null when it is not listed after an
/// operator, or only toggled from an unknown state.
std::optional<GroupStateChange> GetStateChange(const CPDFDictionary& action, const CPDFDictionary& group);
/// Carries out a set-state action in the default configuration: first every On, then every Off, then every
/// Toggle of the group's present state. False, with nothing changed, without a configuration.
bool ApplyStateChanges(const CPDFDictionary& action);

PDFQUORVEL::IOptionalContentGroup& GetGroupInterface(CPDFDictionary& group);
/// The group behind an interface of this document; null for null.
CPDFDictionary* GetGroupOfInterface(PDFQUORVEL::IOptionalContentGroup* group);
PDFQUORVEL::IOptionalContent& GetOptionalContentInterface(CPDFDocument& document);

}  // namespace PDF
