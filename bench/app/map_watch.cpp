// Start-up as a user sees it: the time from just before a program is started to its
// window mapped on the X server (the window manager's frame, or the window itself when
// there is no window manager), watched from outside as another X client.
// Run: map_watch PROGRAM [ARG ...]   prints map_ms; cpu_ms, the CPU time the program's threads
// had used by then; and queued_ms, the time its main thread had waited for a CPU by then (on a
// busy machine, map_ms less queued_ms is close to what an idle one would show); libraries, the
// shared objects it had loaded by then; and started_at_ms,
// the CLOCK_MONOTONIC reading at the start, to set marks the program prints beside. Then it
// ends the program.

#include <xcb/xcb.h>

#include <dirent.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool ownedBy(xcb_connection_t *x, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid, int depth)
{
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (property && xcb_get_property_value_length(property.get()) == 4
        && *static_cast<const uint32_t *>(xcb_get_property_value(property.get())) == uint32_t(pid))
        return true;
    if (depth == 0)
        return false;
    // A window manager's frame holds the program's window one or two levels down.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (ownedBy(x, children[i], pidAtom, pid, depth - 1))
            return true;
    return false;
}

// The scheduler's own account of a thread: time on a CPU, then time waiting for one.
struct Scheduled {
    double cpuMs = 0;
    double queuedMs = 0;
};

Scheduled scheduled(const std::string &task)
{
    Scheduled account;
    if (FILE *stat = std::fopen((task + "/schedstat").c_str(), "r")) {
        unsigned long long running = 0, waiting = 0;
        if (std::fscanf(stat, "%llu %llu", &running, &waiting) == 2)
            account = {double(running) / 1e6, double(waiting) / 1e6};
        std::fclose(stat);
    }
    return account;
}

// The time on CPU of every thread of `pid`.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *folder = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(folder)) {
            if (entry->d_name[0] != '.')
                total += scheduled(tasks + "/" + entry->d_name).cpuMs;
        }
        closedir(folder);
    }
    return total;
}

// The shared objects mapped into `pid` (ld.so and the vDSO aside): a count that no load on
// the machine changes.
int librariesLoaded(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos && path.find("/ld-linux") == std::string::npos)
            libraries.insert(path);
    }
    return int(libraries.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch PROGRAM [ARG ...]\n");
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "map_watch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(x, "_NET_WM_PID"); // also a round trip: the mask is in place

    const double start = monotonicMs();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "map_watch: cannot start %s\n", argv[1]);
        return 2;
    }
    int status = 1;
    pollfd connection{xcb_get_file_descriptor(x), POLLIN, 0};
    while (status != 0 && monotonicMs() - start < 30000) {
        xcb_generic_event_t *event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x) || waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "map_watch: %s ended before its window was mapped\n", argv[1]);
                return 1;
            }
            poll(&connection, 1, 100);
            continue;
        }
        const double at = monotonicMs();
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        const bool ours = mapped && !map->override_redirect && ownedBy(x, map->window, pidAtom, child, 2);
        std::free(event);
        if (ours) {
            const std::string mainThread = "/proc/" + std::to_string(child) + "/task/" + std::to_string(child);
            std::printf("map_ms %.3f\ncpu_ms %.3f\nqueued_ms %.3f\nlibraries %d\nstarted_at_ms %.3f\n", at - start,
                        cpuMs(child), scheduled(mainThread).queuedMs, librariesLoaded(child), start);
            status = 0;
        }
    }
    if (status != 0)
        std::fprintf(stderr, "map_watch: no window of %s was mapped in 30 s\n", argv[1]);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    return status;
}
