// Fails each write to a file, and each allocation, of a small open, edit and save in turn. Only the checked build
// can make them fail.
#ifdef MVPDF_CHECKED

#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "document/Document.h"
#include "objects/Objects.h"
#include "objects/streams/FileStream.h"
#include "pages/Page.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"
#include "support/checked/GuardPages.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CFileStream;

constexpr std::string_view kEarlierTarget = "what the target held";

/// Two pages and, behind the catalog, a stream that no compression shrinks and that takes several writes.
std::string SourceFile() {
    std::string noise(900 * 1024, '\0');
    uint32_t state = 1;
    for (char& byte : noise) {
        state = state * 1664525 + 1013904223;
        byte = static_cast<char>(state >> 24);
    }
    return PdfBuilder::Pages(2, "/Extra 10 0 R").Stream(10, "", noise).Build();
}

/// What one run of a scenario came to: empty when it succeeded, else the failure that it reported.
using Outcome = std::string;

/// A public error, and whether the thread's last error says that the disk is full, as a host reads it.
Outcome PublicError(const MV_PDF_LIB::IExceptionPDF& exception) {
    const bool isDiskFull = GetLastError() == ERROR_DISK_FULL;
    return "public error " + std::to_string(exception.GetCode()) + (isDiskFull ? " (disk full)" : "");
}

void Edit(CPDFDocument& document) {
    document.GetPageAt(0)->SetKey("Rotate", document.New<CPDFNumber>(90));
    document.GetInfoDictionary(true)->SetKey("Title", document.New<CPDFString>("Edited"));
}

/// Opens source.pdf as a host does, edits it and saves it over target.pdf.
Outcome SaveAsHostDoes(const ScratchFolder& folder) {
    try {
        CPDFDocument document;
        document.OpenFile(folder.Path("source.pdf").c_str(), nullptr, nullptr, nullptr, true);
        Edit(document);
        document.SaveFile(folder.Path("target.pdf").c_str(), nullptr);
        return {};
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        return PublicError(exception);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

/// Opens source.pdf as a host does, edits it and saves it into a stream of the host's, which writes target.pdf.
Outcome SaveIntoHostStream(const ScratchFolder& folder) {
    try {
        CPDFDocument document;
        document.OpenFile(folder.Path("source.pdf").c_str(), nullptr, nullptr, nullptr, true);
        Edit(document);
        const auto target = CFileStream::Open(folder.Path("target.pdf"), GENERIC_WRITE, 0, CREATE_ALWAYS);
        if (!target) return "no target";
        document.SaveStream(target.get(), nullptr);
        return {};
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        return PublicError(exception);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

/// Opens source.pdf for update, edits it and appends the changes to it in place.
Outcome UpdateInPlace(const ScratchFolder& folder) {
    try {
        CPDFDocument document;
        const OpenResult opened =
            document.OpenFile(folder.Path("source.pdf").c_str(), nullptr, nullptr,
                              OpenFlag::Public | OpenFlag::OnDemand | OpenFlag::TrackChanges | OpenFlag::ReadInPlace);
        if (opened != OpenResult::Opened) return "open result " + std::to_string(static_cast<int>(opened));
        Edit(document);
        const IncrementalResult saved = document.SaveIncrementalToFile(nullptr, nullptr, nullptr);
        if (saved != IncrementalResult::Saved) return "save result " + std::to_string(static_cast<int>(saved));
        return {};
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

struct Scenario {
    const char* name;
    std::function<Outcome(const ScratchFolder&)> run;
    /// Where the changes go.
    const char* output;
    /// Whether a run that fails leaves what the output held; a host's stream has no way back.
    bool keepsOutput;
};

const Scenario kScenarios[] = {
    {"SaveAsHostDoes", SaveAsHostDoes, "target.pdf", true},
    {"SaveIntoHostStream", SaveIntoHostStream, "target.pdf", false},
    {"UpdateInPlace", UpdateInPlace, "source.pdf", true},
};

struct Fault {
    const char* name;
    std::function<void(long)> failAfter;
    std::function<bool()> hasFailed;
    /// What a run that met the fault may report.
    std::vector<Outcome> documented;
};

const Fault kFaults[] = {
    {"Write",
     [](long count) { CFileStream::FailWriteAfter(count); },
     CFileStream::HasFailedWrite,
     // A save that cannot write the file or the stream, saying why, or update the file.
     {"public error " + std::to_string(MV_PDF_LIB::kErrorBadPath) + " (disk full)",
      "public error " + std::to_string(MV_PDF_LIB::kErrorBadPtr) + " (disk full)",
      "save result " + std::to_string(static_cast<int>(IncrementalResult::BadFile))}},
    {"Allocation",
     FailAllocationAfter,
     HasFailedAllocation,
     {"public error " + std::to_string(MV_PDF_LIB::kErrorOutOfMemory), "out of memory"}},
};

class InjectedFailure : public testing::TestWithParam<std::tuple<Scenario, Fault>> {};

// Runs the scenario once for each write or allocation that it makes, failing that one. Each run reports the
// documented error or, where the failure was overcome, writes what a run without it writes; the source stays as it
// was unless the update succeeded, and the file that a failed save aimed at keeps what it held, unless it lies behind
// a host's stream.
TEST_P(InjectedFailure, FailsWithTheDocumentedErrorAndHarmsNoFile) {
    const auto& [scenario, fault] = GetParam();
    const ScratchFolder folder;
    const std::string source = SourceFile();
    const auto reset = [&] {
        folder.Write("source.pdf", source);
        folder.Write("target.pdf", kEarlierTarget);
    };
    reset();
    ASSERT_EQ(scenario.run(folder), "");
    const size_t expectedSize = folder.Read(scenario.output).size();

    long count = 0;
    for (;; ++count) {
        reset();
        fault.failAfter(count);
        const Outcome outcome = scenario.run(folder);
        fault.failAfter(-1);
        if (!fault.hasFailed()) {
            EXPECT_EQ(outcome, "");
            break;
        }
        if (!outcome.empty()) {
            EXPECT_NE(std::find(fault.documented.begin(), fault.documented.end(), outcome), fault.documented.end())
                << "failing number " << count << ": " << outcome;
            EXPECT_EQ(folder.Read("source.pdf"), source) << "failing number " << count;
            if (scenario.keepsOutput) {
                EXPECT_EQ(folder.Read("target.pdf"), kEarlierTarget) << "failing number " << count;
            }
        } else {
            // The dates of the saves may differ in length only where the clock turns over; the sizes agree.
            EXPECT_EQ(folder.Read(scenario.output).size(), expectedSize) << "failing number " << count;
            if (scenario.output != std::string_view("source.pdf")) {
                EXPECT_EQ(folder.Read("source.pdf"), source);
            }
        }
        if (HasFatalFailure() || testing::Test::HasFailure()) break;
    }
    EXPECT_GT(count, 0);
    RecordProperty("injected", static_cast<int>(count));
}

INSTANTIATE_TEST_SUITE_P(All, InjectedFailure,
                         testing::Combine(testing::ValuesIn(kScenarios), testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace Testing

#endif
