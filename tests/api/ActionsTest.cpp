/*
 * Tests the library's action lists by building small PDFs, changing their actions through the
 * interfaces and checking the result. A list comes from a document, page or annotation for one
 * trigger, and its entries are reached by index and cast to the interface of their type.
 * Hand-written objects linked by /Next give the tests chains in the shapes other programs may
 * write: arrays, loops and wrong values. Where the stored form matters, the document is saved,
 * qpdf turns it into plain text, and the test searches that text for keys and values.
 */
#include <gmock/gmock.h>
#include <mvpdf/Actions.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

// Joins the URIs in list order with a semicolon after each, so that one comparison covers count,
// order and content: "a;c;" means two actions. An action of another type shows as "?". The
// narrowing suits the ASCII texts used here.
std::string Uris(IActions& actions) {
    std::string uris;
    for (uint32_t index = 0; index < actions.GetCount(); ++index) {
        IAction* action = actions.Get(index);
        // The type is asked first because static_cast does not check it; casting another kind of
        // action would read through the wrong interface.
        const std::wstring text = action->GetType() == kActionURI ? static_cast<IActionURI*>(action)->GetURI() : L"?";
        uris += std::string(text.begin(), text.end()) + ";";
    }
    return uris;
}

TEST(Actions, AddedActionsHangOnTheChainInOrder) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    // Repeated calls for the same trigger give the same list object, so the reference stays useful
    // throughout the test.
    IActions& actions = *document->GetActions(kTriggerDocumentWillSave);
    EXPECT_EQ(document->GetActions(kTriggerDocumentWillSave), &actions);
    // A trigger the document does not have and an action type that cannot be created are both
    // refused as wrong use, and neither adds to the list: the URIs below start at "a".
    EXPECT_EQ(CodeOf([&] { document->GetActions(0x400); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { actions.Add(kActionOther); }), kErrorInvalidUse);
    for (const wchar_t* uri : {L"a", L"b", L"c"}) {
        // Add returns the index of the new action, which Get turns into the object. The cast is
        // sound because the type was just asked for.
        auto& added = static_cast<IActionURI&>(*actions.Get(actions.Add(kActionURI)));
        added.SetURI(uri);
    }
    EXPECT_EQ(Uris(actions), "a;b;c;");
    EXPECT_EQ(actions.IndexOf(actions.Get(2)), 2u);
    // Taking out the middle action must join its neighbours: c moves from index 2 to 1.
    actions.Remove(1);
    EXPECT_EQ(Uris(actions), "a;c;");
    // The first action gives its place to the next.
    IAction* first = actions.Get(0);
    actions.Remove(0);
    EXPECT_EQ(Uris(actions), "c;");
    // The pointer belongs to an action that has left the list, so it has no index and the call
    // throws instead of returning a special number.
    EXPECT_EQ(CodeOf([&] { actions.IndexOf(first); }), kErrorBadPtr);
    // Only c is left, at index 0, so 1 is the first index past the end.
    EXPECT_EQ(CodeOf([&] { actions.Get(1); }), kErrorOutOfRange);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    // The saved file may hold compressed objects. This qpdf mode writes them out as plain text,
    // which makes a simple search for a key possible. /WS is the key for the actions that run
    // before saving.
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("/WS"));
}

TEST(Actions, ChainsWithArraysAndLoopsKeepTheirActions) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /URI /URI (a) /Next [21 0 R 22 0 R] >>")
                      .Object(21, "<< /S /URI /URI (b) /Next 20 0 R >>")
                      .Object(22, "<< /S /URI /URI (c) >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    // The array is read in the order the actions run, each once: the loop back to the first ends the chain.
    EXPECT_EQ(Uris(actions), "a;b;c;");
    // The first action owns the array that leads to the other two, so removing it has to pass both
    // on. The link from b still points at the old first action, which must not come back through
    // it.
    actions.Remove(0);
    EXPECT_EQ(actions.GetCount(), 2u);
    EXPECT_EQ(Uris(actions), "b;c;");
}

// Here c is the second element of the array in /Next, not the successor of b, so removing it means
// changing the array held by the first action and leaving b in place.
TEST(Actions, RemovingReachesTheLastActionOfAnArray) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /URI /URI (a) /Next [21 0 R 22 0 R] >>")
                      .Object(21, "<< /S /URI /URI (b) >>")
                      .Object(22, "<< /S /URI /URI (c) >>")
                      .Build());
    // Removing is the first call on the list: c has its index without a count asked first.
    document->GetActions(kTriggerDocumentOpen)->Remove(2);
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    EXPECT_EQ(Uris(actions), "a;b;");
}

