/*
 * The Linux connection layer: NetworkManager's connections first, then pppd's links, each
 * source in its own order (see docs/probe.md).
 */
#define _GNU_SOURCE
#include "listing.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* An interface's counters as the kernel gave them. */
struct link_counts
{
    unsigned ifindex;
    uint64_t received;
    uint64_t sent;
};

/* The connection the last successful probe found, and where its byte counts start. NetworkManager's
 * source keeps its own state (networkmanager.c); nothing else outlives a call. */
static struct
{
    enum dp_source source;
    char *key; /* NetworkManager: active connection object; pppd: pid file name */
    pid_t pid;
    char ifname[IF_NAMESIZE]; /* "" when the connection named none */
    /* The counts are the interface's counters less base. counted: base is set, from the
     * interface ifindex, whose counters last read were last. */
    int counted;
    struct link_counts base;
    struct link_counts last;
    /* The counter files of the interface last found under ifname (kept.ifindex), kept open
     * while it stays the interface of that name; -1 when none is kept. */
    struct
    {
        unsigned ifindex;
        int received;
        int sent;
    } kept;
} remembered = {.kept = {0, -1, -1}};

struct dp_listing *dp_listing_new(void)
{
    return calloc(1, sizeof(struct dp_listing));
}

void dp_listing_free(struct dp_listing *listing)
{
    if (!listing)
        return;
    for (int i = 0; i < listing->count; i++) {
        struct dp_connection *c = &listing->connections[i];
        free(c->name);
        free(c->object_path);
        free(c->pid_file);
    }
    if (listing->interfaces)
        freeifaddrs(listing->interfaces);
    free(listing);
}

struct dp_connection *dp_listing_append(struct dp_listing *listing)
{
    if (listing->count >= DP_MAX_CONNECTIONS)
        return NULL;
    struct dp_connection *c = &listing->connections[listing->count++];
    memset(c, 0, sizeof *c);
    return c;
}

const struct ifaddrs *dp_interfaces(struct dp_listing *listing)
{
    if (listing->interfaces_read == 0)
        listing->interfaces_read = getifaddrs(&listing->interfaces) == 0 ? 1 : -1;
    return listing->interfaces_read == 1 ? listing->interfaces : NULL;
}

int dp_interface_ipv4(struct dp_listing *listing, const char *ifname, char address[DP_IPV4_TEXT])
{
    int present = 0;
    for (const struct ifaddrs *i = dp_interfaces(listing); i; i = i->ifa_next) {
        if (strcmp(i->ifa_name, ifname) != 0)
            continue;
        present = 1;
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        /* The kernel lists an interface's primary addresses before its secondary ones, so the
         * first is its own primary address; on a point-to-point link the local end, never the
         * peer's. */
        const struct sockaddr_in *sin = (const struct sockaddr_in *)(const void *)i->ifa_addr;
        return inet_ntop(AF_INET, &sin->sin_addr, address, DP_IPV4_TEXT) ? 0 : -1;
    }
    return present ? -1 : -2;
}

int dp_enumerate(struct dp_listing *listing)
{
    if (dp_nm_enumerate(listing) != 0 || dp_pppd_enumerate(listing) != 0)
        return -1;
    return listing->count;
}

enum dp_state dp_connection_state(struct dp_listing *listing, int index)
{
    const struct dp_connection *c = &listing->connections[index];
    return c->source == DP_SOURCE_NETWORKMANAGER ? dp_nm_state(listing, c)
                                                 : dp_pppd_state(listing, c);
}

int dp_connection_ipv4(struct dp_listing *listing, int index, char address[DP_IPV4_TEXT])
{
    const struct dp_connection *c = &listing->connections[index];
    return c->source == DP_SOURCE_NETWORKMANAGER ? dp_nm_ipv4(listing, c, address)
                                                 : dp_pppd_ipv4(listing, c, address);
}

const char *dp_connection_name(const struct dp_listing *listing, int index)
{
    return listing->connections[index].name;
}

/* A decimal number from a counter file, read from its start. */
static int read_number_at(int fd, uint64_t *value)
{
    char buf[32];
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return -1;
    buf[n] = '\0';
    char *end = NULL;
    errno = 0;
    unsigned long long v = strtoull(buf, &end, 10);
    if (errno != 0 || end == buf || (*end != '\n' && *end != '\0') || buf[0] == '-')
        return -1;
    *value = v;
    return 0;
}

