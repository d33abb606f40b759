/* qemu-i386 leaves the trap number at -1 in the context of a SIGSEGV, and Wine then reports an illegal instruction.
   Preloaded into the emulated process, this fills the number in. It includes nothing, so it builds without multilib. */

enum { kSigSegv = 11, kSaSiginfo = 4, kSiKernel = 0x80, kProtectionFault = 13, kPageFault = 14 };
enum { kCodeInInfo = 2, kTrapNumberInContext = 5 + 12 };

typedef void Handler(int signal, void* info, void* context);

struct Action {
    Handler* handler;
    unsigned mask[32];
    int flags;
    void* restorer;
};

int __sigaction(int signal, const struct Action* action, struct Action* old);

static Handler* wineHandler;

__attribute__((no_stack_protector)) static void OnSegv(int signal, void* info, void* context) {
    int* trap = (int*)context + kTrapNumberInContext;
    if (*trap == -1) *trap = ((int*)info)[kCodeInInfo] == kSiKernel ? kProtectionFault : kPageFault;
    wineHandler(signal, info, context);
}

int sigaction(int signal, const struct Action* action, struct Action* old) {
    if (signal != kSigSegv || !action || !(action->flags & kSaSiginfo)) return __sigaction(signal, action, old);
    struct Action wrapped = *action;
    wineHandler = action->handler;
    wrapped.handler = OnSegv;
    return __sigaction(signal, &wrapped, old);
}
