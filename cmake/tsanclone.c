/* Linked into every program of the ThreadSanitizer build. clang 14's ThreadSanitizer treats a
 * clone() that shares the parent's memory and stops the parent until the child runs exec (how
 * Qt's QProcess starts a program) as a fork, and its fork handling then fails its own check in
 * the child. Such a child only runs the start-up code on the parent's thread state while the
 * parent waits, so it is handed to the C library's clone() without that handling. Any other
 * clone() keeps ThreadSanitizer's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <sys/types.h>

#define KELM_CLONE_VM 0x00000100
#define KELM_CLONE_VFORK 0x00004000

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, ...);

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    static CloneFunction library;
    if (!library)
        library = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    const int sharedStop = KELM_CLONE_VM | KELM_CLONE_VFORK;
    if ((flags & sharedStop) == sharedStop && library)
        return library(fn, stack, flags, arg, parentTid, tls, childTid);
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