// Each /Next is an array of one element, nested through three types of action. The new action must
// come last, at index 3, without replacing what an array holds.
TEST(Actions, AddingAfterAnArrayKeepsItsElements) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Named /N /NextPage /Next [21 0 R] >>")
                      .Object(21, "<< /S /JavaScript /JS (app.alert\\(1\\)) /Next [22 0 R] >>")
                      .Object(22, "<< /S /GoTo /D [4 0 R /Fit] >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    ASSERT_EQ(actions.GetCount(), 3u);
    EXPECT_STREQ(static_cast<IActionNamed&>(*actions.Get(0)).GetName(), L"NextPage");
    EXPECT_STREQ(static_cast<IActionJS&>(*actions.Get(1)).GetScript(), L"app.alert(1)");
    // The destination names its page by reference to object 4, and the library gives back the
    // page's index, counted from 0.
    EXPECT_EQ(static_cast<IActionGoto&>(*actions.Get(2)).GetDestination().page, 0);
    EXPECT_FALSE(actions.Get(1)->IsExecutable());
    actions.Add(kActionURI);
    EXPECT_EQ(actions.GetCount(), 4u);
    EXPECT_EQ(actions.Get(3)->GetType(), kActionURI);
}

}  // namespace

namespace {

/// Writes a WAVE file with Python's own module, imports it into a sound action, exports it again and has
/// the module read the samples back.
struct WaveCase {
    // Bytes per sample in one channel, so 1 stands for 8 bits and 2 for 16.
    int sampleWidth;
    const char* samples;  ///< A Python bytes literal.
    // The name expected under /E in the saved sound: Raw for unsigned samples, Signed for two's
    // complement.
    const char* encoding;
};

class SoundRoundTrip : public testing::TestWithParam<WaveCase> {};

// Follows the samples from a WAVE file into the action and out to a second WAVE file, then looks
// at the saved PDF for the way they are stored there.
TEST_P(SoundRoundTrip, SamplesSurviveAndEightBitsAreUnsigned) {
    const WaveCase& c = GetParam();
    const Testing::ScratchFolder folder;
    // The script stands in double quotes for the shell, so the samples text must not contain any.
    // With two channels, both cases make two frames: four samples of one byte, or four of two
    // bytes.
    folder.Run(std::string("python3 -c \"import wave; w = wave.open('in.wav', 'wb'); w.setnchannels(2); ") +
               "w.setsampwidth(" + std::to_string(c.sampleWidth) + "); w.setframerate(11025); w.writeframes(" +
               c.samples + "); w.close()\"");
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    auto& sound = static_cast<IActionSound&>(*actions.Get(actions.Add(kActionSound)));
    IStream* in = Testing::MemoryStream(folder.Read("in.wav"));
    sound.ImportSound(in);
    // The stream is given back before the export, so the export has to work from what the action
    // itself has stored.
    in->Release();
    IStream* out = Testing::MemoryStream();
    ASSERT_TRUE(sound.ExportSound(out));
    folder.Write("out.wav", Testing::ContentOf(out));
    out->Release();
    // Asking for 100 frames when there are two returns whatever the file holds, so samples too
    // many would show as well as samples missing. For the 8-bit case the whole line reads "2 1
    // 11025 True".
    EXPECT_EQ(folder.Output("python3 -c \"import wave; w = wave.open('out.wav'); "
                            "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), "
                            "w.readframes(100) == " +
                            std::string(c.samples) + ")\""),
              "2 " + std::to_string(c.sampleWidth) + " 11025 True\n");

    const std::string saved = document.Save();
    folder.Write("doc.pdf", saved);
    folder.Run("qpdf --qdf --object-streams=disable doc.pdf plain.pdf");
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr(std::string("/E /") + c.encoding));

    // The text has the marks of a WAVE file but no usable chunk after them, so the import must get
    // past the first check and still refuse it. The caller releases the stream after a failure
    // too.
    IStream* bad = Testing::MemoryStream("RIFF....WAVEjunk");
    EXPECT_EQ(CodeOf([&] { sound.ImportSound(bad); }), kErrorBadFormat);
    bad->Release();
}

// WAVE keeps 8-bit samples unsigned and 16-bit ones signed with the low byte first: 0xfe, 0xff is
// -2, and 0, 0x80 is -32768, the lowest value. The two bytes of each 16-bit sample differ, so an
// exchange made in one direction and not in the other would show.
INSTANTIATE_TEST_SUITE_P(Widths, SoundRoundTrip,
                         testing::Values(WaveCase{1, "bytes([0, 128, 255, 1])", "Raw"},
                                         WaveCase{2, "bytes([1, 2, 3, 4, 0xfe, 0xff, 0, 0x80])", "Signed"}));

}  // namespace

