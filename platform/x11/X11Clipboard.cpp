/*
 * Holds this program's text for the PRIMARY and CLIPBOARD selections, serves it to other X
 * clients, and reads either selection from whichever client owns it. SetSelectionText stores the
 * text as UTF-8 and claims ownership. The event loop must pass SelectionRequest and SelectionClear
 * events to X11HandleSelectionEvent, which answers requests and drops ownership once another
 * client takes the selection over. ReadSelectionText returns the stored text at once while this
 * process owns the selection; otherwise it asks the owner to convert the selection into a property
 * on the requesting window and waits briefly for the reply.
 */
#include "platform/Clipboard.h"

#include "common/Text.h"
#include "platform/x11/X11Window.h"

#include <chrono>
#include <poll.h>

namespace malvory {

namespace {

constexpr int kAnswerWaitMillis = 1000;

struct OwnedSelection {
    bool owned = false;
    std::string utf8;
};

OwnedSelection& Owned(Atom selection)
{
    // Each selection has one record shared by every window, and any atom other than PRIMARY maps
    // to the clipboard record.
    static OwnedSelection clipboard;
    static OwnedSelection primary;
    return selection == XA_PRIMARY ? primary : clipboard;
}

Atom AtomOf(Selection selection)
{
    return selection == Selection::Primary ? XA_PRIMARY : X11().atoms.clipboard;
}

void Answer(const XSelectionRequestEvent& request)
{
    X11Connection& x = X11();
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const OwnedSelection& owned = Owned(request.selection);
    // A client that names no property gets the reply under the target atom instead, as ICCCM asks
    // of obsolete requestors.
    const Atom property = request.property ? request.property : request.target;
    // A TARGETS request gets the three formats offered here, written as 32-bit atoms.
    if (owned.owned && request.target == x.atoms.targets) {
        const Atom targets[] = {x.atoms.targets, x.atoms.utf8String, XA_STRING};
        XChangeProperty(x.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
        reply.property = property;
    } else if (owned.owned && (request.target == x.atoms.utf8String || request.target == XA_STRING)) {
        XChangeProperty(x.display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(owned.utf8.data()), static_cast<int>(owned.utf8.size()));
        reply.property = property;
    }
    // A reply whose property is still None tells the requestor the conversion was refused, for
    // example when this side no longer owns the selection.
    XSendEvent(x.display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
}

} // namespace

void SetSelectionText(Window& owner, Selection selection, const std::wstring& text)
{
    X11Connection& x = X11();
    const Atom atom = AtomOf(selection);
    OwnedSelection& owned = Owned(atom);
    owned.utf8 = EncodeUtf8(text);
    XSetSelectionOwner(x.display, atom, static_cast<X11Window&>(owner).Xid(), x.lastInputTime);
    // Ownership is checked back with the server because the claim can fail, for example when the
    // timestamp is older than the current owner's; owned then stays false.
    owned.owned = XGetSelectionOwner(x.display, atom) == static_cast<X11Window&>(owner).Xid();
}

std::optional<std::wstring> ReadSelectionText(Window& requestor, Selection selection)
{
    X11Connection& x = X11();
    const Atom atom = AtomOf(selection);
    const OwnedSelection& owned = Owned(atom);
    if (owned.owned)
        return DecodeUtf8(owned.utf8);
    if (XGetSelectionOwner(x.display, atom) == None)
        return std::nullopt;
    const ::Window window = static_cast<X11Window&>(requestor).Xid();
    // The property is cleared first, so a value left from an earlier paste cannot be read as this
    // answer.
    XDeleteProperty(x.display, window, x.atoms.pasteProperty);
    XConvertSelection(x.display, atom, x.atoms.utf8String, x.atoms.pasteProperty, window, CurrentTime);
    XFlush(x.display);

    // Wait for the owner's answer only; every other event stays queued for the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMillis);
    XEvent event;
    for (;;) {
        if (XCheckTypedWindowEvent(x.display, window, SelectionNotify, &event))
            break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd fd{ConnectionNumber(x.display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
        // XSync pulls whatever arrived on the connection into Xlib's queue, so the next check can
        // find the SelectionNotify.
        XSync(x.display, False);
    }
    if (event.xselection.property == None)
        return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<std::wstring> text;
    // The length is counted in 32-bit units, so up to 4 MiB is read, and True deletes the property
    // as it is read.
    if (XGetWindowProperty(x.display, window, x.atoms.pasteProperty, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8) {
        std::string bytes(reinterpret_cast<const char*>(data), count);
        // STRING is Latin-1 under ICCCM, and any other 8-bit type is read as UTF-8.
        if (type == XA_STRING) {
            text = DecodeLatin1(bytes);
        } else {
            text = DecodeUtf8(bytes);
        }
    }
    if (data)
        XFree(data);
    return text;
}

bool X11HandleSelectionEvent(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        Answer(event.xselectionrequest);
        return true;
    case SelectionClear:
        Owned(event.xselectionclear.selection).owned = false;
        return true;
    default:
        return false;
    }
}

} // namespace malvory
