#pragma once

#include <mvpdf/Bookmarks.h>
#include <stdint.h>

struct IStream;

namespace PDFQUORVEL {
struct IAction;
}

namespace MV_PDF_LIB {

struct IAnnotation;

/// The types of action, one bit each.
enum PDF_ActionType : uint32_t {
    kActionGoTo = 0x1,
    kActionGoToR = 0x2,
    kActionGoToE = 0x4,
    kActionLaunch = 0x8,
    kActionThread = 0x10,
    kActionURI = 0x20,
    kActionSound = 0x40,
    kActionMovie = 0x80,
    kActionHide = 0x100,
    kActionNamed = 0x200,
    kActionSubmitForm = 0x400,
    kActionResetForm = 0x800,
    kActionImportData = 0x1000,
    kActionJavaScript = 0x2000,
    kActionSetOCGState = 0x4000,
    kActionRendition = 0x8000,
    kActionTrans = 0x10000,
    kActionGoTo3DView = 0x20000,
    kActionRichMediaExecute = 0x40000,
    /// An action of a type that this library does not know.
    kActionOther = 0x80000000,
};

/// The events of a document that run actions.
enum PDF_DocumentTrigger : uint32_t {
    kTriggerDocumentOpen = 0x1000,
    kTriggerDocumentWillClose = 0x2000,
    kTriggerDocumentWillSave = 0x4000,
    kTriggerDocumentDidSave = 0x8000,
    kTriggerDocumentWillPrint = 0x10000,
    kTriggerDocumentDidPrint = 0x20000,
};

/// The events of a page that run actions.
enum PDF_PageTrigger : uint32_t {
    kTriggerPageOpen = 0x400,
    kTriggerPageClose = 0x800,
};

/// A bookmark's one trigger: being followed.
inline constexpr uint32_t kTriggerActivate = 0x1;

/// One action. The library stores actions and never carries them out: that is for the host to do.
struct IAction {
    /// A PDF_ActionType.
    virtual uint32_t GetType() = 0;
    /// Always false.
    virtual bool IsExecutable() = 0;

    virtual ~IAction() = default;
};

/// Goes to a destination in this document.
struct IActionGoto : IAction {
    /// A destination that leads nowhere when the action has none.
    virtual PDF_Destination GetDestination() = 0;
    /// Raises IExceptionInvalidUse for a page that the document lacks.
    virtual void SetDestination(PDF_Destination destination) = 0;
};

/// Goes to a page of another file. Its destination's page counts in that file, and its rectangle is in
/// the user space of that page, since this document cannot know the page's box.
struct IActionGotoR : IAction {
    /// Valid until the next call; null without a file.
    virtual const wchar_t* GetFileName() = 0;
    virtual void SetFileName(const wchar_t* name) = 0;
    /// The destination in the other file; no page of it is checked.
    virtual PDF_Destination GetDestination() = 0;
    virtual void SetDestination(PDF_Destination destination) = 0;
};

/// Goes to a file embedded in this document, or in the file that the action names.
struct IActionGotoE : IAction {
    /// Valid until the next call; null without a file.
    virtual const wchar_t* GetFileName() = 0;
    virtual void SetFileName(const wchar_t* name) = 0;
    /// The page counts in the embedded file, as for IActionGotoR.
    virtual PDF_Destination GetDestination() = 0;
    virtual void SetDestination(PDF_Destination destination) = 0;
    /// Replaces what `target` holds by the data of the file embedded in the action's file specification;
    /// leaves it as it was when there is none. Raises IExceptionBadPtr for null.
    virtual void ExportEmbeddedFile(::IStream* target) = 0;
    /// Replaces the data of the file embedded in the action's file specification by all of `source`;
    /// changes nothing when there is none. Raises IExceptionBadPtr for null.
    virtual void ImportEmbeddedFile(::IStream* source) = 0;
};

/// What a movie action does to its movie.
enum PDF_MovieOperation : int32_t {
    kMovieNone = -1,
    kMoviePlay = 0,
    kMovieStop = 1,
    kMoviePause = 2,
    kMovieResume = 3,
};

/// Plays, stops, pauses or resumes the movie of a movie annotation.
struct IActionMovie : IAction {
    /// Valid until the next call; null without a title.
    virtual const wchar_t* GetTitle() = 0;
    virtual void SetTitle(const wchar_t* title) = 0;
    /// A PDF_MovieOperation; kMovieNone when none is given or the name is unknown.
    virtual int32_t GetOperation() = 0;
    /// Ignores values that are no operation.
    virtual void SetOperation(int32_t operation) = 0;
    /// The movie annotation that the action controls, as its page's annotation list hands it out; null when the
    /// action names none or one that lies on no page.
    virtual IAnnotation* GetAnnotation() = 0;
    /// Makes `annotation` the movie annotation that the action controls. Raises IExceptionBadPtr for null
    /// and for an annotation of another document.
    virtual void SetAnnotation(IAnnotation* annotation) = 0;
};

/// The annotations that a hide action shows or hides.
struct IAnnotationsList {
    /// Each raises IExceptionBadPtr for null or for an annotation of another document.
    virtual void Add(IAnnotation* annotation) = 0;
    virtual void Remove(IAnnotation* annotation) = 0;
    virtual bool Contains(IAnnotation* annotation) = 0;

