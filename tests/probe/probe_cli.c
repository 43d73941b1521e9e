/*
 * probe_cli: drives libdialprobe for the test scripts, one command a line on stdin, one answer a
 * line on stdout. The library is loaded by name with dlopen, as the program loads it, so
 * LD_LIBRARY_PATH must lead to the build's copy.
 *
 *   probe    -> "1 <entry name as hex> <address as hex>", or "0 untouched" / "0 CHANGED"
 *               (whether the texts passed in are exactly as before)
 *   hangup   -> "<result>"
 *   bytes    -> "1 <received> <sent>", "0", or "none" when the library lacks the export
 *   null     -> "ok": the next probe passes NULL texts, as a caller without texts would
 *   quit
 *
 * The texts live across commands, as the program keeps them between ticks.
 */
#include "dialprobe.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void print_hex(const char *s)
{
    if (!*s)
        fputs("-", stdout); /* an empty text, told apart from a missing field */
    for (; *s; s++)
        printf("%02x", (unsigned char)*s);
}

int main(void)
{
    void *library = dlopen(DIALPROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr,
                "probe_cli: cannot load %s: %s; set LD_LIBRARY_PATH to the build's "
                "src/probe folder\n",
                DIALPROBE_LIBRARY, dlerror());
        return 1;
    }
    /* ISO C has no cast from dlsym's object pointer to a function pointer; POSIX guarantees
     * the representation, so the bytes are copied. */
    void *probe_symbol = dlsym(library, "IsConnectedToInternet");
    void *hang_up_symbol = dlsym(library, "CloseInternetConnection");
    dialprobe_probe_fn probe;
    dialprobe_close_fn hang_up;
    memcpy(&probe, &probe_symbol, sizeof probe);
    memcpy(&hang_up, &hang_up_symbol, sizeof hang_up);
    if (!probe_symbol || !hang_up_symbol) {
        fprintf(stderr, "probe_cli: %s lacks its exported functions\n", DIALPROBE_LIBRARY);
        return 1;
    }

    /* Optional: older libraries lack it. */
    void *bytes_symbol = dlsym(library, "GetConnectionByteCounts");
    dialprobe_bytes_fn byte_counts;
    memcpy(&byte_counts, &bytes_symbol, sizeof byte_counts);

    char *name = strdup("text before");
    char *address = strdup("text before");
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = '\0';
        if (strcmp(line, "probe") == 0) {
            char *old_name = name, *old_address = address;
            char *name_copy = name ? strdup(name) : NULL;
            char *address_copy = address ? strdup(address) : NULL;
            int32_t result = probe(&name, &address);
            if (result == 1) {
                fputs("1 ", stdout);
                print_hex(name);
                fputs(" ", stdout);
                print_hex(address);
                fputs("\n", stdout);
            } else {
                int same = name == old_name && address == old_address &&
                           (!name || strcmp(name, name_copy) == 0) &&
                           (!address || strcmp(address, address_copy) == 0);
                printf("%d %s\n", result, same ? "untouched" : "CHANGED");
            }
            free(name_copy);
            free(address_copy);
        } else if (strcmp(line, "hangup") == 0) {
            printf("%d\n", hang_up());
        } else if (strcmp(line, "bytes") == 0) {
            uint64_t received = 0, sent = 0;
            if (!bytes_symbol)
                puts("none");
            else if (byte_counts(&received, &sent) == 1)
                printf("1 %llu %llu\n", (unsigned long long)received, (unsigned long long)sent);
            else
                puts("0");
        } else if (strcmp(line, "null") == 0) {
            free(name);
            free(address);
            name = address = NULL;
            puts("ok");
        } else if (strcmp(line, "quit") == 0) {
            break;
        } else {
            printf("unknown command %s\n", line);
        }
        fflush(stdout);
    }
    free(name);
    free(address);
    /* Not unloaded, as the program never unloads it: dlclose would drop the library's memory of
     * the last connection while its text is still allocated. */
    return 0;
}
