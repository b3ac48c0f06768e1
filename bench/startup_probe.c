/* Starts a program and reports, on one line, the milliseconds from the start
 * until it maps its first window and its peak resident memory in KiB. The
 * program is ended once its window is mapped. Run it on an X server without
 * a window manager, so the map is the program's own.
 * Usage: startup_probe PROGRAM [ARGUMENT...] */
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Milliseconds(const struct timespec* from, const struct timespec* to) {
    return (double)(to->tv_sec - from->tv_sec) * 1e3 + (double)(to->tv_nsec - from->tv_nsec) / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: startup_probe PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    xcb_connection_t* x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fputs("startup_probe: cannot open the display\n", stderr);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    struct timespec started;
    clock_gettime(CLOCK_MONOTONIC, &started);
    const pid_t child = fork();
    if (child < 0) {
        perror("startup_probe: fork");
        return 1;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("startup_probe: exec");
        _exit(127);
    }

    double mappedAfter = -1;
    int status = 0;
    struct rusage usage;
    pid_t ended = 0;
    struct pollfd display = {xcb_get_file_descriptor(x), POLLIN, 0};
    // Polled in short steps, so a program that dies before its window shows
    // is reported at once instead of after the whole wait.
    struct timespec now = started;
    while (mappedAfter < 0 && ended == 0 && Milliseconds(&started, &now) < 30000) {
        if (poll(&display, 1, 100) < 0) {
            break;
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(x)) != NULL) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mappedAfter < 0) {
                mappedAfter = Milliseconds(&started, &now);
            }
            free(event);
        }
        if (xcb_connection_has_error(x)) {
            break;
        }
        if (mappedAfter < 0) {
            ended = wait4(child, &status, WNOHANG, &usage);
        }
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        ended = wait4(child, &status, 0, &usage);
    }
    if (ended < 0) {
        perror("startup_probe: wait4");
        return 1;
    }
    xcb_disconnect(x);
    if (mappedAfter < 0) {
        fputs("startup_probe: the program mapped no window (it ended, or 30 s passed)\n", stderr);
        return 1;
    }
    printf("%.2f %ld\n", mappedAfter, usage.ru_maxrss);
    return 0;
}