    virtual ~IAnnotationsList() = default;
};

/// Shows or hides annotations.
struct IActionHide : IAction {
    /// True, the default, hides the targets; false shows them.
    virtual bool GetHide() = 0;
    virtual void SetHide(bool hide) = 0;
    /// The annotations named as targets, the widgets of a field that the action names by its full name included.
    /// Remove takes out only a target named as an annotation: a field's widgets go with the field's name.
    virtual IAnnotationsList* GetTargets() = 0;
};

/// Shows a view of 3D artwork.
struct IActionGoto3DView : IAction {
    /// Reserved: always null.
    virtual void* GetReservedObject() = 0;
    /// Makes `annotation` the 3D annotation whose view the action changes. Raises IExceptionBadPtr for null
    /// and for an annotation of another document.
    virtual void SetTargetAnnotation(IAnnotation* annotation) = 0;
    /// Reserved: always 0.
    virtual int32_t GetReservedValue() = 0;
    /// Reserved: changes nothing.
    virtual void SetReservedValue(int32_t value) = 0;
};

struct IFieldItem;

/// The fields that a submit-form or reset-form action names in /Fields.
struct IFieldsList {
    /// Each raises IExceptionBadPtr for null or for a field of another document.
    virtual void Add(IFieldItem* field) = 0;
    virtual void Remove(IFieldItem* field) = 0;
    virtual bool Contains(IFieldItem* field) = 0;

