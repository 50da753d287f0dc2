/*
 * Stands in front of the C library's allocation, mutex and file calls and of the global C++ new
 * and delete operators, so that using one of them on the audio thread ends the process with a
 * message naming the call. Each wrapper runs Check first and then passes its arguments on
 * unchanged or nearly so. Allocation goes straight to glibc's __libc_ functions, while the lock
 * and file calls go through a table of pointers found with dlsym. Threads other than the audio
 * thread pay for the check and otherwise get the usual behaviour.
 */
#include "tests/rt/RtGuard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/audio/AudioThread.h"

// glibc's own allocator under the names it exports for exactly this kind of wrapper.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

using MutexLock = int (*)(pthread_mutex_t*);
using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using ReadWrite = ssize_t (*)(int, void*, std::size_t);
using Write = ssize_t (*)(int, const void*, std::size_t);
using FOpen = FILE* (*)(const char*, const char*);

// RTLD_NEXT searches the objects after this one, so the result is the library's function and not
// the wrapper of the same name below, which would call itself forever. It is null when no later
// object defines the name.
template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Looked up before main, while only the main thread runs and nothing is marked.
struct RealCalls {
    MutexLock mutexLock = Next<MutexLock>("pthread_mutex_lock");
    Open open = Next<Open>("open");
    Open open64 = Next<Open>("open64");
    OpenAt openat = Next<OpenAt>("openat");
    ReadWrite read = Next<ReadWrite>("read");
    Write write = Next<Write>("write");
    FOpen fopen = Next<FOpen>("fopen");
    FOpen fopen64 = Next<FOpen>("fopen64");
};

// The function-local static fills the table on first use, so a wrapper called by another file's
// static initialiser still finds it ready, whatever the initialisation order.
RealCalls& Real() {
    static RealCalls calls;
    return calls;
}

// The comma operator runs Real() for its effect and yields true, so the flag turns true once the
// lookups have run.
const bool Resolved = (Real(), true);

// Set once the guard has tripped on this thread, so the report and abort() pass freely.
thread_local bool tripped = false;

void Check(const char* call) {
    if (!engine::AudioThread::IsCurrent() || tripped) {
        return;
    }
    tripped = true;
    const char* head = "real-time guard: ";
    const char* tail =
        " called on the audio thread; render code must not lock, allocate or touch files "
        "(hand the work to the main thread through an atomic or a lock-free queue)\n";
    // The report calls the library's write through its pointer, past the wrapper below, and sends
    // three separate pieces so that no string has to be built on the heap.
    const Write write = Real().write ? Real().write : Next<Write>("write");
    (void)write(2, head, std::strlen(head));
    (void)write(2, call, std::strlen(call));
    (void)write(2, tail, std::strlen(tail));
    std::abort();
}

}  // namespace

namespace kivo::test {

bool RtGuard::IsLinked() {
    return Resolved && Real().mutexLock != nullptr && Real().write != nullptr;
}

}  // namespace kivo::test

extern "C" {

void* malloc(std::size_t size) {
    Check("malloc");
    // dlsym may itself allocate, so this path must not depend on the table that dlsym is filling.
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Check("calloc");
    return __libc_calloc(count, size);
}

// No exemption for null here, unlike free: realloc(nullptr, 64) is an allocation.
void* realloc(void* pointer, std::size_t size) {
    Check("realloc");
    return __libc_realloc(pointer, size);
}

void free(void* pointer) {
    // Freeing null does nothing, so it is allowed even on the audio thread.
    if (pointer != nullptr) {
        Check("free");
    }
    __libc_free(pointer);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    Check("pthread_mutex_lock");
    return Real().mutexLock(mutex);
}

int open(const char* path, int flags, ...) {
    Check("open");
    std::va_list rest;
    va_start(rest, flags);
    // The third argument is optional. With plain O_RDONLY the test gives 0, nothing is read from
    // the list, and the 0 passed on is ignored because no file is created.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return Real().open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    Check("open64");
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return Real().open64(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    Check("openat");
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return Real().openat(folder, path, flags, mode);
}

ssize_t read(int file, void* buffer, std::size_t count) {
    Check("read");
    return Real().read(file, buffer, count);
}

ssize_t write(int file, const void* buffer, std::size_t count) {
    Check("write");
    return Real().write(file, buffer, count);
}

FILE* fopen(const char* path, const char* mode) {
    // Checking before the real call makes the report name fopen, not the allocation that fopen
    // makes for its stream.
    Check("fopen");
    return Real().fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    Check("fopen64");
    return Real().fopen64(path, mode);
}

}  // extern "C"

// Replacing the global operators catches the C++ allocations by name, before they reach malloc.
void* operator new(std::size_t size) {
    Check("operator new");
    // A request for 0 bytes becomes 1, since malloc may answer 0 with null, which would be taken
    // here for a failure and throw.
    if (void* memory = __libc_malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    Check("operator new[]");
    if (void* memory = __libc_malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    Check("operator new");
    // glibc lets memalign blocks be released with free, which is why the aligned deletes can share
    // the plain one.
    if (void* memory = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    // Reports as "operator new", because the check happens in the scalar form.
    return operator new(size, alignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Check("operator new");
    // Failure comes back as null instead of an exception.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Check("operator new[]");
    return __libc_malloc(size == 0 ? 1 : size);
}

// The other delete forms end here, ignoring size and alignment, since every form of new above
// takes its memory from glibc's allocator. They therefore all report as "operator delete".
void operator delete(void* pointer) noexcept {
    if (pointer != nullptr) {
        Check("operator delete");
    }
    __libc_free(pointer);
}

void operator delete[](void* pointer) noexcept {
    operator delete(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept {
    operator delete(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept {
    operator delete(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    operator delete(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    operator delete(pointer);
}
