/* Start-up and keystroke latency of an X11 program, to a tenth of a millisecond, from the X server's own
 * damage reports.
 *
 *   desktop_probe [options] -- COMMAND [ARG...]
 *
 *   --class C          WM_CLASS class of the window to wait for
 *   --instance I       and its instance (optional)
 *   --key-instance I   the instance of the window that takes the keys, if another one follows
 *   --stdin FILE       the program's standard input (default /dev/null)
 *   --band Y,H         damage wholly inside rows Y..Y+H of the window is animation, not start-up paint
 *   --settle-ms N      quiet time that ends the start-up paint (default 200)
 *   --startup-only     stop the program once the start-up paint has settled
 *   --focus            give the window the input focus before typing
 *   --prefix TEXT      typed untimed before the timed keys
 *   --keys LETTERS     each letter is typed and then erased with BackSpace; both are timed
 *   --key-settle-ms N  quiet time after each timed key (default 100)
 *
 * A DAMAGE object on the root reports every drawing on the screen; the window's rectangle on the root sorts
 * out the program's own. Times are in milliseconds from just before fork (start-up) or just before the
 * XTest key request (keys). Output, one fact per line:
 *   pid N
 *   mapped MS / first MS / last MS / last_all MS
 *   key LETTER MS / backspace MS
 * With keys, the program is kept alive after "ready" until a line arrives on standard input, so that its
 * memory and idle CPU can be read; then it gets SIGTERM.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static Display* display;
static int damageEvent;
static const char* wantedClass;
static const char* wantedInstance;
static Window target;
static int targetX, targetY, targetW, targetH;
static int bandY = -1, bandH;

static int IgnoreErrors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

static int Matches(Window w)
{
    XClassHint hint;
    if (!XGetClassHint(display, w, &hint))
        return 0;
    int ok = hint.res_class && strcmp(hint.res_class, wantedClass) == 0;
    if (ok && wantedInstance)
        ok = hint.res_name && strcmp(hint.res_name, wantedInstance) == 0;
    if (!ok && hint.res_name && strcmp(hint.res_name, wantedClass) == 0 && !wantedInstance)
        ok = 1;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ok;
}

static int Viewable(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable && a.width > 1;
}

/* Looks for the wanted window among the root's children and, under a window manager, their children. */
static Window Find(Window under, int depth)
{
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return None;
    for (unsigned i = count; i-- > 0 && !found;) {
        if (Matches(children[i]) && Viewable(children[i]))
            found = children[i];
        else if (depth < 3)
            found = Find(children[i], depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

static void Locate(void)
{
    XWindowAttributes a;
    Window child;
    XGetWindowAttributes(display, target, &a);
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 0, 0, &targetX, &targetY, &child);
    targetW = a.width;
    targetH = a.height;
}

/* Whether a damage rectangle on the root touches the window; *animation tells whether it lies wholly in
 * the band. */
static int Inside(const XRectangle* r, int* animation)
{
    int x0 = r->x, y0 = r->y, x1 = r->x + r->width, y1 = r->y + r->height;
    if (x1 <= targetX || y1 <= targetY || x0 >= targetX + targetW || y0 >= targetY + targetH)
        return 0;
    *animation = bandY >= 0 && y0 >= targetY + bandY && y1 <= targetY + bandY + bandH;
    return 1;
}

/* Waits up to `timeoutMs` for the next event; returns 0 on timeout. */
static int NextEvent(XEvent* event, double timeoutMs)
{
    double deadline = Now() + timeoutMs;
    for (;;) {
        if (XPending(display)) {
            XNextEvent(display, event);
            return 1;
        }
        double left = deadline - Now();
        if (left <= 0)
            return 0;
        struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, (int)(left + 1));
    }
}

/* Drains damage until `quietMs` pass without any inside the window; returns the time of the last one that
 * is not animation (or `since` if none). */
static double Settle(double quietMs, double since, double* lastAll)
{
    double last = since, any = since, quietFrom = Now();
    XEvent event;
    while (Now() - quietFrom < quietMs) {
        if (!NextEvent(&event, quietMs - (Now() - quietFrom)))
            break;
        if (event.type != damageEvent + XDamageNotify)
            continue;
        XDamageNotifyEvent* d = (XDamageNotifyEvent*)&event;
        int animation;
        if (!Inside(&d->area, &animation))
            continue;
        double t = Now();
        any = t;
        if (!animation) {
            last = t;
            quietFrom = t;
        }
    }
    if (lastAll)
        *lastAll = any;
    return last;
}

static void Die(const char* message)
{
    fprintf(stderr, "desktop_probe: %s\n", message);
    exit(2);
}

static KeyCode CodeFor(KeySym sym)
{
    KeyCode code = XKeysymToKeycode(display, sym);
    if (!code)
        Die("no keycode for a key");
    return code;
}

static void Tap(KeySym sym, int shifted)
{
    KeyCode shift = CodeFor(XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, 0);
    XTestFakeKeyEvent(display, CodeFor(sym), True, 0);
    XTestFakeKeyEvent(display, CodeFor(sym), False, 0);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, 0);
    XFlush(display);
}

static KeySym SymFor(char c, int* shifted)
{
    *shifted = 0;
    if (c == ' ')
        return XK_space;
    if (c == '_') {
        *shifted = 1;
        return XK_underscore;
    }
    char name[2] = {c, 0};
    return XStringToKeysym(name);
}