namespace {

TEST(Actions, RemoteGoToAndLaunchAreStoredAsGiven) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Launch /Win << /F (setup.exe) /O (Print) >> /Next 21 0 R >>")
                      .Object(21, "<< /S /GoToR /F (other.pdf) /D [7 /FitR 1 2 3 4] >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    auto& launch = static_cast<IActionLaunch&>(*actions.Get(0));
    ASSERT_EQ(launch.GetType(), kActionLaunch);
    // The action has no /F of its own; the name comes from the /Win dictionary.
    EXPECT_STREQ(launch.GetFileName(), L"setup.exe");
    // Compared exactly: "Print" is no operation.
    EXPECT_EQ(launch.GetOperation(), kLaunchNone);
    launch.SetOperation(kLaunchPrint);
    EXPECT_EQ(launch.GetOperation(), kLaunchPrint);
    // A value outside the known operations is ignored without an exception, and the one set before
    // stays.
    launch.SetOperation(7);
    EXPECT_EQ(launch.GetOperation(), kLaunchPrint);
    // An entry that is absent reads as a null pointer, so callers must check before they use the
    // text.
    EXPECT_EQ(launch.GetParameters(), nullptr);

    auto& remote = static_cast<IActionGotoR&>(*actions.Get(1));
    ASSERT_EQ(remote.GetType(), kActionGoToR);
    EXPECT_STREQ(remote.GetFileName(), L"other.pdf");
    // A destination in another file gives its page as a plain number, so 7 is taken as it stands
    // although this document has one page. /FitR lists left, bottom, right, top, which makes 2 the
    // bottom.
    PDF_Destination destination = remote.GetDestination();
    EXPECT_EQ(destination.page, 7);
    EXPECT_EQ(destination.fitType, kFitRect);
    EXPECT_DOUBLE_EQ(destination.rect.bottom, 2);
    // A page that only the other file has is kept.
    destination.page = 40;
    remote.SetDestination(destination);
    EXPECT_EQ(remote.GetDestination().page, 40);
    // A Cyrillic letter has no place in Latin-1, so the name has to be stored in an encoding that
    // can hold it.
    remote.SetFileName(L"\u0436.pdf");
    EXPECT_STREQ(remote.GetFileName(), L"\u0436.pdf");
}

}  // namespace

namespace {

TEST(Actions, SetStateListsHoldEachGroupOnce) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    ILayerGroups& groups = *document->GetLayerGroups();
    ILayerGroup* layer = groups.GetLayerGroup(groups.AddLayerGroup(L"layer", true));
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    auto& change = static_cast<IActionSetLayerGroupState&>(*actions.Get(actions.Add(kActionSetOCGState)));
    // The layer goes into the list of groups to turn off first; adding it to the toggle list then
    // takes it out of there, because a group can have just one change in an action.
    change.GetOffList()->Add(layer);
    EXPECT_TRUE(change.GetOffList()->Contains(layer));
    change.GetToggleList()->Add(layer);
    EXPECT_FALSE(change.GetOffList()->Contains(layer));
    EXPECT_TRUE(change.GetToggleList()->Contains(layer));
    change.GetToggleList()->Remove(layer);
    EXPECT_FALSE(change.GetToggleList()->Contains(layer));
    // A null group is refused with an exception, unlike the out-of-range numbers elsewhere, which
    // are ignored.
    EXPECT_EQ(CodeOf([&] { change.GetOnList()->Add(nullptr); }), kErrorBadPtr);
}

}  // namespace

namespace {

TEST(Actions, TransitionsReadTheirDefaultsAndWriteWhatIsAsked) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Trans /Trans << /S /Fly /B true /Di /None >> /Next 21 0 R >>")
                      .Object(21, "<< /S /Trans >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    // The style joins two entries: /S /Fly together with /B true reads as the opaque kind. Setting
    // plain kTransitionFly must therefore undo the effect of /B too.
    auto& fly = static_cast<IActionTrans&>(*actions.Get(0));
    ASSERT_EQ(fly.GetType(), kActionTrans);
    EXPECT_EQ(fly.GetStyle(), kTransitionFlyOpaque);
    EXPECT_EQ(fly.GetDirectionKind(), kDirectionNone);
    fly.SetStyle(kTransitionFly);
    EXPECT_EQ(fly.GetStyle(), kTransitionFly);
    // The direction is either a name or an angle. Setting an angle replaces the name None, and the
    // kind changes with it.
    fly.SetDirection(90);
    EXPECT_EQ(fly.GetDirectionKind(), kDirectionAngle);

    // This action has no /Trans dictionary at all, so the getters must supply the defaults, and
    // the setters must make a place to write to.
    auto& plain = static_cast<IActionTrans&>(*actions.Get(1));
    EXPECT_EQ(plain.GetStyle(), kTransitionReplace);
    EXPECT_DOUBLE_EQ(plain.GetDuration(), 1);
    EXPECT_DOUBLE_EQ(plain.GetScale(), 1);
    EXPECT_EQ(plain.GetMotion(), 0);
    plain.SetStyle(kTransitionBlinds);
    plain.SetDirectionKind(kDirectionVertical);
    plain.SetMotion(1);
    // The unknown style is ignored as a whole: the style set before stays, and so do the direction
    // and the motion.
    plain.SetStyle(-1);
    EXPECT_EQ(plain.GetStyle(), kTransitionBlinds);
    EXPECT_EQ(plain.GetDirectionKind(), kDirectionVertical);
    EXPECT_EQ(plain.GetMotion(), 1);
}

}  // namespace

