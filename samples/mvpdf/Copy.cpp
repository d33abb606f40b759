/*
 * Opens a PDF and saves it again in one of five layouts, encrypted on request. RunCopy checks how
 * the options combine before it opens anything, then has Encrypt change the open document, and
 * ends in one of three saves: PDF/A, incremental or full. Encrypt and the save settings only alter
 * state in memory, so they have to come before the save call that writes it out.
 */
#include <mvpdf/DocumentInfo.h>
#include <mvpdf/SecurityInfo.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/FormatInfo.h>

#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;
using PDFQUORVEL::IFormatInfo;
using PDFQUORVEL::kVersion1_3;
using PDFQUORVEL::kVersion1_4;
using PDFQUORVEL::kVersion1_5;
using PDFQUORVEL::kVersion1_6;
using PDFQUORVEL::kVersion1_7;

/// What the standard security handler's fifth revision is declared as: an extension of 1.7.
constexpr const wchar_t* kExtensionPrefix = L"ADBE";
constexpr int32_t kAes256ExtensionLevel = 3;

// One row of the table that turns a name given to --encrypt into library settings.
struct Cipher {
    std::wstring_view name;
    int32_t algorithm;
    uint32_t bits;
    /// The least version that knows it.
    uint32_t version;
};

// Every name that RunCopy offers for --encrypt needs a row here: without one the search finds
// nothing, and the copy would be saved without encryption.
constexpr Cipher kCiphers[] = {
    {L"rc4-40", kAlgorithmRC4, kKeyLength40, kVersion1_3},
    {L"rc4-128", kAlgorithmRC4, kKeyLength128, kVersion1_4},
    {L"aes-128", kAlgorithmAES, kKeyLength128, kVersion1_6},
    {L"aes-256", kAlgorithmAES, kKeyLength256, kVersion1_7},
};

void RequireVersion(IFormatInfo& format, uint32_t version) {
    if (format.GetVersion() < version) format.SetVersion(version);
}

void Encrypt(Command& command, IDocument& document, const Cipher& cipher) {
    IFormatInfo& format = *document.GetEngineDocument(0)->GetFormatInfo();
    ISecurityInfo& security = *document.GetSecurityInfo();
    Attempt(command.Argument(0), [&] {
        security.SetEncrypted(true);
        security.SetAlgorithm(cipher.algorithm);
        security.SetKeyLength(cipher.bits);
        // A password that was not given is passed as an empty string. The temporary string lives
        // until the call returns, so its pointer is good for that long.
        security.SetUserPassword(command.OptionValue(L"--user").value_or(L"").c_str());
        security.SetOwnerPassword(command.OptionValue(L"--owner").value_or(L"").c_str());
    });
    RequireVersion(format, cipher.version);
    // 256-bit keys need more than version 1.7: the extension is declared too. A document at level
    // 0 is raised to 3, and one already at 3 or above keeps its level.
    if (cipher.bits == kKeyLength256 && format.GetExtensionLevel(kExtensionPrefix) < kAes256ExtensionLevel) {
        format.SetExtension(kExtensionPrefix, kVersion1_7, kAes256ExtensionLevel);
    }
}

void RunCopy(Command& command) {
    const std::wstring layout =
        command.Choice(L"--layout", L"classic", {L"classic", L"compressed", L"linearized", L"incremental", L"pdfa"});
    const std::optional<std::wstring> encryption = command.OptionValue(L"--encrypt");
    const Cipher* cipher = nullptr;
    if (encryption) {
        // PDF/A forbids encryption, and an incremental save keeps the bytes already in the file,
        // so neither layout can take a new cipher.
        if (layout == L"incremental" || layout == L"pdfa") {
            throw UsageError(L"--encrypt cannot be combined with the layout " + layout);
        }
        const std::wstring chosen = command.Choice(L"--encrypt", L"", {L"rc4-40", L"rc4-128", L"aes-128", L"aes-256"});
        for (const Cipher& candidate : kCiphers) {
            // The pointer leads into the constant table, so it stays valid after the loop. A null
            // cipher later means that no encryption was asked for.
            if (candidate.name == chosen) cipher = &candidate;
        }
    } else if (command.HasOption(L"--user") || command.HasOption(L"--owner")) {
        // Without a cipher the passwords would have no effect, so they are refused rather than
        // dropped in silence.
        throw UsageError(L"--user and --owner go with --encrypt");
    }

    const std::wstring target = command.Path(1);
    const bool incremental = layout == L"incremental";
    LibraryDocument document;
    // An incremental save needs a document opened for update, so the layout must be known before
    // this call.
    document.Open(command, 0, incremental);
    IFormatInfo& format = *document->GetEngineDocument(0)->GetFormatInfo();
    if (cipher) Encrypt(command, *document, *cipher);

    ProgressLine progress(L"saving");
    // This path does without Attempt, so that invalid use gets a message of its own. It returns
    // before the compression and linearization settings, which belong to the full save.
    if (layout == L"pdfa") {
        try {
            document->SaveAsPDFAToFile(target.c_str(), kPdfA1b, &progress, nullptr);
        } catch (const MV_PDF_LIB::IExceptionInvalidUse&) {
            throw Refusal(command.Argument(1) +
                          L": it cannot be made PDF/A: a font has no program to embed, or there is no page");
        } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
            throw Refusal(command.Argument(1) + L": " + Describe(exception, GetLastError()));
        }
        return;
    }
    Attempt(command.Argument(1), [&] {
        if (incremental) {
            // Onto the opened file itself, the changes are appended in place.
            const bool inPlace = target == command.Path(0);
            document->SaveIncrementalToFile(nullptr, inPlace ? nullptr : target.c_str(), &progress, nullptr);
            // Leaves only the lambda, skipping the settings of a full save.
            return;
        }
        const bool compressed = layout == L"compressed";
        // Object streams and cross-reference streams came with PDF 1.5, so an older document has
        // to declare at least that.
        if (compressed) RequireVersion(format, kVersion1_5);
        // Both settings are made for every full save, so classic turns them off explicitly,
        // whatever the library held after opening.
        document->SetCompression(compressed);
        format.SetLinearize(layout == L"linearized");
        document->SaveToFile(target.c_str(), &progress, nullptr);
    });
}

void ShowCopy(Tour& tour) {
    tour.Run({L"copy", tour.Sample(L"sample.pdf"), tour.Output(L"compressed.pdf"), L"--layout", L"compressed"});
    tour.Made(L"compressed.pdf", L"the sample with object streams and a cross-reference stream");
    tour.Run({L"copy", tour.Sample(L"sample.pdf"), tour.Output(L"encrypted.pdf"), L"--encrypt", L"aes-256", L"--user",
              L"open", L"--owner", L"change"});
    tour.Made(L"encrypted.pdf", L"the sample encrypted with AES-256: user password \"open\", owner \"change\"");
}

constexpr Option kOptions[] = {{L"--layout"}, {L"--encrypt"}, {L"--user"}, {L"--owner"}};

}  // namespace

// A const object at namespace scope is local to its file unless declared extern, and the other
// files could not link to it.
extern const Verb kCopy{.name = L"copy",
                        .synopsis =
                            L"IN OUT [--layout classic|compressed|linearized|incremental|pdfa] "
                            L"[--encrypt rc4-40|rc4-128|aes-128|aes-256 --user P --owner P]",
                        .summary = L"saves the document again, in one layout, encrypted if asked",
                        .reads = Reads::Pdf,
                        .fewestArguments = 2,
                        .mostArguments = 2,
                        .options = kOptions,
                        .run = RunCopy,
                        .tour = ShowCopy};

}  // namespace mvpdf