static int open_number(int dirfd, const char *file)
{
    return openat(dirfd, file, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
}

/* A decimal number file below the interface's folder, opened for this one read. */
static int read_number(int dirfd, const char *file, uint64_t *value)
{
    int fd = open_number(dirfd, file);
    if (fd < 0)
        return -1;
    int r = read_number_at(fd, value);
    close(fd);
    return r;
}

static void close_kept(void)
{
    if (remembered.kept.received >= 0)
        close(remembered.kept.received);
    if (remembered.kept.sent >= 0)
        close(remembered.kept.sent);
    remembered.kept.received = remembered.kept.sent = -1;
    remembered.kept.ifindex = 0;
}

/* A name that can only be an entry of /sys/class/net itself. */
static int plain_ifname(const char *ifname)
{
    size_t len = strnlen(ifname, IF_NAMESIZE);
    return len > 0 && len < IF_NAMESIZE && !strchr(ifname, '/') && strcmp(ifname, ".") != 0 &&
           strcmp(ifname, "..") != 0;
}

/*
 * Finds the interface of this name afresh: its index and byte counters from
 * /sys/class/net/<ifname>, its two counter files kept open for the next reads. 0, or -1 when
 * they cannot be read (nothing kept then). The entry under /sys/class/net is the kernel's own
 * link to the device's folder; the files below it are opened without following links. A sysfs
 * mounted for another network namespace lists that namespace's interfaces: its index must be
 * the one this process's namespace gives the name, or the counters are another interface's.
 */
static int find_link_counts(const char *ifname, struct link_counts *out)
{
    close_kept();
    if (!plain_ifname(ifname))
        return -1;
    int net = open("/sys/class/net", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (net < 0)
        return -1;
    int dir = openat(net, ifname, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(net);
    if (dir < 0)
        return -1;
    uint64_t index = 0;
    int received = -1, sent = -1;
    int r = read_number(dir, "ifindex", &index) == 0 &&
                    (received = open_number(dir, "statistics/rx_bytes")) >= 0 &&
                    (sent = open_number(dir, "statistics/tx_bytes")) >= 0 &&
                    read_number_at(received, &out->received) == 0 &&
                    read_number_at(sent, &out->sent) == 0
                ? 0
                : -1;
    close(dir);
    if (r != 0 || index == 0 || index > UINT32_MAX || if_nametoindex(ifname) != index) {
        if (received >= 0)
            close(received);
        if (sent >= 0)
            close(sent);
        return -1;
    }
    out->ifindex = (unsigned)index;
    remembered.kept.ifindex = out->ifindex;
    remembered.kept.received = received;
    remembered.kept.sent = sent;
    /* From here on, news of this interface on the netlink socket means looking again. */
    dp_watch_link(out->ifindex);
    return 0;
}

/*
 * The remembered interface's counters: from the files kept open while no netlink message says
 * that interface changed (two reads), else found afresh by its name. A kept file of an
 * interface that has gone fails to read (ENODEV), and it is found afresh too.
 */
static int read_link_counts(const char *ifname, struct link_counts *out)
{
    if (remembered.kept.received >= 0 && dp_link_unchanged()) {
        if (read_number_at(remembered.kept.received, &out->received) == 0 &&
            read_number_at(remembered.kept.sent, &out->sent) == 0) {
            out->ifindex = remembered.kept.ifindex;
            return 0;
        }
    }
    return find_link_counts(ifname, out);
}

/* Counts from here on start at now: from 0, or for a pppd link the interface's whole counters,
 * since pppd makes its interface with the link. */
static void start_counting(const struct link_counts *now, int whole_counters)
{
    remembered.base = *now;
    if (whole_counters)
        remembered.base.received = remembered.base.sent = 0;
    remembered.last = *now;
    remembered.counted = 1;
}

int dp_remember(const struct dp_listing *listing, int index)
{
    const struct dp_connection *c = &listing->connections[index];
    const char *found = c->source == DP_SOURCE_NETWORKMANAGER ? c->object_path : c->pid_file;
    if (remembered.key && remembered.source == c->source && strcmp(remembered.key, found) == 0 &&
        strcmp(remembered.ifname, c->ifname) == 0) {
        remembered.pid = c->pid; /* the same connection: its counts go on */
        return 0;
    }
    char *key = strdup(found);
    dp_forget();
    if (!key)
        return -1;
    remembered.source = c->source;
    remembered.key = key;
    remembered.pid = c->pid;
    memcpy(remembered.ifname, c->ifname, sizeof remembered.ifname);
    /* A NetworkManager device's interface outlives its connections: this connection's bytes
     * are those from this probe on. */
    struct link_counts now;
    if (remembered.ifname[0] && find_link_counts(remembered.ifname, &now) == 0)
        start_counting(&now, c->source == DP_SOURCE_PPPD);
    return 0;
}

void dp_forget(void)
{
    free(remembered.key);
    remembered.key = NULL;
    remembered.pid = 0;
    remembered.ifname[0] = '\0';
    remembered.counted = 0;
    close_kept();
}

/* At the library's unload: the kept counter files and the remembered connection go with it. */
__attribute__((destructor)) static void forget_at_unload(void)
{
    dp_forget();
}

int dp_remembered_bytes(uint64_t *received, uint64_t *sent)
{
    struct link_counts now;
    if (!remembered.key || !remembered.ifname[0] || read_link_counts(remembered.ifname, &now) != 0)
        return -1;
    if (!remembered.counted)
        start_counting(&now, remembered.source == DP_SOURCE_PPPD); /* unreadable at the probe */
    else if (now.ifindex != remembered.last.ifindex || now.received < remembered.last.received ||
             now.sent < remembered.last.sent)
        start_counting(&now, 0); /* another interface, or counters reset: a new connection */
    remembered.last = now;
    *received = now.received - remembered.base.received;
    *sent = now.sent - remembered.base.sent;
    return 0;
}

int dp_have_remembered(void)
{
    return remembered.key != NULL;
}

const char *dp_remembered_key(enum dp_source source)
{
    return remembered.key && remembered.source == source ? remembered.key : NULL;
}

int dp_hang_up_remembered(void)
{
    return remembered.source == DP_SOURCE_NETWORKMANAGER
               ? dp_nm_deactivate(remembered.key)
               : dp_pppd_terminate(remembered.key, remembered.pid);
}
