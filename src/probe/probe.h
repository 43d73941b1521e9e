/*
 * The probe's decision, shared by every platform. The exported functions (exports.c,
 * win/exports.c) wrap these with the platform's calling convention and string type.
 */
#ifndef DIALPROBE_PROBE_H
#define DIALPROBE_PROBE_H

#include <stdint.h>

/* Hands the two texts of a found connection to the caller. Returns 0, or -1 when it could not,
 * in which case the caller's texts must be as they were. */
typedef int (*dp_hand_back_fn)(void *caller, const char *entry_name, const char *ip_address);

/* 1 and the texts handed back when a connection qualifies, 0 otherwise. */
int32_t dp_probe(dp_hand_back_fn hand_back, void *caller);

/* 0 when nothing is remembered or the hang-up was accepted, 1 when it was refused. */
int32_t dp_close(void);

/* 1 and both counts set when the remembered connection's byte counts could be read, 0 (both
 * untouched) otherwise. */
int32_t dp_byte_counts(uint64_t *received, uint64_t *sent);

#endif