namespace {

// If each Add walked the chain from its start, 20,000 actions would take about 200 million steps,
// and the loop that reads by index as many again. There is no time limit in the code, so a change
// that brings such walks back shows in the running time, not as a failed check.
TEST(Actions, ALongChainIsAppendedAndWalkedByIndexInLinearTime) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IActions& actions = *document->GetActions(kTriggerDocumentWillPrint);
    constexpr uint32_t kActions = 20000;
    for (uint32_t index = 0; index < kActions; ++index)
        actions.Add(kActionNamed);
    uint32_t named = 0;
    // GetCount is asked again in every round, so it too has to be cheap on a long chain. The
    // comparison adds 1 for a match and 0 otherwise.
    for (uint32_t index = 0; index < actions.GetCount(); ++index)
        named += actions.Get(index)->GetType() == kActionNamed;
    EXPECT_EQ(named, kActions);
}

TEST(Actions, VolumesReadWithinTheirRangeAndScriptsFromStreams) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Sound /Volume 3.5 /Next 21 0 R >>")
                      .Object(21, "<< /S /Sound /Volume -7 /Next 22 0 R >>")
                      .Object(22, "<< /S /Rendition /OP 0 /JS 23 0 R >>")
                      .Stream(23, "", "play()")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    ASSERT_EQ(actions.GetCount(), 3u);
    // The volume is brought into the range from -1 to 1 when read: 3.5 becomes 1 and -7 becomes
    // -1. The casts to a reference throw on a wrong type, so they check the type of the action as
    // well.
    EXPECT_EQ(dynamic_cast<IActionSound&>(*actions.Get(0)).GetVolume(), 1.0);
    EXPECT_EQ(dynamic_cast<IActionSound&>(*actions.Get(1)).GetVolume(), -1.0);
    // /JS may be a string or a stream; here it refers to a stream, whose content is returned as
    // text.
    EXPECT_STREQ(dynamic_cast<IActionRendition&>(*actions.Get(2)).GetScript(), L"play()");
}

TEST(Actions, MediaHideAndEmbeddedGoToActionsReadTheirEntries) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 20 0 R")
                      .Object(20, "<< /S /Movie /T (Intro) /Operation /Rewind /Next 21 0 R >>")
                      .Object(21, "<< /S /Rendition /OP 3.0 /JS (play) /Next 22 0 R >>")
                      .Object(22, "<< /S /Hide /Next 23 0 R >>")
                      .Object(23, "<< /S /GoToE /F 24 0 R /D [2 /Fit] /Next 26 0 R >>")
                      .Object(24, "<< /Type /Filespec /F (inner.pdf) /EF << /F 25 0 R >> >>")
                      .Stream(25, "/Type /EmbeddedFile", "embedded bytes")
                      .Object(26, "<< /S /Rendition /OP 5 /R << /S /MR /N (clip) >> >>")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    ASSERT_EQ(actions.GetCount(), 5u);

    auto& movie = dynamic_cast<IActionMovie&>(*actions.Get(0));
    EXPECT_STREQ(movie.GetTitle(), L"Intro");
    // /Rewind is not an operation the format knows, so it reads as none. The setter below is as
    // strict and leaves the pause in place when it is given 7.
    EXPECT_EQ(movie.GetOperation(), kMovieNone);
    movie.SetOperation(kMoviePause);
    EXPECT_EQ(movie.GetOperation(), kMoviePause);
    movie.SetOperation(7);
    EXPECT_EQ(movie.GetOperation(), kMoviePause);

    auto& rendition = dynamic_cast<IActionRendition&>(*actions.Get(1));
    // /OP is written as the real number 3.0 and must count as the whole number 3, which means
    // resume. The 5 of the last action lies past the highest operation and reads as none.
    EXPECT_EQ(rendition.GetOperation(), kRenditionResume);
    EXPECT_STREQ(rendition.GetScript(), L"play");
    auto& shared = dynamic_cast<IActionRendition&>(*actions.Get(4));
    EXPECT_EQ(shared.GetOperation(), kRenditionNone);
    // One action's rendition can be given to another, and taken away again.
    EXPECT_EQ(rendition.GetRendition(), nullptr);
    IRendition* clip = shared.GetRendition();
    ASSERT_NE(clip, nullptr);
    // Asking twice gives the same object, so a caller may compare the pointers.
    EXPECT_EQ(shared.GetRendition(), clip);
    rendition.SetRendition(clip);
    EXPECT_NE(rendition.GetRendition(), nullptr);
    rendition.SetRendition(nullptr);
    EXPECT_EQ(rendition.GetRendition(), nullptr);

    auto& hide = dynamic_cast<IActionHide&>(*actions.Get(2));
    // /H is absent here, and the format's default is to hide.
    EXPECT_TRUE(hide.GetHide());
    hide.SetHide(false);
    EXPECT_FALSE(hide.GetHide());

    auto& embedded = dynamic_cast<IActionGotoE&>(*actions.Get(3));
    EXPECT_EQ(embedded.GetType(), kActionGoToE);
    EXPECT_STREQ(embedded.GetFileName(), L"inner.pdf");
    EXPECT_EQ(embedded.GetDestination().page, 2);
    // The stream starts with 24 characters and the embedded file has 14. The export must start at
    // the front and cut off the rest, or the old tail would follow the new content.
    IStream* data = Testing::MemoryStream("older and longer content");
    embedded.ExportEmbeddedFile(data);
    EXPECT_EQ(Testing::ContentOf(data), "embedded bytes");
    data->Release();
    IStream* replacement = Testing::MemoryStream("new bytes");
    embedded.ImportEmbeddedFile(replacement);
    replacement->Release();
    EXPECT_EQ(CodeOf([&] { embedded.ExportEmbeddedFile(nullptr); }), kErrorBadPtr);

    // The getters might answer from memory, so the saved file is searched for the values set
    // above: the movie's pause, the /H entry and the imported bytes.
    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("/Operation /Pause"));
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("/H false"));
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("new bytes"));
}

