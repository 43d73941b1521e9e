/*
 * fake-pppd: a dial-up link for tests and demonstrations, without a modem.
 *
 *   fake-pppd [--dialling] [--veth] [NAME]
 *
 * In the current network namespace it makes an interface named like pppd's (pppN): a tun
 * device, or a veth pair where /dev/net/tun cannot be opened (as in an unprivileged user
 * namespace) or when --veth is given. It gives the interface the point-to-point address
 * 192.0.2.(2N+1) with peer 192.0.2.(2N+2), from the documentation range (no packet is ever
 * sent), brings it up, and writes the pid files pppd writes in its run folder:
 *   pppN.pid            "<pid>\n"
 *   ppp-NAME.pid        "<pid>\npppN\n"   (only when NAME is given, as with pppd's linkname)
 * The run folder is $DIALPROBE_RUNDIR, else /run.
 *
 * With --dialling the interface stays down and without an address, like a pppd still
 * negotiating.
 *
 * It calls itself "pppd" (prctl PR_SET_NAME), the name by which the probe knows a pppd, so
 * the probe's hang-up treats it as the real one.
 *
 * When ready it prints one line, "pppN LOCAL PEER" or "pppN dialling", and waits. On SIGTERM,
 * SIGHUP or SIGINT it removes its pid files and the interface and exits 0, as pppd does.
 *
 * It needs CAP_NET_ADMIN in its network namespace. A private one keeps the host untouched:
 *   sudo unshare --net sh -c 'DIALPROBE_RUNDIR=$(mktemp -d) fake-pppd myisp & ...'
 *   unshare --user --map-root-user --net ...      (without root, where the system allows it)
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/if_tun.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>
#include <net/if.h> /* before the linux/ headers, which would bring their own */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

/* Units whose addresses stay inside 192.0.2.0/24. */
#define MAX_UNIT 126

struct link
{
    char ifname[IFNAMSIZ];
    char peer[IFNAMSIZ]; /* veth only */
    int unit;
    int index;
    int tun_fd; /* tun only; closing it removes the interface */
};

static void fail(const char *what, int error, const char *hint)
{
    fprintf(stderr, "fake-pppd: %s: %s\n", what, strerror(error));
    if (hint)
        fprintf(stderr, "fake-pppd: %s\n", hint);
}

/* ---- rtnetlink, just enough for a veth pair, an address and the up flag ---- */

struct request
{
    struct nlmsghdr header;
    char data[1024];
};

static struct rtattr *put_attr(struct request *r, unsigned short type, const void *data, size_t len)
{
    size_t at = NLMSG_ALIGN(r->header.nlmsg_len);
    struct rtattr *a = (struct rtattr *)(void *)((char *)r + at);
    a->rta_type = type;
    a->rta_len = (unsigned short)RTA_LENGTH(len);
    if (len)
        memcpy(RTA_DATA(a), data, len);
    r->header.nlmsg_len = (unsigned)(at + RTA_ALIGN(a->rta_len));
    return a;
}

static void end_nest(struct request *r, struct rtattr *nest)
{
    nest->rta_len = (unsigned short)((char *)r + r->header.nlmsg_len - (char *)nest);
}

static void *put_body(struct request *r, size_t len)
{
    void *body = NLMSG_DATA(&r->header);
    memset(body, 0, len);
    r->header.nlmsg_len = (unsigned)NLMSG_LENGTH(len);
    return body;
}

static void start(struct request *r, unsigned short type, unsigned short flags)
{
    memset(r, 0, sizeof *r);
    r->header.nlmsg_type = type;
    r->header.nlmsg_flags = (unsigned short)(NLM_F_REQUEST | NLM_F_ACK | flags);
    r->header.nlmsg_len = NLMSG_LENGTH(0);
}

/* Sends one request and waits for its acknowledgement. 0, or a negative errno. */
static int transact(struct request *r)
{
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return -errno;
    struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
    int result = -EIO;
    if (sendto(fd, r, r->header.nlmsg_len, 0, (struct sockaddr *)&kernel, sizeof kernel) < 0) {
        result = -errno;
    } else {
        char answer[4096];
        ssize_t n = recv(fd, answer, sizeof answer, 0);
        struct nlmsghdr *h = (struct nlmsghdr *)(void *)answer;
        if (n < 0)
            result = -errno;
        else if (NLMSG_OK(h, (unsigned)n) && h->nlmsg_type == NLMSG_ERROR)
            result = ((struct nlmsgerr *)NLMSG_DATA(h))->error;
    }
    close(fd);
    return result;
}

