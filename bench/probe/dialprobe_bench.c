/*
 * dialprobe_bench: the cost of one probe next to one bare getifaddrs call (the floor: the least
 * any probe of the kernel's links must do), and a long run of probes that must leave the
 * process's descriptors and heap as it found them. Against NetworkManager, the floor is one
 * property Get on a bus connection kept open, and an idle stretch counts the bus connections
 * the probes opened.
 *
 *   dialprobe_bench measure LABEL EXPECTED [CALLS]   EXPECTED: the probe's answer, 0 or 1
 *   dialprobe_bench soak LABEL EXPECTED [CALLS]
 *   dialprobe_bench bus LABEL EXPECTED GOAL ROUNDS CALLS PAUSE_MS [-- COMMAND...]
 *       pairs of one probe and one Get, the two taking turns at going first; GOAL: the most the
 *       probe's median may be, as a multiple of the Get's (0: none); PAUSE_MS: the idle time
 *       before each pair (1000: the program's tick, whose probe never finds the caches and the
 *       processor as a tight loop leaves them); COMMAND, when given, runs (untimed) before
 *       each pair
 *   dialprobe_bench idle LABEL SECONDS
 *       one probe a second, as the program makes them, with nothing connected
 *   dialprobe_bench idle-library LABEL LIBRARY SECONDS
 *       the same through a library loaded from LIBRARY with dlopen, as the program loads it
 *       (this build's, another build's, or the floor's); prints a "result" line for run-bench
 *   dialprobe_bench bytes-library LABEL LIBRARY IFNAME PAIRS SPACING_US
 *       GetConnectionByteCounts, through a library loaded from LIBRARY, for the connection a
 *       first probe found (on interface IFNAME), in PAIRS pairs with the floor: one pread of
 *       each of IFNAME's two counter files, kept open by the bench, and their numbers parsed.
 *       The two take turns at going first; each call follows SPACING_US microseconds asleep
 *       (0: back to back). Prints a "result" line for run-bench
 *
 * The scenario (links, bus) comes from the environment; run-bench sets them up.
 */
#define _GNU_SOURCE
#include "dialprobe.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static double percentile(double *samples, int n, double p)
{
    qsort(samples, (size_t)n, sizeof *samples, by_value);
    return samples[(int)(p * (n - 1))];
}

static int open_descriptors(void)
{
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return -1;
    int n = 0;
    while (readdir(d))
        n++;
    closedir(d);
    return n;
}

static int probe_once(char **name, char **address, int expected)
{
    int32_t result = IsConnectedToInternet(name, address);
    if (result != expected) {
        fprintf(stderr,
                "dialprobe_bench: the probe answered %d, expected %d; check the "
                "scenario's setup\n",
                result, expected);
        return -1;
    }
    return 0;
}

static int measure(const char *label, int expected, int calls)
{
    double *probe = calloc((size_t)calls, sizeof *probe);
    double *floor_ = calloc((size_t)calls, sizeof *floor_);
    char *name = NULL, *address = NULL;
    int status = probe && floor_ ? 0 : 1;
    for (int i = 0; i < 20 && status == 0; i++) /* warm caches, page in the library */
        status = probe_once(&name, &address, expected);
    /* Interleaved, so both see the same machine. */
    for (int i = 0; i < calls && status == 0; i++) {
        double t0 = now_us();
        status = probe_once(&name, &address, expected);
        double t1 = now_us();
        struct ifaddrs *list = NULL;
        if (getifaddrs(&list) == 0)
            freeifaddrs(list);
        double t2 = now_us();
        probe[i] = t1 - t0;
        floor_[i] = t2 - t1;
    }
    if (status == 0) {
        double p50 = percentile(probe, calls, 0.5), p90 = percentile(probe, calls, 0.9);
        double f50 = percentile(floor_, calls, 0.5);
        printf("%-22s probe median %8.1f us  p90 %8.1f us | getifaddrs median %6.1f us | "
               "ratio %6.1fx\n",
               label, p50, p90, f50, p50 / f50);
    }
    free(probe);
    free(floor_);
    free(name);
    free(address);
    return status;
}

static int soak(const char *label, int expected, int calls)
{
    char *name = NULL, *address = NULL;
    int status = 0;
    /* The first probe allocates the caller's texts and the remembered connection. */
    for (int i = 0; i < 50 && status == 0; i++)
        status = probe_once(&name, &address, expected);
    int fds_before = open_descriptors();
    size_t heap_before = mallinfo2().uordblks;
    for (int i = 0; i < calls && status == 0; i++)
        status = probe_once(&name, &address, expected);
    int fds_after = open_descriptors();
    size_t heap_after = mallinfo2().uordblks;
    free(name);
    free(address);
    if (status != 0)
        return status;
    long heap_growth = (long)heap_after - (long)heap_before;
    printf("%-22s %d probes: descriptors %d -> %d, heap in use %+ld bytes\n", label, calls,
           fds_before, fds_after, heap_growth);
    if (fds_after != fds_before || heap_growth > 0) {
        fprintf(stderr, "dialprobe_bench: %s: the probe leaks (descriptors or heap grew)\n", label);
        return 1;
    }
    return 0;
}