TEST(Actions, FormActionsNameTheirFieldsAndSteerTheirFlags) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/OpenAction 30 0 R /AcroForm << /Fields [10 0 R 11 0 R] >>")
                      .Object(10, "<< /FT /Tx /T (name) /V (Ann) >>")
                      .Object(11, "<< /FT /Tx /T (city) /V (Oslo) >>")
                      .Object(30,
                              "<< /S /SubmitForm /F << /FS /URL /F (https://example.org/in) >> "
                              "/Flags 44 /Next 31 0 R >>")
                      .Object(31, "<< /S /ResetForm /Next 32 0 R >>")
                      .Object(32, "<< /S /ImportData /F 33 0 R >>")
                      .Object(33, "<< /Type /Filespec /F (values.fdf) /EF << /F 34 0 R >> >>")
                      .Stream(34, "/Type /EmbeddedFile", "%FDF-1.2")
                      .Build());
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    ASSERT_EQ(actions.GetCount(), 3u);
    IFieldItem* name = document->GetFormFields()->Find(L"name");
    IFieldItem* city = document->GetFormFields()->Find(L"city");
    ASSERT_TRUE(name && city);

    // /Flags 44 is GET (0x8), XFDF (0x20) and HTML (0x4): XFDF wins over HTML.
    auto& submit = dynamic_cast<IActionSubmitForm&>(*actions.Get(0));
    EXPECT_STREQ(submit.GetURL(), L"https://example.org/in");
    EXPECT_EQ(submit.GetMethod(), kSubmitGet);
    EXPECT_EQ(submit.GetFormat(), kSubmitXfdf);
    // The method and the format live in the same number as the options but are not reported among
    // them. 44 is 0x8 + 0x20 + 0x4, which leaves nothing for the options.
    EXPECT_EQ(submit.GetOptions(), 0u);
    // Setting these options also moves the action from GET and XFDF to POST and FDF. A caller who
    // wants another method or format has to set it after the options, as the lines below do.
    submit.SetOptions(kSubmitIncludeNoValueFields | kSubmitEmbedForm);
    EXPECT_EQ(submit.GetOptions(), uint32_t{kSubmitIncludeNoValueFields | kSubmitEmbedForm});
    EXPECT_EQ(submit.GetMethod(), kSubmitPost);
    EXPECT_EQ(submit.GetFormat(), kSubmitFdf);
    submit.SetOptions(kSubmitIncludeNoValueFields);
    submit.SetMethod(kSubmitGet);
    submit.SetFormat(kSubmitHtml);
    // The text format is not taken up here, and the action stays with HTML.
    submit.SetFormat(kSubmitText);
    EXPECT_EQ(submit.GetFormat(), kSubmitHtml);
    // The list now names city alone, and without the exclude flag it says what to send. That is
    // why the data below holds no name field.
    submit.GetFields()->Add(city);
    EXPECT_TRUE(submit.GetFields()->Contains(city));
    EXPECT_FALSE(submit.GetFields()->Contains(name));
    EXPECT_EQ(CodeOf([&] { submit.GetFields()->Add(nullptr); }), kErrorBadPtr);
    IStream* data = Testing::MemoryStream("");
    // In the HTML format the data is written as name=value pairs, with the field's name and its
    // current value.
    submit.WriteSubmitData(data);
    EXPECT_EQ(Testing::ContentOf(data), "city=Oslo");
    data->Release();

    // A field of another document is a valid object, but this action could not refer to it in its
    // own file, so it is refused in the same way as a bad pointer.
    LibraryDocument other;
    other.Open(PdfBuilder::Pages(1, "/AcroForm << /Fields [10 0 R] >>").Object(10, "<< /FT /Tx /T (x) >>").Build());
    auto& reset = dynamic_cast<IActionResetForm&>(*actions.Get(1));
    EXPECT_EQ(CodeOf([&] { reset.GetFields()->Add(other->GetFormFields()->Find(L"x")); }), kErrorBadPtr);
    EXPECT_FALSE(reset.GetExclude());
    // The flag turns the list from the fields to reset into the fields to spare. Adding and
    // removing fields afterwards must leave it as it was.
    reset.SetExclude(true);
    reset.GetFields()->Add(name);
    reset.GetFields()->Add(city);
    reset.GetFields()->Remove(city);
    EXPECT_TRUE(reset.GetExclude());

    auto& import = dynamic_cast<IActionImportData&>(*actions.Get(2));
    EXPECT_STREQ(import.GetFileName(), L"values.fdf");
    IStream* embedded = Testing::MemoryStream("");
    import.ExportEmbeddedFile(embedded);
    EXPECT_EQ(Testing::ContentOf(embedded), "%FDF-1.2");
    embedded->Release();
    import.SetFileName(L"other.fdf");
    EXPECT_STREQ(import.GetFileName(), L"other.fdf");

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    // IncludeNoValueFields 0x2, GET 0x8, HTML 0x4.
    EXPECT_THAT(plain, HasSubstr("/Flags 14"));
    // The line break belongs to the search text: without it, the /Flags 14 of the submit action
    // would match as well. The 1 is the exclude flag of the reset action.
    EXPECT_THAT(plain, HasSubstr("/Flags 1\n"));
    EXPECT_THAT(plain, HasSubstr("(other.fdf)"));
}

