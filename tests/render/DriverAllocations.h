#pragma once

// The system's font and GL libraries keep some allocations until the process ends; the leak
// checker of sanitizer builds is told to ignore what is allocated while one of these lives.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
struct DriverAllocations {
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};
#else
struct DriverAllocations {
    DriverAllocations() {}  // user-provided, so a guard object is not an unused variable
};
#endif
