/* Preloaded into an LV2 host that embeds plug-in windows through suil (jalv): every control value a window
   writes to the host is printed on standard error ("ui-write PORT VALUE") before the host gets it, so that a
   test sees what reached the host. It wraps the write function the host hands to suil_host_new. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

typedef void (*WriteFunction) (void* controller, uint32_t port, uint32_t size, uint32_t protocol,
                               const void* buffer);
typedef void* (*HostNew) (WriteFunction, void*, void*, void*);

static WriteFunction hostWrite;

static void spyWrite (void* controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    if (protocol == 0 && size == sizeof (float) && buffer != NULL)
    {
        fprintf (stderr, "ui-write %u %.6f\n", port, (double) *(const float*) buffer);
        fflush (stderr);
    }
    hostWrite (controller, port, size, protocol, buffer);
}

void* suil_host_new (WriteFunction write, void* portIndex, void* subscribe, void* unsubscribe)
{
    const HostNew original = (HostNew) dlsym (RTLD_NEXT, "suil_host_new");
    if (original == NULL)
        return NULL;
    hostWrite = write;
    return original (write != NULL ? spyWrite : NULL, portIndex, subscribe, unsubscribe);
}
