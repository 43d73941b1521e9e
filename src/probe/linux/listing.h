/* The Linux listing and the two sources that fill it (networkmanager.c, pppd.c). */
#ifndef DIALPROBE_LINUX_LISTING_H
#define DIALPROBE_LINUX_LISTING_H

#include "../connection.h"

#include <net/if.h>
#include <sys/types.h>

struct ifaddrs;

enum dp_source {
    DP_SOURCE_NETWORKMANAGER,
    DP_SOURCE_PPPD,
};

struct dp_connection
{
    enum dp_source source;
    char *name; /* entry name, owned */

    /* NetworkManager: the active connection's object, its State (-1 when it could not be read),
     * whether it has an IPv4 configuration, and the address NetworkManager lists for it (""
     * when none), used only when its interface (ifname) is not in this network namespace. */
    char *object_path;
    int nm_state;
    int nm_has_ip4;
    char nm_listed_address[DP_IPV4_TEXT];

    /* pppd: the pid file (a name inside the run folder) and what it said. */
    char *pid_file;
    pid_t pid;
    /* Both: the interface that carries the address; "" while pppd has no interface yet or
     * NetworkManager names none. */
    char ifname[IF_NAMESIZE];
    unsigned ifindex; /* 0 when the interface does not exist */
};

struct dp_listing
{
    int count;
    struct dp_connection connections[DP_MAX_CONNECTIONS];

    /* When NetworkManager's answers stop being waited for (CLOCK_MONOTONIC, microseconds;
     * 0 until the first call): the probe runs once a second on the program's window thread. */
    unsigned long long nm_deadline;
    struct ifaddrs *interfaces;
    int interfaces_read; /* 0 not yet, 1 read, -1 failed */
};

/* The next free record, zeroed, or NULL when the listing is full. */
struct dp_connection *dp_listing_append(struct dp_listing *listing);

/* The kernel's interfaces, read once per probe; NULL when they cannot be read. */
const struct ifaddrs *dp_interfaces(struct dp_listing *listing);

/* The primary IPv4 address the kernel holds for the interface: 0 written, -1 the interface has
 * none, -2 no such interface here (or the interfaces cannot be read). */
int dp_interface_ipv4(struct dp_listing *listing, const char *ifname, char address[DP_IPV4_TEXT]);

/* The remembered connection's key (see dp_remember) when it is one of that source's. */
const char *dp_remembered_key(enum dp_source source);

/* Each returns 0, or -1 when the listing overflowed. A source that is absent or fails lists
 * nothing and returns 0. */
int dp_nm_enumerate(struct dp_listing *listing);
int dp_pppd_enumerate(struct dp_listing *listing);

enum dp_state dp_nm_state(struct dp_listing *listing, const struct dp_connection *c);
enum dp_state dp_pppd_state(struct dp_listing *listing, const struct dp_connection *c);
int dp_nm_ipv4(struct dp_listing *listing, const struct dp_connection *c,
               char address[DP_IPV4_TEXT]);
int dp_pppd_ipv4(struct dp_listing *listing, const struct dp_connection *c,
                 char address[DP_IPV4_TEXT]);

/* pppd's run folder. */
const char *dp_pppd_run_folder(void);

/* NetworkManager's side of the idle probe: whether a bus connection is kept; whether what is
 * kept is settled (no bus, or a state that follows NetworkManager's signals), so that only a
 * message on the bus can change it; and 1 when messages are already queued or due on the
 * kept connection, else 0 with *fd its descriptor to poll (-1 without a bus). */
int dp_nm_have_bus(void);
int dp_nm_settled(void);
int dp_nm_pending(int *fd);

/* The byte counts' watch on the interface whose counters they keep open, over the idle probe's
 * netlink socket. dp_watch_link(ifindex) starts it, just after that interface was checked to be
 * the one of its name. dp_link_unchanged is 1 when no message about that interface (made anew,
 * renamed, gone, moved to another namespace) has come since the last call or dp_watch_link, and
 * none can have been lost; 0 means the interface must be checked again. */
void dp_watch_link(unsigned ifindex);
int dp_link_unchanged(void);

/* 0 accepted or already gone, 1 refused. */
int dp_nm_deactivate(const char *active_connection);
int dp_pppd_terminate(const char *pid_file, pid_t pid);

#endif