    virtual ~IFieldsList() = default;
};

/// What a submit-form action sends besides the values of its fields.
enum PDF_SubmitOption : uint32_t {
    kSubmitIncludeNoValueFields = 0x1,
    kSubmitIncludeAnnotations = 0x2,
    kSubmitExcludeNonUserAnnotations = 0x4,
    kSubmitExcludeFKey = 0x8,
    kSubmitEmbedForm = 0x10,
};

/// How a submission in HTML form is sent.
enum PDF_SubmitMethod : int32_t {
    kSubmitGet = 0,
    kSubmitPost = 1,
};

/// What a submit-form action writes.
enum PDF_SubmitFormat : int32_t {
    /// Name and value pairs, URL-encoded, as an HTML form sends them.
    kSubmitHtml = 0,
    kSubmitFdf = 1,
    kSubmitXfdf = 2,
    /// The whole document.
    kSubmitPdf = 3,
    /// Tab-separated text; reported only, as no format set makes it.
    kSubmitText = 4,
};

/// Sends the values of fields to an address. The library sends nothing: it writes the data, and the host
/// decides where it goes.
struct IActionSubmitForm : IAction {
    /// Valid until the next call; null without an address.
    virtual const wchar_t* GetURL() = 0;
    virtual void SetURL(const wchar_t* url) = 0;
    /// PDF_SubmitOption bits.
    virtual uint32_t GetOptions() = 0;
    /// Writes the flags anew from these bits alone, so that the method and format go back to POST and FDF.
    virtual void SetOptions(uint32_t options) = 0;
    /// A PDF_SubmitMethod.
    virtual int32_t GetMethod() = 0;
    /// Ignores values that are no method.
    virtual void SetMethod(int32_t method) = 0;
    /// A PDF_SubmitFormat.
    virtual int32_t GetFormat() = 0;
    /// Ignores values that are no format that a submission can be given.
    virtual void SetFormat(int32_t format) = 0;
    /// The fields that the action submits, a list that belongs to the action; with none, it submits them all.
    virtual IFieldsList* GetFields() = 0;
    /// Writes what the action would submit at the position of `target`. Raises IExceptionBadPtr for null
    /// and when the target does not take it all.
    virtual void WriteSubmitData(::IStream* target) = 0;
};

/// Puts fields back to their default values.
struct IActionResetForm : IAction {
    /// False, the default: the listed fields are reset; true: all fields but those.
    virtual bool GetExclude() = 0;
    virtual void SetExclude(bool exclude) = 0;
    /// The fields that the action resets or leaves out, a list that belongs to the action; with none, all fields.
    virtual IFieldsList* GetFields() = 0;
};

/// Imports field values from an FDF file.
struct IActionImportData : IAction {
    /// Valid until the next call; null without a file.
    virtual const wchar_t* GetFileName() = 0;
    virtual void SetFileName(const wchar_t* name) = 0;
    /// As for IActionGotoE.
    virtual void ExportEmbeddedFile(::IStream* target) = 0;
    virtual void ImportEmbeddedFile(::IStream* source) = 0;
};

/// What a rendition action does to its media.
enum PDF_RenditionOperation : int32_t {
    kRenditionNone = -1,
    /// Plays the rendition, stopping what the annotation plays already.
    kRenditionPlayAlone = 0,
    kRenditionStop = 1,
    kRenditionPause = 2,
    kRenditionResume = 3,
    /// Plays the rendition, or resumes it when it is paused.
    kRenditionPlay = 4,
};

/// What a rendition action plays, and how. Rendition actions of one document can share it. It belongs to the
/// action that handed it out.
struct IRendition {
protected:
    virtual ~IRendition() = default;
};

/// Plays media of a screen annotation. Its script is stored and never run by the library.
struct IActionRendition : IAction {
    /// A PDF_RenditionOperation; kRenditionNone when none is given or the number is out of range.
    virtual int32_t GetOperation() = 0;
    virtual void SetOperation(int32_t operation) = 0;
    /// Valid until the next call; null without a script.
    virtual const wchar_t* GetScript() = 0;
    virtual void SetScript(const wchar_t* script) = 0;
    /// Null without a rendition.
    virtual IRendition* GetRendition() = 0;
    /// Null takes the rendition away. Raises IExceptionBadPtr for a rendition of another document.
    virtual void SetRendition(IRendition* rendition) = 0;
};

/// How a launch action asks for its file to be handled.
enum PDF_LaunchOperation : int32_t {
    kLaunchNone = -1,
    kLaunchOpen = 0,
    kLaunchPrint = 1,
};

/// Names a program or document to start. The library only stores it, and its viewer never starts it; a host that
/// carries it out asks the user first, and decides for itself whether the file may be started: a file named by a
/// document may be a program, a share of another computer or a device.
struct IActionLaunch : IAction {
    /// These three are the Windows entries; valid until the next call, null when absent.
    virtual const wchar_t* GetFileName() = 0;
    virtual void SetFileName(const wchar_t* name) = 0;
    virtual const wchar_t* GetDirectory() = 0;
    virtual void SetDirectory(const wchar_t* directory) = 0;
    virtual const wchar_t* GetParameters() = 0;
    virtual void SetParameters(const wchar_t* parameters) = 0;
    /// Whether a document opens in a new window; false when not given.
    virtual bool GetNewWindow() = 0;
    virtual void SetNewWindow(bool newWindow) = 0;
    /// A PDF_LaunchOperation.
    virtual int32_t GetOperation() = 0;
    /// Ignores values that are no PDF_LaunchOperation.
    virtual void SetOperation(int32_t operation) = 0;
};

/// Goes to a URI. The library only stores it; following it is for the host.
struct IActionURI : IAction {
    /// Valid until the next call.
    virtual const wchar_t* GetURI() = 0;
    /// Written as UTF-8, with spaces and the bytes outside printable ASCII percent-encoded.
    virtual void SetURI(const wchar_t* uri) = 0;
    /// Whether the mouse position is appended to the URI when the link is followed; false when not given.
    virtual bool GetIsMap() = 0;
    virtual void SetIsMap(bool isMap) = 0;
};

/// Runs a viewer command by name, such as "NextPage".
struct IActionNamed : IAction {
    /// Valid until the next call; null without a name.
    virtual const wchar_t* GetName() = 0;
    virtual void SetName(const wchar_t* name) = 0;
};

/// A script, stored and never run by the library.
struct IActionJS : IAction {
    /// Valid until the next call; null without a script.
    virtual const wchar_t* GetScript() = 0;
    virtual void SetScript(const wchar_t* script) = 0;
};

/// Plays a sound.
struct IActionSound : IAction {
    /// From -1 to 1, 1 when not given; SetVolume brings a value into that range.
    virtual double GetVolume() = 0;
    virtual void SetVolume(double volume) = 0;
    /// Whether the viewer waits for the sound to end before going on; false when not given.
    virtual bool GetSynchronous() = 0;
    virtual void SetSynchronous(bool synchronous) = 0;
    /// Whether the sound plays again and again; false when not given.
    virtual bool GetRepeat() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    /// Whether the sound plays with others that are playing, rather than stopping them; false when not given.
    virtual bool GetMix() = 0;
    virtual void SetMix(bool mix) = 0;
    /// Replaces what `target` holds by the sound as a RIFF WAVE file. False when the action has no sound or one
    /// whose samples are no whole number of bytes. Raises IExceptionBadPtr for null.
    virtual bool ExportSound(::IStream* target) = 0;
    /// Makes the RIFF WAVE file in `source` the action's sound. Raises IExceptionBadFormat for data that is
    /// no PCM, mu-law or A-law WAVE file, and IExceptionBadPtr for null.
    virtual void ImportSound(::IStream* source) = 0;
};

/// How a transition action changes from one page to the next.
enum PDF_TransitionStyle : int32_t {
    kTransitionSplit = 0,
    kTransitionBlinds = 1,
    kTransitionBox = 2,
    kTransitionWipe = 3,
    kTransitionDissolve = 4,
    kTransitionGlitter = 5,
    kTransitionReplace = 6,
    kTransitionFly = 7,
    kTransitionFlyOpaque = 8,
    kTransitionPush = 9,
    kTransitionCover = 10,
    kTransitionUncover = 11,
    kTransitionFade = 12,
};

/// The direction in which a transition moves.
enum PDF_TransitionDirection : int32_t {
    kDirectionHorizontal = 0,
    kDirectionVertical = 1,
    /// In degrees, as GetDirection says.
    kDirectionAngle = 2,
    kDirectionNone = 3,
};

/// Sets the transition with which the viewer changes pages.
struct IActionTrans : IAction {
    /// A PDF_TransitionStyle; kTransitionReplace when none is given.
    virtual int32_t GetStyle() = 0;
    /// Ignores values that are no PDF_TransitionStyle.
    virtual void SetStyle(int32_t style) = 0;
    /// In seconds.
    virtual double GetDuration() = 0;
    virtual void SetDuration(double seconds) = 0;
    /// A PDF_TransitionDirection: horizontal or vertical for split and blinds, an angle or none for the others.
    virtual int32_t GetDirectionKind() = 0;
    /// Horizontal, vertical and none are written; an angle is written by SetDirection.
    virtual void SetDirectionKind(int32_t kind) = 0;
    /// 0 inward, 1 outward.
    virtual int32_t GetMotion() = 0;
    virtual void SetMotion(int32_t motion) = 0;
    /// The angle of a kDirectionAngle direction, in degrees counter-clockwise from left to right; 0 when none.
    virtual double GetDirection() = 0;
    virtual void SetDirection(double degrees) = 0;
    /// The scale at which a fly transition starts or ends; 1 when not given.
    virtual double GetScale() = 0;
    virtual void SetScale(double scale) = 0;
};

struct ILayerGroup;

/// The layer groups that a set-state action turns on, turns off or toggles.
struct ILayerGroupsList {
    /// Takes the group out of the action's other lists first. Raises IExceptionBadPtr for null.
    virtual void Add(ILayerGroup* group) = 0;
    virtual void Remove(ILayerGroup* group) = 0;
    virtual bool Contains(ILayerGroup* group) = 0;

