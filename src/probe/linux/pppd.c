/*
 * pppd's links, found from the pid files pppd keeps in its run folder:
 *   ppp-<linkname>.pid   "<pid>\n<interface>\n"  (with the linkname option; the interface line
 *                        stays empty until pppd has made its interface)
 *   <interface>.pid      "<pid>\n"  (pppN.pid; written by every pppd, so it is skipped when a
 *                        linkname file of the same pppd is listed)
 * A link is listed while its process lives and is a pppd (by the name the kernel keeps for it).
 * It is connected once its interface is up, and its address is the interface's IPv4 address as
 * the kernel holds it.
 *
 * The hang-up signals only what it can trust: a process named pppd, owned by the caller or
 * root, named by a pid file owned by the caller or root, in a run folder that only its owner
 * (the caller or root) may write. Anyone who may write the folder could plant a pid file naming
 * any process; anything else is refused.
 */
#define _GNU_SOURCE
#include "listing.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <unistd.h>

#define LINK_PREFIX "ppp-"
#define UNIT_PREFIX "ppp"
#define PID_SUFFIX ".pid"

/* pppd writes a few bytes; anything longer is not one of its files. */
#define PID_FILE_MAX 128

/* The name the kernel keeps for a pppd: the program's file name, or one it set itself
 * (prctl PR_SET_NAME, as tools/fake-pppd does). */
#define PPPD_NAME "pppd"

const char *dp_pppd_run_folder(void)
{
    const char *dir = secure_getenv("DIALPROBE_RUNDIR");
    return dir && *dir ? dir : "/run";
}

static int has_suffix(const char *s, size_t len, const char *suffix)
{
    size_t n = strlen(suffix);
    return len >= n && memcmp(s + len - n, suffix, n) == 0;
}

/* The linkname of "ppp-<linkname>.pid", or NULL for another name. */
static char *link_name_of(const char *file)
{
    size_t len = strlen(file);
    size_t prefix = strlen(LINK_PREFIX);
    size_t suffix = strlen(PID_SUFFIX);
    if (len <= prefix + suffix || strncmp(file, LINK_PREFIX, prefix) != 0 ||
        !has_suffix(file, len, PID_SUFFIX))
        return NULL;
    return strndup(file + prefix, len - prefix - suffix);
}

/* Whether the name is "ppp<digits>.pid". */
static int is_unit_file(const char *file)
{
    size_t len = strlen(file);
    size_t prefix = strlen(UNIT_PREFIX);
    size_t suffix = strlen(PID_SUFFIX);
    if (len <= prefix + suffix || strncmp(file, UNIT_PREFIX, prefix) != 0 ||
        !has_suffix(file, len, PID_SUFFIX))
        return 0;
    for (size_t i = prefix; i < len - suffix; i++)
        if (file[i] < '0' || file[i] > '9')
            return 0;
    return 1;
}

static int valid_ifname(const char *s, size_t len)
{
    if (len == 0 || len >= IF_NAMESIZE)
        return 0;
    for (size_t i = 0; i < len; i++)
        if (s[i] == '/' || s[i] == ' ' || (unsigned char)s[i] <= 0x20 || s[i] == 0x7f)
            return 0;
    return 1;
}

/*
 * Reads a pid file: a positive decimal pid on the first line, then optionally the interface.
 * Returns 0, or -1 when the file is not one pppd would write. The pid is never 0 or negative,
 * which would make a signal reach a whole process group.
 */
static int read_pid_file(int dirfd, const char *file, pid_t *pid, char ifname[IF_NAMESIZE],
                         uid_t *owner)
{
    /* O_NONBLOCK: a FIFO planted under a pid file's name must not hang the probe; O_NOFOLLOW:
     * a link is not one of pppd's files. */
    int fd = openat(dirfd, file, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat st;
    char buf[PID_FILE_MAX + 1];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        n = read(fd, buf, PID_FILE_MAX + 1);
        if (owner)
            *owner = st.st_uid;
    }
    close(fd);
    if (n <= 0 || n > PID_FILE_MAX)
        return -1;
    buf[n] = '\0';

    size_t digits = 0;
    long value = 0;
    while (buf[digits] >= '0' && buf[digits] <= '9') {
        value = value * 10 + (buf[digits] - '0');
        if (value > INT_MAX)
            return -1;
        digits++;
    }
    if (digits == 0 || value <= 0 || (buf[digits] != '\n' && buf[digits] != '\0'))
        return -1;
    *pid = (pid_t)value;

    ifname[0] = '\0';
    if (buf[digits] == '\n') {
        const char *line = buf + digits + 1;
        size_t len = strcspn(line, "\n");
        if (valid_ifname(line, len)) {
            memcpy(ifname, line, len);
            ifname[len] = '\0';
        }
    }
    return 0;
}

