/*
 * dialprobe_bench: the cost of one probe next to one bare getifaddrs call (the floor: the least
 * any probe of the kernel's links must do), and a long run of probes that must leave the
 * process's descriptors and heap as it found them.
 *
 *   dialprobe_bench measure LABEL EXPECTED [CALLS]   EXPECTED: the probe's answer, 0 or 1
 *   dialprobe_bench soak LABEL EXPECTED [CALLS]
 *
 * The scenario (links, bus) comes from the environment; run-bench sets them up.
 */
#define _GNU_SOURCE
#include "dialprobe.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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
        fprintf(stderr, "dialprobe_bench: the probe answered %d, expected %d; check the "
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
        fprintf(stderr, "dialprobe_bench: %s: the probe leaks (descriptors or heap grew)\n",
                label);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5 || (strcmp(argv[1], "measure") && strcmp(argv[1], "soak"))) {
        fprintf(stderr, "usage: dialprobe_bench measure|soak LABEL EXPECTED [CALLS]\n");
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
