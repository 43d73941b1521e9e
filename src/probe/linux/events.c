/*
 * What tells an idle probe that something may have changed, so that a probe after a "nothing"
 * with no news since answers 0 after one non-blocking poll instead of listing every source:
 *   - a netlink socket subscribed to the kernel's link and IPv4 address changes,
 *   - an inotify watch on pppd's run folder, and on the folder of the system bus's socket (a bus
 *     that appears may bring NetworkManager with it),
 *   - the kept NetworkManager bus connection, whose signals say what NetworkManager changed.
 * Every probe that does list drains them first, so a change during its listing stays pending
 * and makes the next one list again. Any doubt (a descriptor that cannot be made or read, an
 * overflowed queue, a NetworkManager state that is not settled) means listing.
 *
 * The same netlink socket tells the byte counts when the interface whose counters they keep
 * open may have gone, been renamed or been replaced (dp_link_unchanged).
 */
#define _GNU_SOURCE
#include "listing.h"

#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#define FOLDER_EVENTS                                                                              \
    (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |            \
     IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF)

static struct
{
    int netlink;
    int inotify;
    /* The folders this probe's listing is watched in: watched before it lists. */
    int run_folder_watched;
    int bus_folder_watched;
    /* The last probe listed, found nothing, and could watch everything it looked at. */
    int quiet;
    /* The interface dp_link_unchanged answers for, and whether a message about it (or a lost
     * message) came since it last answered. */
    unsigned link;
    int link_changed;
} watch = {.netlink = -1, .inotify = -1, .link_changed = 1};

static int open_netlink(void)
{
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    struct sockaddr_nl address;
    memset(&address, 0, sizeof address);
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Notes a link message about the watched interface. Only each message's header and the
 * interface's index are read, so a message cut short by the buffer still counts. */
static void note_link_messages(const char *buf, ssize_t n)
{
    int left = (int)n;
    for (const struct nlmsghdr *h = (const struct nlmsghdr *)(const void *)buf; NLMSG_OK(h, left);
         h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type != RTM_NEWLINK && h->nlmsg_type != RTM_DELLINK)
            continue;
        if (h->nlmsg_len < NLMSG_LENGTH(sizeof(struct ifinfomsg))) {
            watch.link_changed = 1;
            continue;
        }
        const struct ifinfomsg *info = NLMSG_DATA(h);
        if ((unsigned)info->ifi_index == watch.link)
            watch.link_changed = 1;
    }
}

/* Reads all that is pending. 0 when the queue is empty and nothing was lost, -1 otherwise (an
 * overflow: ENOBUFS, IN_Q_OVERFLOW; or the descriptor failed). */
static int drain(int fd, int is_inotify)
{
    char buf[8192] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        if (n == 0)
            return -1;
        if (!is_inotify)
            note_link_messages(buf, n);
        for (ssize_t at = 0; is_inotify && at < n;) {
            const struct inotify_event *e = (const struct inotify_event *)(void *)(buf + at);
            if (e->mask & IN_Q_OVERFLOW)
                return -1;
            at += (ssize_t)(sizeof *e + e->len);
        }
    }
}

/* The folder of the system bus's socket: DBUS_SYSTEM_BUS_ADDRESS's first unix:path, else the
 * standard one. Written into folder; -1 when the address names no socket file. */
static int bus_folder(char *folder, size_t size)
{
    const char *address = secure_getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const char *path = "/run/dbus/system_bus_socket";
    size_t len = strlen(path);
    if (address && *address) {
        const char *at = strstr(address, "unix:");
        const char *key = at ? strstr(at, "path=") : NULL;
        if (!at || at != address || !key)
            return -1; /* an abstract socket or another transport: not watched */
        path = key + 5;
        len = strcspn(path, ",;");
    }
    const char *slash = memrchr(path, '/', len);
    if (!slash || slash == path || (size_t)(slash - path) >= size)
        return -1;
    memcpy(folder, path, (size_t)(slash - path));
    folder[slash - path] = '\0';
    return 0;
}

/* Drains the netlink socket; one that overflowed or failed is closed (what it lost is listed
 * by the next probe, which makes it afresh) and counts as news about the watched link. */
static void drain_netlink(void)
{
    if (watch.netlink >= 0 && drain(watch.netlink, 0) != 0) {
        close(watch.netlink);
        watch.netlink = -1;
        watch.link_changed = 1;
    }
}

void dp_watch_begin(void)
{
    watch.quiet = 0;
    drain_netlink();
    if (watch.inotify >= 0 && drain(watch.inotify, 1) != 0) {
        close(watch.inotify);
        watch.inotify = -1;
    }
    if (watch.netlink < 0) {
        watch.netlink = open_netlink();
        watch.link_changed = 1; /* what happened before it was made is unknown */
    }
    if (watch.inotify < 0)
        watch.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    /* Adding a watch again keeps the one there; one on a folder removed since is made anew. */
    watch.run_folder_watched =
        watch.inotify >= 0 &&
        inotify_add_watch(watch.inotify, dp_pppd_run_folder(), FOLDER_EVENTS | IN_ONLYDIR) >= 0;
    char folder[4096];
    watch.bus_folder_watched =
        watch.inotify >= 0 && bus_folder(folder, sizeof folder) == 0 &&
        inotify_add_watch(watch.inotify, folder, FOLDER_EVENTS | IN_ONLYDIR) >= 0;
}

void dp_watch_end(int found)
{
    /* No bus: its coming must be seen, or every probe tries it. */
    watch.quiet = !found && watch.netlink >= 0 && watch.run_folder_watched && dp_nm_settled() &&
                  (dp_nm_have_bus() || watch.bus_folder_watched);
}

int dp_nothing_new(void)
{
    if (!watch.quiet)
        return 0;
    struct pollfd fds[3] = {
        {watch.netlink, POLLIN, 0},
        {watch.inotify, POLLIN, 0},
        {-1, POLLIN, 0},
    };
    int bus = dp_nm_pending(&fds[2].fd);
    if (bus != 0 || poll(fds, 3, 0) != 0) {
        watch.quiet = 0; /* news, a queued bus message, or poll failed */
        return 0;
    }
    return 1;
}

void dp_watch_link(unsigned ifindex)
{
    watch.link = ifindex;
    watch.link_changed = 0;
}

int dp_link_unchanged(void)
{
    drain_netlink();
    if (watch.netlink < 0)
        return 0;
    int unchanged = !watch.link_changed;
    watch.link_changed = 0;
    return unchanged;
}

/* At the library's unload. */
__attribute__((destructor)) static void close_watch(void)
{
    if (watch.netlink >= 0)
        close(watch.netlink);
    if (watch.inotify >= 0)
        close(watch.inotify);
    watch.netlink = watch.inotify = -1;
}