TEST(Actions, HideMovieAnd3DViewActionsTakeAnnotationsOfTheirDocument) {
    LibraryDocument document;
    document.Open(PdfBuilder::OnePage("", "", "/Annots [10 0 R 11 0 R 12 0 R]",
                                      "/OpenAction 30 0 R /AcroForm << /Fields [13 0 R] >>")
                      .Object(10, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>")
                      .Object(11, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] >>")
                      .Object(12, "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /Rect [0 0 10 10] /P 3 0 R >>")
                      .Object(13, "<< /FT /Tx /T (name) /Kids [12 0 R] >>")
                      .Object(30, "<< /S /Hide /T 10 0 R /Next 31 0 R >>")
                      .Object(31, "<< /S /Movie /Next 32 0 R >>")
                      .Object(32, "<< /S /GoTo3DView /V /F /Next 33 0 R >>")
                      .Object(33, "<< /S /Hide /T [(name) 11 0 R] >>")
                      .Build());
    // The chain runs hide, movie, 3D view, hide, at indexes 0 to 3. On the page, /Annots gives the
    // square index 0, the circle 1 and the widget 2.
    IActions& actions = *document->GetActions(kTriggerDocumentOpen);
    IAnnotations& annotations = *document->GetPages()->GetPage(0)->GetAnnotations();
    IAnnotation* square = annotations.GetAnnotation(0);
    IAnnotation* circle = annotations.GetAnnotation(1);

    // A single target becomes the first of an array when another joins it.
    IAnnotationsList& targets = *dynamic_cast<IActionHide&>(*actions.Get(0)).GetTargets();
    EXPECT_TRUE(targets.Contains(square));
    EXPECT_FALSE(targets.Contains(circle));
    targets.Add(circle);
    EXPECT_TRUE(targets.Contains(square));
    EXPECT_TRUE(targets.Contains(circle));
    // The circle was added after the square, so removing the square takes out the first of the two
    // entries.
    targets.Remove(square);
    EXPECT_FALSE(targets.Contains(square));
    EXPECT_EQ(CodeOf([&] { targets.Add(nullptr); }), kErrorBadPtr);

    LibraryDocument other;
    other.Open(PdfBuilder::OnePage("", "", "/Annots [10 0 R]")
                   .Object(10, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>")
                   .Build());
    // An annotation from another document makes even the question whether it is in the list throw,
    // where an annotation of this document that is not listed gives false.
    IAnnotation* foreign = other->GetPages()->GetPage(0)->GetAnnotations()->GetAnnotation(0);
    EXPECT_EQ(CodeOf([&] { targets.Contains(foreign); }), kErrorBadPtr);

    // A field named by its full name stands for its widgets.
    IAnnotation* widget = annotations.GetAnnotation(2);
    ASSERT_NE(widget, nullptr);
    // The array mixes two ways to name a target: the text "name" for a field and a reference to
    // the circle. The widget is found through its parent, field 13, whose /T is that text.
    IAnnotationsList& byName = *dynamic_cast<IActionHide&>(*actions.Get(3)).GetTargets();
    EXPECT_TRUE(byName.Contains(widget));
    EXPECT_TRUE(byName.Contains(circle));
    EXPECT_FALSE(byName.Contains(square));

    auto& movie = dynamic_cast<IActionMovie&>(*actions.Get(1));
    EXPECT_EQ(movie.GetAnnotation(), nullptr);
    movie.SetAnnotation(square);
    // The action gives back the very object that the page's list returned, not a second one for
    // the same annotation.
    EXPECT_EQ(movie.GetAnnotation(), square);
    EXPECT_EQ(CodeOf([&] { movie.SetAnnotation(foreign); }), kErrorBadPtr);
    auto& view = dynamic_cast<IActionGoto3DView&>(*actions.Get(2));
    EXPECT_EQ(view.GetType(), kActionGoTo3DView);
    view.SetTargetAnnotation(circle);
    // The reserved members exist but hold nothing: the object is null, and setting the value to 5
    // has no effect, so it still reads 0.
    EXPECT_EQ(view.GetReservedObject(), nullptr);
    view.SetReservedValue(5);
    EXPECT_EQ(view.GetReservedValue(), 0);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    EXPECT_THAT(plain, HasSubstr("/T [\n"));
    EXPECT_THAT(plain, HasSubstr("/Annotation "));
    EXPECT_THAT(plain, HasSubstr("/TA "));
}

TEST(Actions, PagesKeepTheirOpenAndCloseActionsInTheirAdditionalActions) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2).Build());
    IPage& page = *document->GetPages()->GetPage(1);
    // Triggers belong to one kind of owner, and a page refuses the one for opening a document.
    EXPECT_EQ(CodeOf([&] { page.GetActions(kTriggerDocumentOpen); }), kErrorInvalidUse);
    IActions& opening = *page.GetActions(kTriggerPageOpen);
    // The list exists before there is an action in it, and later calls return the same one. The
    // nested calls for the closing actions below depend on that, since they ask for the list once
    // to add and once more to get.
    EXPECT_EQ(page.GetActions(kTriggerPageOpen), &opening);
    EXPECT_EQ(opening.GetCount(), 0u);
    static_cast<IActionNamed&>(*opening.Get(opening.Add(kActionNamed))).SetName(L"NextPage");
    static_cast<IActionURI&>(
        *page.GetActions(kTriggerPageClose)->Get(page.GetActions(kTriggerPageClose)->Add(kActionURI)))
        .SetURI(L"http://example.org/");

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    // The page's dictionary needs /AA to hold the two lists. The name and the type searched for
    // next show that both actions were written, each from its own trigger.
    EXPECT_THAT(plain, HasSubstr("/AA"));
    EXPECT_THAT(plain, HasSubstr("/N /NextPage"));
    EXPECT_THAT(plain, HasSubstr("/S /URI"));
}