    virtual ~ILayerGroupsList() = default;
};

/// Turns layer groups on or off.
struct IActionSetLayerGroupState : IAction {
    /// The groups that the action turns on, off, and from one state to the other; each list belongs to the action.
    virtual ILayerGroupsList* GetOnList() = 0;
    virtual ILayerGroupsList* GetOffList() = 0;
    virtual ILayerGroupsList* GetToggleList() = 0;
};

/// The actions that one trigger runs, in order. The list owns the actions that it hands out; each is of
/// the interface of its type above, or a plain IAction.
struct IActions {
    /// The number of actions that the trigger runs.
    virtual uint32_t GetCount() = 0;
    /// Appends a new action of a PDF_ActionType and returns its index. Raises IExceptionInvalidUse for
    /// kActionOther and any other value.
    virtual uint32_t Add(uint32_t type) = 0;
    /// Raises IExceptionOutOfRange past the end.
    virtual IAction* Get(uint32_t index) = 0;
    /// The wrapper of an engine action of this list's document, such as an event's engine action; the same
    /// one that Get gives for it. Raises IExceptionBadHandle for null and for an action of another document.
    virtual IAction* Wrap(PDFQUORVEL::IAction* action) = 0;
    /// Raises IExceptionBadPtr for an action that this list did not hand out or that it no longer holds.
    virtual uint32_t IndexOf(IAction* action) = 0;
    /// Takes the action out of the chain; the actions after it move up.
    virtual void Remove(uint32_t index) = 0;

    virtual ~IActions() = default;
};

}  // namespace MV_PDF_LIB
