#pragma once

// Every connection is a file descriptor, so the server asks for as many as
// the system lets a process have.

#include <cstddef>

// Raises the soft open-file limit to the hard one; returns the limit now in
// force.
size_t raiseOpenFileLimit();

// Descriptors kept for the database, the listener, the log and the event loop.
constexpr size_t kReservedDescriptors = 64;