// Reads and then overwrites the damaged entries of seventeen actions, one after the other. Few
// values are compared: the test is that the calls get through, that the chain stays whole and that
// the saved file still passes qpdf.
TEST(Actions, DamagedEntriesReadAsAbsentAndAreWrittenOver) {
    // A chain of one action of each type, each with entries of the wrong kind.
    const char* const actions[] = {
        "/S /GoTo /D 5",
        "/S /GoToR /F 3 /D (x)",
        "/S /GoToE /F << /EF 3 >> /T 4 /D [1]",
        "/S /Launch /Win 3 /F << >> /NewWindow 1",
        "/S /URI /URI 5 /IsMap 3",
        "/S /Sound /Sound 5 /Volume (x) /Repeat 2",
        "/S /Movie /T 3 /Operation /Foo /Annotation 4",
        "/S /Hide /T 5 /H 2",
        "/S /Named /N (x)",
        "/S /SubmitForm /F 4 /Fields 3 /Flags (x)",
        "/S /ResetForm /Fields [1 null] /Flags -1",
        "/S /ImportData /F 5",
        "/S /JavaScript /JS 5",
        "/S /SetOCGState /State [/ON 3 /Foo null]",
        "/S /Rendition /OP 9 /R 3 /JS 4",
        "/S /Trans /Trans 5",
        "/S /GoTo3DView /TA 3 /V 2",
    };
    // The chain hangs on a link annotation, object 5, so it is reached through the page and the
    // activate trigger and not through the document.
    PdfBuilder builder = PdfBuilder::OnePage("", "", "/Annots [5 0 R]");
    builder.Object(5, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A 10 0 R >>");
    // Action i becomes object 10 + i and points to 11 + i, so the seventeen fill objects 10 to 26.
    // The last one gets null, which ends the chain like an absent entry.
    for (int i = 0; i < static_cast<int>(std::size(actions)); ++i) {
        const std::string next =
            i + 1 < static_cast<int>(std::size(actions)) ? std::to_string(11 + i) + " 0 R" : "null";
        builder.Object(10 + i, "<< /Type /Action " + std::string(actions[i]) + " /Next " + next + " >>");
    }
    LibraryDocument document;
    document.Open(builder.Build());
    IActions& chain =
        *document->GetPages()->GetPage(0)->GetAnnotations()->GetAnnotation(0)->GetActions(kTriggerActivate);
    // An action with wrong entries still counts. If one were dropped, the loop below would leave
    // its type untested without a sign.
    ASSERT_EQ(chain.GetCount(), std::size(actions));
    // Some getters may report damage with the library's own exception, and that is accepted. An
    // exception of another type still gets through and fails the test.
    const auto swallow = [](auto call) {
        try {
            call();
        } catch (const IExceptionPDF&) {
        }
    };
    const PDF_Destination first{.page = 0, .fitType = 1, .zoom = 100, .rect = {}};
    // One stream serves the whole loop as target of the exports and as source for the import, so
    // its content changes from action to action. Nothing compares it.
    IStream* scratch = Testing::MemoryStream("bytes");
    // Each cast gives null unless the action has that interface, so an action goes through the
    // block made for its type. New action types need a block here as well as an entry in the array
    // above.
    for (uint32_t index = 0; index < chain.GetCount(); ++index) {
        IAction* action = chain.Get(index);
        action->GetType();
        action->IsExecutable();
        // The getter comes before the setter here and in the blocks below. In the other order the
        // damaged value would already be replaced when it is read.
        if (auto* go = dynamic_cast<IActionGoto*>(action))
            swallow([&] { go->GetDestination(); }), go->SetDestination(first);
        if (auto* remote = dynamic_cast<IActionGotoR*>(action)) {
            remote->GetFileName(), remote->SetFileName(L"other.pdf");
            swallow([&] { remote->GetDestination(); });
        }
        // The export runs on the broken /EF entry first; the import then has to put a proper file
        // specification in its place.
        if (auto* embedded = dynamic_cast<IActionGotoE*>(action)) {
            embedded->GetFileName(), embedded->ExportEmbeddedFile(scratch), embedded->ImportEmbeddedFile(scratch);
            embedded->SetFileName(L"e.pdf");
            swallow([&] { embedded->GetDestination(); });
        }
        if (auto* launch = dynamic_cast<IActionLaunch*>(action)) {
            launch->GetFileName(), launch->GetDirectory(), launch->GetParameters(), launch->GetNewWindow();
            launch->GetOperation(), launch->SetFileName(L"a.exe"), launch->SetOperation(1), launch->SetNewWindow(true);
        }
        if (auto* uri = dynamic_cast<IActionURI*>(action)) uri->GetURI(), uri->GetIsMap(), uri->SetURI(L"https://a.b/");
        if (auto* sound = dynamic_cast<IActionSound*>(action)) {
            sound->GetVolume(), sound->GetRepeat(), sound->ExportSound(scratch), sound->SetVolume(0.5);
        }
        if (auto* movie = dynamic_cast<IActionMovie*>(action)) {
            movie->GetTitle(), movie->GetOperation(), movie->SetTitle(L"t"), movie->SetOperation(2);
        }
        if (auto* hide = dynamic_cast<IActionHide*>(action)) hide->GetHide(), hide->SetHide(false);
        if (auto* named = dynamic_cast<IActionNamed*>(action)) named->GetName(), named->SetName(L"NextPage");
        if (auto* submit = dynamic_cast<IActionSubmitForm*>(action)) {
            submit->GetURL(), submit->GetOptions(), submit->GetMethod(), submit->GetFormat();
            submit->SetURL(L"https://a.b/submit"), submit->SetFormat(2), submit->SetMethod(0);
        }
        if (auto* reset = dynamic_cast<IActionResetForm*>(action)) reset->GetExclude(), reset->SetExclude(true);
        if (auto* import = dynamic_cast<IActionImportData*>(action)) {
            import->GetFileName(), import->ExportEmbeddedFile(scratch), import->SetFileName(L"d.fdf");
        }
        if (auto* script = dynamic_cast<IActionJS*>(action)) script->GetScript(), script->SetScript(L"1;");
        // Asking for the three lists is enough here, since they have to be built from a /State
        // array that starts with a number and has an unknown name in it.
        if (auto* states = dynamic_cast<IActionSetLayerGroupState*>(action)) {
            states->GetOnList(), states->GetOffList(), states->GetToggleList();
        }
        if (auto* rendition = dynamic_cast<IActionRendition*>(action)) {
            rendition->GetOperation(), rendition->GetScript(), rendition->SetOperation(1), rendition->SetScript(L"2;");
        }
        // /Trans is the number 5 where a dictionary belongs, so the getters fall back to defaults
        // and the setters have to replace the number.
        if (auto* trans = dynamic_cast<IActionTrans*>(action)) {
            trans->GetStyle(), trans->GetDuration(), trans->GetDirectionKind(), trans->GetMotion();
            trans->GetDirection(), trans->GetScale(), trans->SetStyle(1), trans->SetDuration(2),
                trans->SetDirection(90);
        }
    }
    scratch->Release();
    const Testing::ScratchFolder folder;
    folder.Write("actions.pdf", document.Save());
    // qpdf ends with 0 when it finds neither errors nor warnings, so a file it merely had to
    // repair fails too. The second run is made only on failure, to show what it reported.
    EXPECT_EQ(folder.Run("qpdf --check actions.pdf").exitCode, 0) << folder.Run("qpdf --check actions.pdf").out;
}

}  // namespace