static int process_alive(pid_t pid)
{
    /* EPERM: it lives but belongs to someone else, as a root pppd does. */
    return kill(pid, 0) == 0 || errno == EPERM;
}

/* Reads a small file of /proc/<pid>; its length, or -1. */
static ssize_t read_proc(pid_t pid, const char *what, char *buf, size_t size)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/%s", (long)pid, what);
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    ssize_t n = read(fd, buf, size - 1);
    close(fd);
    if (n < 0)
        return -1;
    buf[n] = '\0';
    return n;
}

/* Whether the process is a pppd by the name the kernel keeps for it. */
static int is_pppd(pid_t pid)
{
    char name[32];
    if (read_proc(pid, "comm", name, sizeof name) < 0)
        return 0;
    name[strcspn(name, "\n")] = '\0';
    return strcmp(name, PPPD_NAME) == 0;
}

static int trusted_owner(uid_t uid)
{
    return uid == 0 || uid == getuid();
}

/* Whether the process's real user is the caller or root (Debian's set-uid pppd keeps the real
 * user who started it). */
static int process_owned(pid_t pid)
{
    char status[4096];
    if (read_proc(pid, "status", status, sizeof status) < 0)
        return 0;
    const char *line = strstr(status, "\nUid:");
    if (!line)
        return 0;
    char *end = NULL;
    unsigned long real = strtoul(line + 5, &end, 10);
    return end != line + 5 && trusted_owner((uid_t)real);
}

/* Whether only a trusted owner may write the folder: owned by the caller or root, and not
 * writable by its group or others (a sticky world-writable folder, such as /tmp, included). */
