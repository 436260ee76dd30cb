// A rebuild's buffers, one set per thread, kept from call to call.
//
// MinGW-w64 frees a thread_local's emulated storage at thread exit before
// the C++ destructor registered for it runs, which then frees the buffers a
// second time: a use-after-free that crashed a rebuild on four threads now
// and then under wine. There the buffers are allocated once a thread and
// never freed, so no destructor is registered at all (the memory goes with
// the process: one set a sweep thread). Elsewhere they are an ordinary
// thread_local.
#pragma once

template <class T>
T &thread_scratch()
{
#if defined(__MINGW32__)
    thread_local T *scratch = nullptr;  // a pointer has no destructor to run
    if (scratch == nullptr)
        scratch = new T;
    return *scratch;
#else
    thread_local T scratch;
    return scratch;
#endif
}
