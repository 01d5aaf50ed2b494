/* Drops files on a window as a file manager does, through the XDND protocol:
 *   xdnd_drop WINDOW X Y URI...
 * X and Y are in the window's own coordinates. The URIs go over as one
 * text/uri-list. Exits 0 when the target accepted the drop and finished it,
 * 1 when it refused it, 2 on a usage or display error, 3 on a timeout. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

/* Set up once in main and shared by the helpers; Send and AnswerSelection need the connection,
   both windows and the atoms in place before their first call. */
static Display* display;
static Window source, target;
static Atom aware, enter, position, status, drop, finished, selection, uriList, actionCopy;

/* Puts the source window in the first data slot of each message, so the target knows where to send
   its replies; the meaning of l1 to l4 depends on type. */
static void Send(Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    /* With an empty event mask the server delivers the event to the client that created the target
       window, whatever that client has selected. */
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

static double Now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

/* The next event for us within the deadline; 0 on timeout. */
static int NextEvent(XEvent* event, double deadline)
{
    /* XPending comes before select because events Xlib has already read no longer show on the
       socket, and select would sleep past them. The loop asks again after each wake, as waking
       doesn't prove a whole event arrived. */
    while (!XPending(display)) {
        double left = deadline - Now();
        if (left <= 0) return 0;
        int fd = ConnectionNumber(display);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        /* Splits the remaining seconds: 9.25 becomes 9 s and 250000 µs. */
        struct timeval wait = {(time_t)left, (suseconds_t)((left - (time_t)left) * 1e6)};
        select(fd + 1, &set, NULL, NULL, &wait);
    }
    XNextEvent(display, event);
    return 1;
}

static void AnswerSelection(const XSelectionRequestEvent* request, const char* list)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    /* A reply whose property stays None tells the requestor that the conversion was refused, as
       for any type other than the two below. */
    reply.xselection.property = None;
    if (request->target == uriList || request->target == XA_STRING) {
        /* Old requestors may leave the property None; the convention is then to store under the
           target atom's name. */
        Atom property = request->property != None ? request->property : request->target;
        /* The data must be stored before the notify is sent, since the requestor reads the
           property as soon as it is told. */
        XChangeProperty(display, request->requestor, property, request->target, 8, PropModeReplace,
                        (const unsigned char*)list, (int)strlen(list));
        reply.xselection.property = property;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &reply);
    XFlush(display);
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: xdnd_drop WINDOW X Y URI...\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) return 2;
    target = (Window)strtoul(argv[1], NULL, 0);
    /* One byte for the NUL, then each URI plus its CR LF: two URIs of 10 characters need 25 bytes.
       The zeroed buffer starts as an empty string, which the first strcat relies on. */
    size_t size = 1;
    for (int i = 4; i < argc; i++) size += strlen(argv[i]) + 2;
    char* list = calloc(1, size);
    if (!list) return 2;
    for (int i = 4; i < argc; i++) {
        strcat(list, argv[i]);
        strcat(list, "\r\n");
    }
    aware = XInternAtom(display, "XdndAware", False);
    enter = XInternAtom(display, "XdndEnter", False);
    position = XInternAtom(display, "XdndPosition", False);
    status = XInternAtom(display, "XdndStatus", False);
    drop = XInternAtom(display, "XdndDrop", False);
    finished = XInternAtom(display, "XdndFinished", False);
    selection = XInternAtom(display, "XdndSelection", False);
    uriList = XInternAtom(display, "text/uri-list", False);
    actionCopy = XInternAtom(display, "XdndActionCopy", False);

    Window root = DefaultRootWindow(display), child;
    int rootX, rootY;
    /* XdndPosition carries root coordinates, so the window's own X and Y are converted first. */
    XTranslateCoordinates(display, target, root, atoi(argv[2]), atoi(argv[3]), &rootX, &rootY, &child);
    /* Never mapped; it exists to own the selection and to receive the target's messages. */
    source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);

    /* The top byte announces protocol version 5; the clear low bit says the types fit in the
       message itself, here just one. */
    Send(enter, 5L << 24, (long)uriList, 0, 0);
    /* Packs x in the high and y in the low 16 bits: 100,200 gives 6553800. */
    Send(position, 0, ((long)rootX << 16) | rootY, CurrentTime, (long)actionCopy);
    /* One limit for the whole exchange; events that arrive don't extend it. */
    double deadline = Now() + 10;
    /* accepted is -1 before any status, 0 when refused, 1 when agreed and 2 once finished. */
    int accepted = -1, dropped = 0;
    XEvent event;
    while (NextEvent(&event, deadline)) {
        /* Served at any stage, because the target may fetch the list before or after the drop. */
        if (event.type == SelectionRequest) {
            AnswerSelection(&event.xselectionrequest, list);
        } else if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            accepted = (int)(event.xclient.data.l[1] & 1);
            if (!accepted) break;
            Send(drop, 0, CurrentTime, 0, 0);
            dropped = 1;
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            accepted = 2;
            break;
        }
    }
    free(list);
    XCloseDisplay(display);
    if (accepted == 2) return 0;
    if (accepted == 0) return 1;
    fprintf(stderr, "xdnd_drop: no %s from the target\n", dropped ? "XdndFinished" : "XdndStatus");
    return 3;
}