static int folder_trusted(int dirfd)
{
    struct stat st;
    return fstat(dirfd, &st) == 0 && S_ISDIR(st.st_mode) && trusted_owner(st.st_uid) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

static int listed_pid(const struct dp_listing *listing, int from, pid_t pid)
{
    for (int i = from; i < listing->count; i++)
        if (listing->connections[i].pid == pid)
            return 1;
    return 0;
}

static int add_link(struct dp_listing *listing, const char *file, char *link_name, pid_t pid,
                    const char ifname[IF_NAMESIZE])
{
    struct dp_connection *c = dp_listing_append(listing);
    if (!c) {
        free(link_name);
        return -1;
    }
    c->source = DP_SOURCE_PPPD;
    c->pid = pid;
    memcpy(c->ifname, ifname, IF_NAMESIZE);
    c->ifindex = ifname[0] ? if_nametoindex(ifname) : 0;
    c->pid_file = strdup(file);
    /* The entry name is the linkname, else the interface. */
    c->name = link_name && *link_name ? link_name : strdup(ifname);
    if (c->name != link_name)
        free(link_name);
    return 0; /* out of memory leaves a text NULL; such records are dropped after the scan */
}

/* Oldest interface first (the kernel numbers interfaces in the order they are made), so a
 * second link coming up never displaces the one being timed; links without an interface come
 * last; the pid file's name breaks ties. */
static int link_order(const void *a, const void *b)
{
    const struct dp_connection *x = a, *y = b;
    unsigned ix = x->ifindex ? x->ifindex : UINT_MAX;
    unsigned iy = y->ifindex ? y->ifindex : UINT_MAX;
    if (ix != iy)
        return ix < iy ? -1 : 1;
    return strcmp(x->pid_file ? x->pid_file : "", y->pid_file ? y->pid_file : "");
}

int dp_pppd_enumerate(struct dp_listing *listing)
{
    DIR *dir = opendir(dp_pppd_run_folder());
    if (!dir)
        return 0;
    int dir_fd = dirfd(dir);
    int first = listing->count;
    int result = 0;

    /* Two passes: the linkname files first, so that the unit file of the same pppd can be
     * recognised and skipped in the second. */
    for (int pass = 0; pass < 2 && result == 0; pass++) {
        rewinddir(dir);
        struct dirent *e;
        while (result == 0 && (e = readdir(dir)) != NULL) {
            char *link_name = NULL;
            if (pass == 0) {
                link_name = link_name_of(e->d_name);
                if (!link_name)
                    continue;
            } else if (!is_unit_file(e->d_name)) {
                continue;
            }
            pid_t pid;
            char ifname[IF_NAMESIZE];
            /* A pid file naming something else than a pppd (planted, or left behind by a pppd
             * whose pid was handed on) is no link. */
            if (read_pid_file(dir_fd, e->d_name, &pid, ifname, NULL) != 0 || !process_alive(pid) ||
                !is_pppd(pid)) {
                free(link_name);
                continue;
            }
            if (pass == 1) {
                if (listed_pid(listing, first, pid))
                    continue;
                /* A unit file is named after its interface. */
                size_t len = strlen(e->d_name) - strlen(PID_SUFFIX);
                if (len >= IF_NAMESIZE)
                    continue;
                memcpy(ifname, e->d_name, len);
                ifname[len] = '\0';
            }
            result = add_link(listing, e->d_name, link_name, pid, ifname);
        }
    }
    closedir(dir);
    if (result != 0)
        return -1;

    /* Drop records that ran out of memory, then put the rest in their order. */
    int kept = first;
    for (int i = first; i < listing->count; i++) {
        struct dp_connection *c = &listing->connections[i];
        if (!c->name || !c->pid_file) {
            free(c->name);
            free(c->pid_file);
            continue;
        }
        listing->connections[kept++] = *c;
    }
    listing->count = kept;
    qsort(listing->connections + first, (size_t)(kept - first), sizeof(struct dp_connection),
          link_order);
    return 0;
}

enum dp_state dp_pppd_state(struct dp_listing *listing, const struct dp_connection *c)
{
    if (!c->ifname[0])
        return DP_STATE_NOT_CONNECTED; /* still dialling: no interface yet */
    const struct ifaddrs *list = dp_interfaces(listing);
    if (listing->interfaces_read != 1)
        return DP_STATE_UNREADABLE;
    for (const struct ifaddrs *i = list; i; i = i->ifa_next)
        if (strcmp(i->ifa_name, c->ifname) == 0)
            return (i->ifa_flags & IFF_UP) ? DP_STATE_CONNECTED : DP_STATE_NOT_CONNECTED;
    return DP_STATE_NOT_CONNECTED; /* the interface is gone or not made yet */
}

int dp_pppd_ipv4(struct dp_listing *listing, const struct dp_connection *c,
                 char address[DP_IPV4_TEXT])
{
    if (!c->ifname[0])
        return -1;
    return dp_interface_ipv4(listing, c->ifname, address) == 0 ? 0 : -1;
}

static int signal_process(int dirfd, const char *pid_file, pid_t pid)
{
    /*
     * The pid is checked against the pid file after a pidfd pins the process: if the file
     * still names it, pppd had not ended and its pid cannot have been handed to another
     * process, so the signal cannot reach a stranger.
     */
    int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0 && errno == ESRCH)
        return 0; /* already gone */
    if (pidfd < 0 && errno != ENOSYS)
        return 1;

    pid_t now = 0;
    uid_t owner = (uid_t)-1;
    char ifname[IF_NAMESIZE];
    int same = read_pid_file(dirfd, pid_file, &now, ifname, &owner) == 0 && now == pid;
    int result;
    if (!same)
        result = 0; /* pppd ended and removed its file: nothing left to hang up */
    else if (!trusted_owner(owner) || !is_pppd(pid) || !process_owned(pid))
        result = 1; /* a file or a process that is not a trusted pppd's: refused */
    else if (pidfd >= 0)
        result = pidfd_send_signal(pidfd, SIGTERM, NULL, 0) == 0 || errno == ESRCH ? 0 : 1;
    else /* a kernel without pidfds */
        result = kill(pid, SIGTERM) == 0 || errno == ESRCH ? 0 : 1;
    if (pidfd >= 0)
        close(pidfd);
    return result;
}

int dp_pppd_terminate(const char *pid_file, pid_t pid)
{
    int dirfd = open(dp_pppd_run_folder(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return 0; /* the run folder and pppd's file with it are gone */
    int result = folder_trusted(dirfd) ? signal_process(dirfd, pid_file, pid) : 1;
    close(dirfd);
    return result;
}
