/* Presses a key on the X screen and prints, one a line, how many milliseconds after the press
   each change of the screen's pixels was seen, for the given time:
       screen_changes MILLISECONDS [KEY]      KEY as ctrl+2, alt+Prior, Return (none: just watch)
   The key goes through the XTEST extension, so the time starts when the server has it; the
   screen is read through shared memory, a few milliseconds a look. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

/* From libXtst, whose header is not needed for this one call. */
extern int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool press, unsigned long delay);

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Presses and releases "mod+mod+key". */
static int pressKey(Display* display, const char* keys) {
    char copy[128];
    snprintf(copy, sizeof copy, "%s", keys);
    KeyCode codes[8];
    int count = 0;
    for (char* part = strtok(copy, "+"); part && count < 8; part = strtok(NULL, "+")) {
        const char* name = part;
        if (!strcmp(part, "ctrl")) name = "Control_L";
        if (!strcmp(part, "alt")) name = "Alt_L";
        if (!strcmp(part, "shift")) name = "Shift_L";
        const KeySym sym = XStringToKeysym(name);
        if (sym == NoSymbol) return 0;
        codes[count++] = XKeysymToKeycode(display, sym);
    }
    for (int i = 0; i < count; ++i)
        XTestFakeKeyEvent(display, codes[i], True, 0);
    for (int i = count - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, codes[i], False, 0);
    XSync(display, False);
    return 1;
}

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) / 1000.0 : 2.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XShmSegmentInfo segment;
    XImage* image =
        XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                        ZPixmap, NULL, &segment, (unsigned)attributes.width, (unsigned)attributes.height);
    if (!image) return 1;
    segment.shmid =
        shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height, IPC_CREAT | 0600);
    if (segment.shmid < 0) return 1;
    segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
    segment.readOnly = False;
    if (!XShmAttach(display, &segment)) return 1;
    shmctl(segment.shmid, IPC_RMID, NULL);

    uint64_t last = 0;
    int first = 1;
    double start = now();
    if (argc > 2) {
        /* The screen as it stands before the key. */
        XShmGetImage(display, root, image, 0, 0, AllPlanes);
        first = 0;
        const uint64_t* words = (const uint64_t*)image->data;
        const size_t count = (size_t)image->bytes_per_line * (size_t)image->height / 8;
        last = 1469598103934665603ull;
        for (size_t i = 0; i < count; ++i)
            last = (last ^ words[i]) * 1099511628211ull;
        if (!pressKey(display, argv[2])) return 2;
        start = now();
    }
    const double end = start + seconds;
    while (now() < end) {
        if (!XShmGetImage(display, root, image, 0, 0, AllPlanes)) return 1;
        const double at = now();
        uint64_t hash = 1469598103934665603ull;
        const uint64_t* words = (const uint64_t*)image->data;
        const size_t count = (size_t)image->bytes_per_line * (size_t)image->height / 8;
        for (size_t i = 0; i < count; ++i)
            hash = (hash ^ words[i]) * 1099511628211ull;
        if (!first && hash != last) printf("%.1f\n", (at - start) * 1000.0);
        fflush(stdout);
        last = hash;
        first = 0;
    }
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    XCloseDisplay(display);
    return 0;
}