/* The floor against NetworkManager: one property Get on a connection kept open. */
static int bus_get(sd_bus *bus)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = NULL;
    int r = sd_bus_get_property(bus, "org.freedesktop.NetworkManager",
                                "/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager",
                                "ActiveConnections", &error, &reply, "ao");
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r < 0 ? -1 : 0;
}

static int run_command(char **command)
{
    pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "dialprobe_bench: %s failed\n", command[0]);
        return -1;
    }
    return 0;
}

static double median_of(const double *samples, int n, double *scratch)
{
    memcpy(scratch, samples, (size_t)n * sizeof *samples);
    return percentile(scratch, n, 0.5);
}

static double min_of(const double *samples, int n)
{
    double m = samples[0];
    for (int i = 1; i < n; i++)
        m = samples[i] < m ? samples[i] : m;
    return m;
}

static int bus_compare(const char *label, int expected, double goal, int rounds, int calls,
                       int pause_ms, char **command)
{
    sd_bus *bus = NULL;
    if (sd_bus_open_system(&bus) < 0 || bus_get(bus) != 0) {
        fprintf(stderr, "dialprobe_bench: NetworkManager does not answer on the system bus\n");
        sd_bus_flush_close_unref(bus);
        return 1;
    }
    int n = rounds * calls;
    double *probe = calloc((size_t)n, sizeof *probe);
    double *floor_ = calloc((size_t)n, sizeof *floor_);
    double *scratch = calloc((size_t)n, sizeof *scratch);
    char *name = NULL, *address = NULL;
    int status = probe && floor_ && scratch ? 0 : 1;
    for (int i = 0; i < 20 && status == 0; i++) /* the bus connection, page in the library */
        status = probe_once(&name, &address, expected) || bus_get(bus);
    printf("%-34s %9s %9s | %9s %9s | %s\n", label, "probe min", "median", "Get min", "median",
           "median ratio");
    for (int round = 0; round < rounds && status == 0; round++) {
        /* Alternated, so both see the same machine, and each goes first (after the pause, or
         * the command) in half of the pairs: the second of a pair finds what the first warmed. */
        for (int i = 0; i < calls && status == 0; i++) {
            int k = round * calls + i;
            if (command && (status = run_command(command)) != 0)
                break;
            if (pause_ms > 0)
                usleep((useconds_t)pause_ms * 1000);
            for (int turn = 0; turn < 2 && status == 0; turn++) {
                int probe_turn = (turn + k) % 2 == 0;
                double t0 = now_us();
                status = probe_turn ? probe_once(&name, &address, expected) : bus_get(bus);
                double took = now_us() - t0;
                if (probe_turn)
                    probe[k] = took;
                else
                    floor_[k] = took;
            }
        }
        if (status != 0)
            break;
        const double *p = probe + round * calls, *f = floor_ + round * calls;
        double pm = median_of(p, calls, scratch), fm = median_of(f, calls, scratch);
        printf("  round %d %26s %9.1f %9.1f | %9.1f %9.1f | %.2fx\n", round + 1, "",
               min_of(p, calls), pm, min_of(f, calls), fm, pm / fm);
    }
    if (status == 0) {
        double pm = median_of(probe, n, scratch), fm = median_of(floor_, n, scratch);
        double ratio = pm / fm;
        printf("  all %d probes, us %23s %9.1f %9.1f | %9.1f %9.1f | %.2fx", n, "",
               min_of(probe, n), pm, min_of(floor_, n), fm, ratio);
        if (goal > 0)
            printf(" (goal: at most %.2fx) %s", goal, ratio <= goal ? "met" : "MISSED");
        printf("\n");
        status = goal <= 0 || ratio <= goal ? 0 : 1;
    }
    free(probe);
    free(floor_);
    free(scratch);
    free(name);
    free(address);
    sd_bus_flush_close_unref(bus);
    return status;
}

/* The number the bus gave the newest connection (":1.N"): a connection opened and closed in
 * between shows as a gap. */
static long newest_connection_number(void)
{
    sd_bus *bus = NULL;
    const char *unique = NULL;
    long n = -1;
    if (sd_bus_open_system(&bus) >= 0 && sd_bus_get_unique_name(bus, &unique) >= 0) {
        const char *dot = strrchr(unique, '.');
        n = dot ? strtol(dot + 1, NULL, 10) : -1;
    }
    sd_bus_flush_close_unref(bus);
    return n;
}

