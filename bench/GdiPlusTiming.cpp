#include "GdiPlusTiming.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace Bench {

/// One imported function. The stubs read and write its first three members by their offsets.
struct TimedImport {
    uint64_t ticks = 0;
    uint64_t calls = 0;
    void* target = nullptr;
    void** slot = nullptr;
    std::string name;
};
static_assert(offsetof(TimedImport, calls) == 8 && offsetof(TimedImport, target) == 16);

/// A call under way: where it returns to, what it called and when it entered.
struct TimingFrame {
    void* returnAddress;
    void* import;
    uint64_t start;
};
/// Calls under way at once: one, and more only through callbacks, which page drawing does not take.
constexpr size_t kFrameDepth = 64;

}  // namespace Bench

// The stubs below name these by their assembler names.
extern "C" {
__attribute__((used)) Bench::TimingFrame g_timingFrames[Bench::kFrameDepth] __asm__("mvpdf_timing_frames");
__attribute__((used)) Bench::TimingFrame* g_timingTop __asm__("mvpdf_timing_top") = g_timingFrames;
void TimingEnter() __asm__("mvpdf_timing_enter");
}

// The stub of an import loads its TimedImport into a scratch register that carries no argument (eax in 32 bits, r10 in
// 64) and jumps to mvpdf_timing_enter. That pushes a frame, swaps the caller's return address for
// mvpdf_timing_exit and jumps on to the function, whose arguments are untouched. When the function returns there,
// the frame is popped, the time of an outermost call added to its TimedImport, and control goes back to the caller with
// the function's results in their registers.
#if defined(__x86_64__)
static_assert(sizeof(Bench::TimingFrame) == 24);
__asm__(R"(
    .text
    .globl mvpdf_timing_enter
mvpdf_timing_enter:
    movq mvpdf_timing_top(%rip), %r11
    movq %r10, 8(%r11)
    movq (%rsp), %rax
    movq %rax, (%r11)
    leaq mvpdf_timing_exit(%rip), %rax
    movq %rax, (%rsp)
    leaq 24(%r11), %rax
    movq %rax, mvpdf_timing_top(%rip)
    movq %rdx, %r10
    rdtsc
    shlq $32, %rdx
    orq %rdx, %rax
    movq %rax, 16(%r11)
    movq %r10, %rdx
    movq 8(%r11), %r10
    jmp *16(%r10)
mvpdf_timing_exit:
    subq $8, %rsp
    pushq %rax
    pushq %rdx
    movq mvpdf_timing_top(%rip), %rcx
    subq $24, %rcx
    movq %rcx, mvpdf_timing_top(%rip)
    movq (%rcx), %rax
    movq %rax, 16(%rsp)
    rdtsc
    shlq $32, %rdx
    orq %rdx, %rax
    subq 16(%rcx), %rax
    leaq mvpdf_timing_frames(%rip), %rdx
    cmpq %rdx, %rcx
    jne 1f
    movq 8(%rcx), %rcx
    addq %rax, (%rcx)
    addq $1, 8(%rcx)
1:
    popq %rdx
    popq %rax
    ret
)");
#elif defined(__i386__)
static_assert(sizeof(Bench::TimingFrame) == 16);
__asm__(R"(
    .text
    .globl mvpdf_timing_enter
mvpdf_timing_enter:
    movl mvpdf_timing_top, %ecx
    movl %eax, 4(%ecx)
    movl (%esp), %edx
    movl %edx, (%ecx)
    movl $mvpdf_timing_exit, (%esp)
    leal 16(%ecx), %edx
    movl %edx, mvpdf_timing_top
    rdtsc
    movl %eax, 8(%ecx)
    movl %edx, 12(%ecx)
    movl 4(%ecx), %eax
    jmp *16(%eax)
mvpdf_timing_exit:
    subl $4, %esp
    pushl %eax
    pushl %edx
    movl mvpdf_timing_top, %ecx
    subl $16, %ecx
    movl %ecx, mvpdf_timing_top
    movl (%ecx), %eax
    movl %eax, 8(%esp)
    rdtsc
    subl 8(%ecx), %eax
    sbbl 12(%ecx), %edx
    cmpl $mvpdf_timing_frames, %ecx
    jne 1f
    movl 4(%ecx), %ecx
    addl %eax, (%ecx)
    adcl %edx, 4(%ecx)
    addl $1, 8(%ecx)
    adcl $0, 12(%ecx)
1:
    popl %edx
    popl %eax
    ret
)");
#else
#error "the timing stubs are written for x86 and x86-64"
#endif