static int add_veth(const char *name, const char *peer)
{
    struct request r;
    start(&r, RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
    put_body(&r, sizeof(struct ifinfomsg));
    put_attr(&r, IFLA_IFNAME, name, strlen(name) + 1);
    struct rtattr *info = put_attr(&r, IFLA_LINKINFO, NULL, 0);
    put_attr(&r, IFLA_INFO_KIND, "veth", 4);
    struct rtattr *data = put_attr(&r, IFLA_INFO_DATA, NULL, 0);
    struct rtattr *peer_info = put_attr(&r, VETH_INFO_PEER, NULL, 0);
    /* The peer's description starts with its own ifinfomsg. */
    r.header.nlmsg_len += (unsigned)NLMSG_ALIGN(sizeof(struct ifinfomsg));
    memset((char *)peer_info + RTA_LENGTH(0), 0, sizeof(struct ifinfomsg));
    put_attr(&r, IFLA_IFNAME, peer, strlen(peer) + 1);
    end_nest(&r, peer_info);
    end_nest(&r, data);
    end_nest(&r, info);
    return transact(&r);
}

static int delete_link(int index)
{
    struct request r;
    start(&r, RTM_DELLINK, 0);
    struct ifinfomsg *ifi = put_body(&r, sizeof *ifi);
    ifi->ifi_family = AF_UNSPEC;
    ifi->ifi_index = index;
    return transact(&r);
}

static int set_up(int index)
{
    struct request r;
    start(&r, RTM_NEWLINK, 0);
    struct ifinfomsg *ifi = put_body(&r, sizeof *ifi);
    ifi->ifi_family = AF_UNSPEC;
    ifi->ifi_index = index;
    ifi->ifi_flags = IFF_UP;
    ifi->ifi_change = IFF_UP;
    return transact(&r);
}

static int add_address(int index, struct in_addr local, struct in_addr peer)
{
    struct request r;
    start(&r, RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL);
    struct ifaddrmsg *ifa = put_body(&r, sizeof *ifa);
    ifa->ifa_family = AF_INET;
    ifa->ifa_prefixlen = 32;
    ifa->ifa_index = (unsigned)index;
    put_attr(&r, IFA_LOCAL, &local, sizeof local);
    put_attr(&r, IFA_ADDRESS, &peer, sizeof peer);
    return transact(&r);
}

/* ---- the interface ---- */

static int unit_of(const char *ifname)
{
    char *end = NULL;
    long unit = strtol(ifname + 3, &end, 10);
    return strncmp(ifname, "ppp", 3) == 0 && end && *end == '\0' && unit >= 0 ? (int)unit : -1;
}

/* A tun device, named by the kernel after the first free pppN. 0, or a negative errno. */
static int make_tun(struct link *l)
{
    int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    strcpy(ifr.ifr_name, "ppp%d");
    if (ioctl(fd, TUNSETIFF, &ifr) < 0) {
        int error = errno;
        close(fd);
        return -error;
    }
    memcpy(l->ifname, ifr.ifr_name, IFNAMSIZ);
    l->tun_fd = fd;
    return 0;
}

static int make_veth(struct link *l)
{
    for (int unit = 0; unit <= MAX_UNIT; unit++) {
        snprintf(l->ifname, sizeof l->ifname, "ppp%d", unit);
        snprintf(l->peer, sizeof l->peer, "ppp%d-peer", unit);
        if (if_nametoindex(l->ifname) != 0)
            continue;
        int r = add_veth(l->ifname, l->peer);
        if (r != -EEXIST)
            return r; /* made, or a failure that the next unit would not mend */
    }
    return -ENOSPC;
}

static void remove_link(struct link *l)
{
    if (l->tun_fd >= 0) {
        close(l->tun_fd);
        l->tun_fd = -1;
    } else if (l->index > 0) {
        delete_link(l->index); /* takes the peer with it */
    }
    l->index = 0;
}

/* ---- pid files ---- */

static char *pid_file_path(const char *dir, const char *file)
{
    char *path = NULL;
    return asprintf(&path, "%s/%s", dir, file) < 0 ? NULL : path;
}

/* Written to a temporary name and renamed, so a reader never sees half a file. */
static int write_pid_file(const char *path, const char *content)
{
    char *tmp = NULL;
    if (asprintf(&tmp, "%s.tmp%ld", path, (long)getpid()) < 0)
        return -ENOMEM;
    int result = 0;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    size_t len = strlen(content);
    if (fd < 0 || write(fd, content, len) != (ssize_t)len)
        result = -errno;
    if (fd >= 0 && close(fd) != 0 && result == 0)
        result = -errno;
    if (result == 0 && rename(tmp, path) != 0)
        result = -errno;
    if (result != 0)
        unlink(tmp);
    free(tmp);
    return result;
}

static void usage(FILE *to)
{
    fputs("usage: fake-pppd [--dialling] [--veth] [NAME]\n"
          "Makes a simulated pppd link in the current network namespace and writes pppd's pid\n"
          "files into $DIALPROBE_RUNDIR (default /run). Ends it on SIGTERM, SIGHUP or SIGINT.\n",
          to);
}

int main(int argc, char **argv)
{
    /* The name the kernel keeps for the process, as a real pppd's. */
    prctl(PR_SET_NAME, "pppd", 0, 0, 0);
    int dialling = 0, veth = 0;
    const char *name = NULL;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--dialling") == 0) {
            dialling = 1;
        } else if (strcmp(argv[i], "--veth") == 0) {
            veth = 1;
        } else if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else if (argv[i][0] == '-' || name) {
            usage(stderr);
            return 2;
        } else {
            name = argv[i];
        }
    }
    /* NAME becomes part of a file name inside the run folder and nothing else. */
    if (name && (!*name || strchr(name, '/') || strlen(name) > NAME_MAX - 8)) {
        fprintf(stderr,
                "fake-pppd: invalid link name \"%s\": give a name of 1 to %d bytes "
                "without '/'\n",
                name, NAME_MAX - 8);
        return 2;
    }
    const char *dir = getenv("DIALPROBE_RUNDIR");
    if (!dir || !*dir)
        dir = "/run";

    /* Held until the link is complete, so an early signal still ends it cleanly. */
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGINT);
    sigprocmask(SIG_BLOCK, &signals, NULL);

    struct link l = {.tun_fd = -1};
    int r = veth ? -ENOENT : make_tun(&l);
    if (r == -ENOENT || r == -EACCES || r == -EPERM || r == -ENXIO || r == -ENODEV) {
        if (l.tun_fd < 0)
            r = make_veth(&l);
    }
    if (r != 0) {
        fail("cannot create the link's interface", -r,
             "run it as root, or inside a private network namespace it may change "
             "(unshare --net, or unshare --user --map-root-user --net)");
        return 1;
    }
    l.index = (int)if_nametoindex(l.ifname);
    l.unit = unit_of(l.ifname);
    if (l.index <= 0 || l.unit < 0 || l.unit > MAX_UNIT) {
        fail("the new interface is unusable", l.index <= 0 ? errno : ERANGE,
             "remove other ppp interfaces from this network namespace and try again");
        remove_link(&l);
        return 1;
    }

    char local_text[INET_ADDRSTRLEN] = "", peer_text[INET_ADDRSTRLEN] = "";
    if (!dialling) {
        struct in_addr local, peer;
        local.s_addr = htonl(0xC0000200u | (unsigned)(2 * l.unit + 1));
        peer.s_addr = htonl(0xC0000200u | (unsigned)(2 * l.unit + 2));
        inet_ntop(AF_INET, &local, local_text, sizeof local_text);
        inet_ntop(AF_INET, &peer, peer_text, sizeof peer_text);
        r = add_address(l.index, local, peer);
        if (r == 0 && l.peer[0])
            r = set_up((int)if_nametoindex(l.peer));
        if (r == 0)
            r = set_up(l.index);
        if (r != 0) {
            fail("cannot give the interface its address", -r,
                 "run it with CAP_NET_ADMIN in this network namespace");
            remove_link(&l);
            return 1;
        }
    }

    char unit_file[32], content[64];
    snprintf(unit_file, sizeof unit_file, "%s.pid", l.ifname);
    char *unit_path = pid_file_path(dir, unit_file);
    char *link_path = NULL;
    if (name) {
        char *file = NULL;
        if (asprintf(&file, "ppp-%s.pid", name) >= 0) {
            link_path = pid_file_path(dir, file);
            free(file);
        }
    }
    r = unit_path && (!name || link_path) ? 0 : -ENOMEM;
    if (r == 0) {
        snprintf(content, sizeof content, "%ld\n", (long)getpid());
        r = write_pid_file(unit_path, content);
    }
    if (r == 0 && link_path) {
        snprintf(content, sizeof content, "%ld\n%s\n", (long)getpid(), l.ifname);
        r = write_pid_file(link_path, content);
    }
    if (r != 0) {
        fprintf(stderr,
                "fake-pppd: cannot write the pid files in %s: %s\n"
                "fake-pppd: set DIALPROBE_RUNDIR to a folder you may write to\n",
                dir, strerror(-r));
        if (unit_path)
            unlink(unit_path);
        remove_link(&l);
        free(unit_path);
        free(link_path);
        return 1;
    }

    if (dialling)
        printf("%s dialling\n", l.ifname);
    else
        printf("%s %s %s\n", l.ifname, local_text, peer_text);
    fflush(stdout);

    int sig = 0;
    while (sigwait(&signals, &sig) != 0)
        ;

    /* As pppd: the pid files go first, then the link. */
    if (link_path)
        unlink(link_path);
    unlink(unit_path);
    remove_link(&l);
    free(unit_path);
    free(link_path);
    return 0;
}