static double cpu_us(void)
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
           (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

static int idle(const char *label, int seconds)
{
    char *name = NULL, *address = NULL;
    int status = probe_once(&name, &address, 0); /* the first opens the bus connection */
    double *took = calloc((size_t)seconds, sizeof *took);
    double *scratch = calloc((size_t)seconds, sizeof *scratch);
    if (!took || !scratch)
        status = 1;
    long before = newest_connection_number();
    int fds_before = open_descriptors();
    double cpu_before = cpu_us();
    for (int i = 0; i < seconds && status == 0; i++) {
        usleep(1000 * 1000);
        double t0 = now_us();
        status = probe_once(&name, &address, 0);
        took[i] = now_us() - t0;
    }
    double cpu = cpu_us() - cpu_before;
    int fds_after = open_descriptors();
    long after = newest_connection_number();
    if (status == 0) {
        long opened = after - before - 1; /* the second count's own connection */
        printf("%-34s %d seconds: probe min %.1f us, median %.1f us; CPU %.1f us a second; "
               "bus connections opened %ld; descriptors %d -> %d\n",
               label, seconds, min_of(took, seconds), median_of(took, seconds, scratch),
               cpu / seconds, opened, fds_before, fds_after);
        if (before < 0 || opened != 0 || fds_after != fds_before) {
            fprintf(stderr,
                    "dialprobe_bench: %s: idle probes opened bus connections or "
                    "descriptors\n",
                    label);
            status = 1;
        }
    }
    free(took);
    free(scratch);
    free(name);
    free(address);
    return status;
}

/* The idle second through a library loaded by path; the first probe (which lists, and opens the
 * bus connection) is not timed. */
static int idle_library(const char *label, const char *file, int seconds)
{
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    void *symbol = library ? dlsym(library, "IsConnectedToInternet") : NULL;
    if (!symbol) {
        fprintf(stderr, "dialprobe_bench: cannot load %s: %s\n", file, dlerror());
        return 1;
    }
    dialprobe_probe_fn probe;
    memcpy(&probe, &symbol, sizeof probe);
    char *name = NULL, *address = NULL;
    int status = probe(&name, &address) == 0 ? 0 : 1;
    double *took = calloc((size_t)seconds, sizeof *took);
    double *scratch = calloc((size_t)seconds, sizeof *scratch);
    if (!took || !scratch)
        status = 1;
    long before = newest_connection_number();
    for (int i = 0; i < seconds && status == 0; i++) {
        usleep(1000 * 1000);
        double t0 = now_us();
        status = probe(&name, &address) == 0 ? 0 : 1;
        took[i] = now_us() - t0;
    }
    long after = newest_connection_number();
    if (status == 0)
        printf("result %s %.2f %.2f %ld\n", label, min_of(took, seconds),
               median_of(took, seconds, scratch), before < 0 ? -1 : after - before - 1);
    else
        fprintf(stderr, "dialprobe_bench: %s: a probe found a connection\n", label);
    free(took);
    free(scratch);
    free(name);
    free(address);
    return status; /* not unloaded, as the program never unloads it */
}

/* The floor of a byte count: both counters read from files kept open, as little as reading
 * them can cost. */
static int floor_counts(const int fds[2], uint64_t *received, uint64_t *sent)
{
    uint64_t *values[2] = {received, sent};
    for (int i = 0; i < 2; i++) {
        char buf[32];
        ssize_t n = pread(fds[i], buf, sizeof buf - 1, 0);
        if (n <= 0)
            return -1;
        buf[n] = '\0';
        *values[i] = strtoull(buf, NULL, 10);
    }
    return 0;
}

static void sleep_us(int us)
{
    if (us > 0)
        usleep((useconds_t)us);
}

static int bytes_library(const char *label, const char *file, const char *ifname, int pairs,
                         int spacing_us)
{
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    void *probe_symbol = library ? dlsym(library, "IsConnectedToInternet") : NULL;
    void *bytes_symbol = library ? dlsym(library, "GetConnectionByteCounts") : NULL;
    if (!probe_symbol || !bytes_symbol) {
        fprintf(stderr, "dialprobe_bench: cannot load %s's probe and byte counts: %s\n", file,
                library ? "missing export" : dlerror());
        return 1;
    }
    dialprobe_probe_fn probe;
    dialprobe_bytes_fn byte_counts;
    memcpy(&probe, &probe_symbol, sizeof probe);
    memcpy(&byte_counts, &bytes_symbol, sizeof byte_counts);

    char path[128];
    int fds[2] = {-1, -1};
    const char *files[2] = {"rx_bytes", "tx_bytes"};
    for (int i = 0; i < 2; i++) {
        snprintf(path, sizeof path, "/sys/class/net/%s/statistics/%s", ifname, files[i]);
        fds[i] = open(path, O_RDONLY | O_CLOEXEC);
    }
    char *name = NULL, *address = NULL;
    uint64_t received = 0, sent = 0;
    int status = fds[0] >= 0 && fds[1] >= 0 && probe(&name, &address) == 1 &&
                         byte_counts(&received, &sent) == 1 /* untimed: the first opens */
                     ? 0
                     : 1;
    double *took = calloc((size_t)pairs, sizeof *took);
    double *floor = calloc((size_t)pairs, sizeof *floor);
    double *scratch = calloc((size_t)pairs, sizeof *scratch);
    if (!took || !floor || !scratch)
        status = 1;
    for (int i = 0; i < pairs && status == 0; i++) {
        for (int turn = 0; turn < 2 && status == 0; turn++) {
            int library_now = (turn == 0) == (i % 2 == 0);
            sleep_us(spacing_us);
            double t0 = now_us();
            int ok = library_now ? byte_counts(&received, &sent) == 1
                                 : floor_counts(fds, &received, &sent) == 0;
            double t = now_us() - t0;
            *(library_now ? &took[i] : &floor[i]) = t;
            status = ok ? 0 : 1;
        }
    }
    if (status == 0)
        printf("result %s %.3f %.3f %.3f %.3f\n", label, min_of(floor, pairs),
               median_of(floor, pairs, scratch), min_of(took, pairs),
               median_of(took, pairs, scratch));
    else
        fprintf(stderr, "dialprobe_bench: %s: the byte counts or %s's counters could not be read\n",
                label, ifname);
    for (int i = 0; i < 2; i++)
        if (fds[i] >= 0)
            close(fds[i]);
    free(took);
    free(floor);
    free(scratch);
    free(name);
    free(address);
    return status; /* not unloaded, as the program never unloads it */
}

int main(int argc, char **argv)
{
    if (argc == 5 && strcmp(argv[1], "idle-library") == 0) {
        int seconds = atoi(argv[4]);
        return seconds > 0 ? idle_library(argv[2], argv[3], seconds) : 2;
    }
    if (argc == 7 && strcmp(argv[1], "bytes-library") == 0) {
        int pairs = atoi(argv[5]), spacing_us = atoi(argv[6]);
        return pairs > 0 && spacing_us >= 0
                   ? bytes_library(argv[2], argv[3], argv[4], pairs, spacing_us)
                   : 2;
    }
    if (argc >= 8 && strcmp(argv[1], "bus") == 0) {
        char **command = argc > 9 && strcmp(argv[8], "--") == 0 ? argv + 9 : NULL;
        int rounds = atoi(argv[5]), calls = atoi(argv[6]), pause_ms = atoi(argv[7]);
        if (rounds <= 0 || calls <= 0 || pause_ms < 0 || (argc > 8 && !command)) {
            fprintf(stderr, "dialprobe_bench: ROUNDS and CALLS must be positive numbers, "
                            "PAUSE_MS not negative\n");
            return 2;
        }
        return bus_compare(argv[2], atoi(argv[3]), atof(argv[4]), rounds, calls, pause_ms, command);
    }
    if (argc == 4 && strcmp(argv[1], "idle") == 0) {
        int seconds = atoi(argv[3]);
        if (seconds <= 0) {
            fprintf(stderr, "dialprobe_bench: SECONDS must be a positive number\n");
            return 2;
        }
        return idle(argv[2], seconds);
    }
    if (argc < 4 || argc > 5 || (strcmp(argv[1], "measure") && strcmp(argv[1], "soak"))) {
        fprintf(stderr, "usage: dialprobe_bench measure|soak LABEL EXPECTED [CALLS]\n"
                        "       dialprobe_bench bus LABEL EXPECTED GOAL ROUNDS CALLS "
                        "PAUSE_MS [-- COMMAND...]\n"
                        "       dialprobe_bench idle LABEL SECONDS\n"
                        "       dialprobe_bench idle-library LABEL LIBRARY SECONDS\n"
                        "       dialprobe_bench bytes-library LABEL LIBRARY IFNAME PAIRS "
                        "SPACING_US\n");
        return 2;
    }
    int expected = atoi(argv[3]);
    int calls = argc == 5 ? atoi(argv[4]) : 2000;
    if (calls <= 0) {
        fprintf(stderr, "dialprobe_bench: CALLS must be a positive number\n");
        return 2;
    }
    return strcmp(argv[1], "measure") == 0 ? measure(argv[2], expected, calls)
                                           : soak(argv[2], expected, calls);
}