namespace Bench {
namespace {

#if defined(__x86_64__)
// mov r10, imm64; mov r11, imm64; jmp r11
constexpr unsigned char kStub[] = {0x49, 0xBA, 0, 0, 0, 0, 0, 0, 0,    0,    0x49, 0xBB,
                                   0,    0,    0, 0, 0, 0, 0, 0, 0x41, 0xFF, 0xE3};
constexpr size_t kImportAt = 2;
constexpr size_t kEnterAt = 12;
#else
// mov eax, imm32; mov ecx, imm32; jmp ecx
constexpr unsigned char kStub[] = {0xB8, 0, 0, 0, 0, 0xB9, 0, 0, 0, 0, 0xFF, 0xE1};
constexpr size_t kImportAt = 1;
constexpr size_t kEnterAt = 6;
#endif
constexpr size_t kStubSize = 32;

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

/// Writes `value` over an entry of the import address table, which is read-only once the program is loaded.
void Patch(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) throw std::runtime_error("VirtualProtect failed");
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
}

}  // namespace

GdiPlusTiming::GdiPlusTiming() {
    const HMODULE module = GetModuleHandleW(nullptr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = At<const IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress); library->Name;
         ++library) {
        if (_stricmp(At<const char>(module, library->Name), "gdiplus.dll") != 0) continue;
        auto* names = At<const IMAGE_THUNK_DATA>(module, library->OriginalFirstThunk);
        auto* slots = At<void*>(module, library->FirstThunk);
        for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
            auto* import = new TimedImport;
            import->slot = &slots[i];
            import->target = slots[i];
            if (!IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) {
                import->name =
                    At<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names[i].u1.AddressOfData))->Name;
            }
            m_imports.push_back(import);
        }
    }
    if (m_imports.empty()) throw std::runtime_error("the program imports nothing from gdiplus.dll");
    auto* stubs = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, m_imports.size() * kStubSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!stubs) throw std::runtime_error("VirtualAlloc failed");
    m_stubs = stubs;
    void* const enter = reinterpret_cast<void*>(&TimingEnter);
    for (size_t i = 0; i < m_imports.size(); ++i) {
        unsigned char* stub = stubs + i * kStubSize;
        std::memcpy(stub, kStub, sizeof kStub);
        std::memcpy(stub + kImportAt, &m_imports[i], sizeof(void*));
        std::memcpy(stub + kEnterAt, &enter, sizeof(void*));
    }
    FlushInstructionCache(GetCurrentProcess(), stubs, m_imports.size() * kStubSize);
    for (size_t i = 0; i < m_imports.size(); ++i)
        Patch(m_imports[i]->slot, stubs + i * kStubSize);
}

GdiPlusTiming::~GdiPlusTiming() {
    for (TimedImport* import : m_imports) {
        Patch(import->slot, import->target);
        delete import;
    }
    // A call under way would return into the stubs: there is none, as the timing is used by one thread.
    if (m_stubs) VirtualFree(m_stubs, 0, MEM_RELEASE);
}

uint64_t GdiPlusTiming::GetTicks() const {
    uint64_t ticks = 0;
    for (const TimedImport* import : m_imports)
        ticks += import->ticks;
    return ticks;
}

uint64_t GdiPlusTiming::GetCalls() const {
    uint64_t calls = 0;
    for (const TimedImport* import : m_imports)
        calls += import->calls;
    return calls;
}

void GdiPlusTiming::Reset() {
    for (TimedImport* import : m_imports) {
        import->ticks = 0;
        import->calls = 0;
    }
}

std::vector<GdiPlusTiming::Function> GdiPlusTiming::GetFunctions() const {
    std::vector<Function> functions;
    for (const TimedImport* import : m_imports) {
        if (import->calls) functions.push_back({import->name, import->ticks, import->calls});
    }
    std::sort(functions.begin(), functions.end(),
              [](const Function& a, const Function& b) { return a.ticks > b.ticks; });
    return functions;
}

}  // namespace Bench
