#pragma once

// A trusted loopback backend for a whole program (a fuzz target starts the
// online layer once over it and keeps both up across its inputs), and the
// layer's and the backend's end when the program ends.
//
// libcrypto frees a thread's per-thread state (its error queue among it) when
// the thread ends, but only until its own exit handler has run; a thread that
// used it and ends after that handler leaves the state behind, and the leak
// check at exit reports it. A program that leaves the layer running when it
// exits has such threads ending then: the web library retires a transfer's
// worker a moment after the transfer, and the backend's connection threads end
// when their clients go. So the layer is shut down (its thread, the web
// library's update thread and its transfer workers joined) and the backend
// stopped (its connection threads joined) before libcrypto's exit handler.

#include <openssl/crypto.h>

#include <cstdlib>

#include "orrel/Orrel.h"
#include "support/FakeOrrelBackend.h"

namespace orreltest {

namespace detail {

inline FakeOrrelBackend*& ProgramBackendSlot()
{
    static FakeOrrelBackend* backend = nullptr;
    return backend;
}

} // namespace detail

// Once per program. The layer it serves is started by the caller (Init) and
// shut down here at exit, whether its start succeeded or not.
inline FakeOrrelBackend* StartProgramBackend()
{
    FakeOrrelBackend*& backend = detail::ProgramBackendSlot();
    if (backend)
        return backend;
    // libcrypto registers its exit handler when it is first initialised, and
    // exit handlers run in the reverse order of their registration: the one
    // registered below runs before it.
    OPENSSL_init_crypto(0, nullptr);
    backend = StartTrustedBackend();
    std::atexit([] {
        orrel::Orrel::DestroyInstance();
        StopTrustedBackend(detail::ProgramBackendSlot());
    });
    return backend;
}

} // namespace orreltest
