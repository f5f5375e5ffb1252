/* bench/x_drive.c: what bench/run_demo_cpu.sh does to the program's window
 * on its private X server, as a window manager and a player would:
 *   x_drive find               prints the game window's id (0 when none)
 *   x_drive unfocus WINDOW     the pointer and the keyboard focus elsewhere
 *   x_drive unmap WINDOW       iconified, as a window manager does it
 *   x_drive map WINDOW         restored
 *   x_drive play WINDOW SECS   focused, the farm dragged to and fro with the
 *                              left button (never a tap) for SECS seconds
 * Input goes through XTest; the display is $DISPLAY. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char kClass[] = "ZorvoZavorAvezov";

static Window findWindow(Display* display) {
    Window root = DefaultRootWindow(display), parent = 0, *children = NULL, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint = {NULL, NULL};
        if (!XGetClassHint(display, children[i], &hint)) continue;
        if (hint.res_class && strcmp(hint.res_class, kClass) == 0) found = children[i];
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

static double seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* The pointer to window point (x, y). */
static void moveTo(Display* display, Window window, int x, int y) {
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &sx, &sy, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), sx, sy, CurrentTime);
    XFlush(display);
}

static void play(Display* display, Window window, double length) {
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const double end = seconds() + length;
    /* Across the middle of the game view (below the 25-pixel caption band),
     * pressed at one end and released at the other: a turn, never a tap. */
    const int y = 25 + 300, left = 250, right = 550, step = 4;
    int from = left, to = right;
    while (seconds() < end) {
        moveTo(display, window, from, y);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        for (int x = from; from < to ? x <= to : x >= to; x += from < to ? step : -step) {
            moveTo(display, window, x, y);
            pause_ms(16);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        pause_ms(100);
        const int swap = from;
        from = to;
        to = swap;
    }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s find | unfocus W | unmap W | map W | play W SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x_drive: no display\n");
        return 1;
    }
    const char* what = argv[1];
    const Window window = argc >= 3 ? (Window)strtoul(argv[2], NULL, 0) : 0;
    int code = 0;
    if (strcmp(what, "find") == 0) {
        printf("%lu\n", (unsigned long)findWindow(display));
    } else if (window == 0) {
        fprintf(stderr, "x_drive: %s needs a window\n", what);
        code = 2;
    } else if (strcmp(what, "unfocus") == 0) {
        const Screen* screen = DefaultScreenOfDisplay(display);
        XTestFakeMotionEvent(display, DefaultScreen(display), WidthOfScreen(screen) - 2, HeightOfScreen(screen) - 2,
                             CurrentTime);
        XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    } else if (strcmp(what, "unmap") == 0) {
        XUnmapWindow(display, window);
    } else if (strcmp(what, "map") == 0) {
        XMapRaised(display, window);
    } else if (strcmp(what, "play") == 0 && argc >= 4) {
        play(display, window, atof(argv[3]));
    } else {
        fprintf(stderr, "x_drive: unknown command %s\n", what);
        code = 2;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return code;
}