/* Times one key from the request to the first damage inside the window, then lets the repaint finish. */
static double TimeKey(KeySym sym, int shifted, double settleMs)
{
    XSync(display, False);
    XEvent event;
    while (XPending(display))
        XNextEvent(display, &event);
    double start = Now();
    Tap(sym, shifted);
    for (;;) {
        if (!NextEvent(&event, 5000))
            Die("no repaint after a key");
        if (event.type != damageEvent + XDamageNotify)
            continue;
        int animation;
        if (Inside(&((XDamageNotifyEvent*)&event)->area, &animation))
            break;
    }
    double elapsed = Now() - start;
    Settle(settleMs, Now(), NULL);
    return elapsed;
}

int main(int argc, char** argv)
{
    const char* input = "/dev/null";
    const char* prefix = NULL;
    const char* keys = NULL;
    const char* keyInstance = NULL;
    double settleMs = 200, keySettleMs = 100;
    int startupOnly = 0, focus = 0, i;
    for (i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        const char* next = i + 1 < argc ? argv[i + 1] : NULL;
        if (!strcmp(argv[i], "--startup-only"))
            startupOnly = 1;
        else if (!strcmp(argv[i], "--focus"))
            focus = 1;
        else if (!next)
            Die("an option lacks its value");
        else if (!strcmp(argv[i], "--class"))
            wantedClass = argv[++i];
        else if (!strcmp(argv[i], "--instance"))
            wantedInstance = argv[++i];
        else if (!strcmp(argv[i], "--key-instance"))
            keyInstance = argv[++i];
        else if (!strcmp(argv[i], "--stdin"))
            input = argv[++i];
        else if (!strcmp(argv[i], "--band")) {
            if (sscanf(argv[++i], "%d,%d", &bandY, &bandH) != 2)
                Die("--band wants Y,H");
        } else if (!strcmp(argv[i], "--settle-ms"))
            settleMs = atof(argv[++i]);
        else if (!strcmp(argv[i], "--key-settle-ms"))
            keySettleMs = atof(argv[++i]);
        else if (!strcmp(argv[i], "--prefix"))
            prefix = argv[++i];
        else if (!strcmp(argv[i], "--keys"))
            keys = argv[++i];
        else
            Die("unknown option");
    }
    if (!wantedClass || i + 1 >= argc)
        Die("usage: desktop_probe --class C [options] -- COMMAND [ARG...]");
    char** command = argv + i + 1;

    display = XOpenDisplay(NULL);
    if (!display)
        Die("no display");
    XSetErrorHandler(IgnoreErrors);
    int damageError, major, minor, xtestEvent, xtestError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        Die("the server lacks DAMAGE or XTEST");
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);

    double t0 = Now();
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(input, O_RDONLY);
        if (fd >= 0) {
            dup2(fd, 0);
            close(fd);
        }
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        execvp(command[0], command);
        _exit(127);
    }
    if (pid < 0)
        Die("fork failed");
    printf("pid %d\n", (int)pid);

    /* Every window created gets watched for its own MapNotify; an override-redirect one reports to the root. */
    XEvent event;
    double mapped = 0;
    while (!mapped) {
        if (!NextEvent(&event, 10000))
            Die("no window mapped");
        if (event.type == CreateNotify)
            XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
        if (event.type == MapNotify || event.type == ReparentNotify || event.type == PropertyNotify) {
            double t = Now();
            Window found = Find(root, 0);
            if (found) {
                target = found;
                mapped = t;
            }
        }
    }
    Locate();
    /* Damage already queued since the map counts as the first paint. */
    double first = 0;
    while (!first) {
        if (!NextEvent(&event, 10000))
            Die("no paint inside the window");
        if (event.type == ConfigureNotify || event.type == ReparentNotify)
            Locate();
        if (event.type != damageEvent + XDamageNotify)
            continue;
        int animation;
        if (Inside(&((XDamageNotifyEvent*)&event)->area, &animation))
            first = Now();
    }
    double lastAll;
    double last = Settle(settleMs, first, &lastAll);
    printf("mapped %.2f\nfirst %.2f\nlast %.2f\nlast_all %.2f\n", mapped - t0, first - t0, last - t0, lastAll - t0);
    fflush(stdout);

    if (!startupOnly) {
        /* The window that takes the keys may follow the first one (a splash before the main window). */
        Window found = None;
        if (keyInstance)
            wantedInstance = keyInstance;
        double deadline = Now() + 10000;
        while (!(found = Find(root, 0)) && Now() < deadline)
            usleep(1000);
        if (!found)
            Die("the window is gone");
        target = found;
        Locate();
        if (focus) {
            XSetInputFocus(display, target, RevertToParent, CurrentTime);
            XSync(display, False);
        }
        Settle(300, Now(), NULL);
        for (const char* p = prefix; p && *p; ++p) {
            int shifted;
            KeySym sym = SymFor(*p, &shifted);
            Tap(sym, shifted);
            Settle(keySettleMs, Now(), NULL);
        }
        Settle(300, Now(), NULL);
        for (const char* p = keys; p && *p; ++p) {
            int shifted;
            KeySym sym = SymFor(*p, &shifted);
            printf("key %c %.3f\n", *p, TimeKey(sym, shifted, keySettleMs));
            printf("backspace %.3f\n", TimeKey(XK_BackSpace, 0, keySettleMs));
            fflush(stdout);
        }
        printf("ready\n");
        fflush(stdout);
        char line[16];
        if (!fgets(line, sizeof line, stdin))
            line[0] = 0;
    }
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    for (int wait = 0; wait < 200; ++wait) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return 0;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return 0;
}
