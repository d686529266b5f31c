/*
 * Speaks the X11 selection protocol on a connection of its own, with its state in the one
 * X11Clipboard that Clip returns. A put stores text or a picture there and takes ownership of
 * CLIPBOARD, but the data leaves later, when another program asks. Requests are answered while
 * events are read, in DrainEvents or AwaitSelectionNotify, which pass them to Dispatch, so
 * SdlClipboardService has to be called regularly while we own the selection. SdlClipboardStart
 * comes first, as it opens the connection and installs the hooks.
 */
#include "platform/sdl_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clipboard_files.h"

namespace {

// Indexes into both kAtomNames and X11Clipboard::atoms, so a new entry goes at the same place here
// and in the name table, before AtomCount.
enum AtomName {
    AtomClipboard,
    AtomTargets,
    AtomTimestamp,
    AtomIncr,
    AtomUtf8,
    AtomText,
    AtomTextPlain,
    AtomTextPlainUtf8,
    AtomBmp,
    AtomPng,
    AtomReply,  // our own property for the replies to our requests
    AtomCount
};
const char *const kAtomNames[AtomCount] = {
    "CLIPBOARD",   "TARGETS",   "TIMESTAMP",       "INCR",
    "UTF8_STRING", "TEXT",      "text/plain",      "text/plain;charset=utf-8",
    "image/bmp",   "image/png", "TESMAR_CLIPBOARD"};

// A reply too large for one request, sent in parts as the requestor
// deletes each.
struct Transfer {
    Window requestor;
    Atom property, type;
    std::vector<unsigned char> data;
    size_t sent;
};

// A null display means not started. A non-empty bmp makes the offer a picture, and otherwise it is
// text, even an empty one, so PutText has to clear bmp.
struct X11Clipboard {
    Display *display = nullptr;
    Window window = 0;
    Atom atoms[AtomCount] = {};
    bool owned = false;
    bool lost = false;  // another program took the clipboard after our last put
    Time ownedSince = CurrentTime;
    std::string text;                // what we offer: text ...
    std::vector<unsigned char> bmp;  // ... or a picture
    std::vector<unsigned char> png;
    std::vector<Transfer> transfers;
    size_t maxChunk = 0;
    int (*previousHandler)(Display *, XErrorEvent *) = nullptr;
};

X11Clipboard &Clip() {
    static X11Clipboard c;
    return c;
}

// A requestor may go away mid-reply; errors on our connection are dropped
// instead of ending the program, the others go to the handler before ours.
int OnXError(Display *display, XErrorEvent *error) {
    X11Clipboard &c = Clip();
    // Xlib has one error handler for the whole process, so the display tells our errors from those
    // of other connections.
    if (display == c.display) return 0;
    return c.previousHandler ? c.previousHandler(display, error) : 0;
}

bool Own() {
    X11Clipboard &c = Clip();
    c.transfers.clear();
    XSetSelectionOwner(c.display, c.atoms[AtomClipboard], c.window, CurrentTime);
    // XSetSelectionOwner returns no outcome, so the server is asked who the owner is now.
    c.owned = XGetSelectionOwner(c.display, c.atoms[AtomClipboard]) == c.window;
    c.lost = false;
    c.ownedSince = CurrentTime;
    XFlush(c.display);
    return c.owned;
}

bool PutText(const std::string &text) {
    X11Clipboard &c = Clip();
    c.text = text;
    c.bmp.clear();
    c.png.clear();
    return Own();
}

bool PutDib(const void *dib, size_t size) {
    X11Clipboard &c = Clip();
    c.bmp = ClipboardDibAsBmp(dib, size);
    if (c.bmp.empty()) return false;
    // The PNG may come back empty without failing the put. Targets and Reply then leave it out and
    // offer the BMP alone.
    c.png = ClipboardDibAsPng(dib, size);
    c.text.clear();
    return Own();
}

bool IsTextTarget(const X11Clipboard &c, Atom target) {
    return target == c.atoms[AtomUtf8] || target == XA_STRING || target == c.atoms[AtomText] ||
           target == c.atoms[AtomTextPlain] || target == c.atoms[AtomTextPlainUtf8];
}

// The targets we can answer now, TARGETS first.
std::vector<Atom> Targets(const X11Clipboard &c) {
    std::vector<Atom> t = {c.atoms[AtomTargets], c.atoms[AtomTimestamp]};
    if (!c.bmp.empty()) {
        if (!c.png.empty()) t.push_back(c.atoms[AtomPng]);
        t.push_back(c.atoms[AtomBmp]);
    } else {
        for (Atom a : {c.atoms[AtomUtf8], (Atom)XA_STRING, c.atoms[AtomText],
                       c.atoms[AtomTextPlain], c.atoms[AtomTextPlainUtf8]})
            t.push_back(a);
    }
    return t;
}

// Writes the reply into the requestor's property, in parts when it is too
// large for one request; false for a target we do not offer.
bool Reply(X11Clipboard &c, const XSelectionRequestEvent &req, Atom property) {
    if (req.target == c.atoms[AtomTargets]) {
        std::vector<Atom> t = Targets(c);
        // Xlib takes format 32 data as an array of C longs, even where a long has 8 bytes. Atom is
        // an unsigned long, so the vector can be passed as it is.
        XChangeProperty(c.display, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(t.data()), (int)t.size());
        return true;
    }
    if (req.target == c.atoms[AtomTimestamp]) {
        long when = (long)c.ownedSince;
        XChangeProperty(c.display, req.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&when), 1);
        return true;
    }
    const std::vector<unsigned char> *data = nullptr;
    std::vector<unsigned char> textBytes;
    Atom type = req.target;
    if (!c.bmp.empty() && req.target == c.atoms[AtomBmp]) {
        data = &c.bmp;
    } else if (!c.png.empty() && req.target == c.atoms[AtomPng]) {
        data = &c.png;
    } else if (c.bmp.empty() && IsTextTarget(c, req.target)) {
        textBytes.assign(c.text.begin(), c.text.end());
        data = &textBytes;
        // TEXT leaves the encoding to the owner, so the reply has to name the actual type instead
        // of repeating the target.
        if (req.target == c.atoms[AtomText]) type = c.atoms[AtomUtf8];
    } else {
        return false;
    }
    if (data->size() <= c.maxChunk) {
        XChangeProperty(c.display, req.requestor, property, type, 8, PropModeReplace, data->data(),
                        (int)data->size());
        return true;
    }
    // The protocol for large replies: the size under INCR now, the parts as
    // the requestor deletes the property, then an empty part.
    XSelectInput(c.display, req.requestor, PropertyChangeMask);
    long total = (long)data->size();
    // The requestor's deletions are already being watched at this point, because its removal of
    // this INCR value is what calls for the first part. Watching later could miss it.
    XChangeProperty(c.display, req.requestor, property, c.atoms[AtomIncr], 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&total), 1);
    // The transfer gets its own copy, as textBytes ends with this call while the parts go out on
    // later events.
    c.transfers.push_back(Transfer{req.requestor, property, type, *data, 0});
    return true;
}

// A refused request is answered too, with None as the property, so that the requestor does not
// wait in vain.
void AnswerRequest(X11Clipboard &c, const XSelectionRequestEvent &req) {
    XSelectionEvent reply;
    std::memset(&reply, 0, sizeof reply);
    reply.type = SelectionNotify;
    reply.display = req.display;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.time = req.time;
    // Old clients name no property: the target is then the property.
    Atom property = req.property != None ? req.property : req.target;
    bool ours = c.owned && req.selection == c.atoms[AtomClipboard] && req.owner == c.window;
    // Reply writes the property before the event goes out, since the requestor reads it on
    // receiving the event.
    reply.property = ours && Reply(c, req, property) ? property : None;
    XSendEvent(c.display, req.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
}

void SendNextPart(X11Clipboard &c, const XPropertyEvent &ev) {
    for (size_t i = 0; i < c.transfers.size(); i++) {
        Transfer &t = c.transfers[i];
        if (t.requestor != ev.window || t.property != ev.atom) continue;
        size_t n = t.data.size() - t.sent;
        if (n > c.maxChunk) n = c.maxChunk;
        XChangeProperty(c.display, t.requestor, t.property, t.type, 8, PropModeReplace,
                        t.data.data() + t.sent, (int)n);
        t.sent += n;
        // The empty part, once written, ends the transfer.
        if (n == 0) {
            XSelectInput(c.display, t.requestor, NoEventMask);
            c.transfers.erase(c.transfers.begin() + (long)i);
        }
        return;
    }
}

void Dispatch(X11Clipboard &c, XEvent &e) {
    switch (e.type) {
    case SelectionRequest: AnswerRequest(c, e.xselectionrequest); break;
    case SelectionClear:
        // The loss stays noted in lost until ReplacedElsewhere reports it or a new put resets it.
        if (e.xselectionclear.selection == c.atoms[AtomClipboard] && c.owned) {
            c.owned = false;
            c.lost = true;
            c.transfers.clear();
        }
        break;
    case PropertyNotify:
        // Our own writes to the property raise PropertyNotify too, as new values. Reacting to
        // those would send a part before the requestor has taken the last one.
        if (e.xproperty.state == PropertyDelete) SendNextPart(c, e.xproperty);
        break;
    default: break;
    }
}

void DrainEvents(X11Clipboard &c) {
    // XNextEvent blocks when nothing is queued, so XPending is asked before each read.
    while (XPending(c.display) > 0) {
        XEvent e;
        XNextEvent(c.display, &e);
        Dispatch(c, e);
    }
    XFlush(c.display);
}

// After a round trip every SelectionClear the server sent us has arrived.
bool ReplacedElsewhere() {
    X11Clipboard &c = Clip();
    if (!c.display) return false;
    XSync(c.display, False);
    DrainEvents(c);
    bool lost = c.lost;
    c.lost = false;
    return lost;
}

// Waits for the answer to our request, serving others meanwhile; false
// after a second without one.
bool AwaitSelectionNotify(X11Clipboard &c, XSelectionEvent *out) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        while (XPending(c.display) > 0) {
            XEvent e;
            XNextEvent(c.display, &e);
            if (e.type == SelectionNotify && e.xselection.requestor == c.window) {
                *out = e.xselection;
                return true;
            }
            // When we own the clipboard ourselves, our own request also arrives here as a
            // SelectionRequest, and the answer we send comes back as the SelectionNotify awaited
            // above.
            Dispatch(c, e);
        }
        // poll can return early, for other events or a signal, so the wait is worked out anew each
        // round: after 300 ms, 700 ms are left.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        // poll sees the socket but not the events Xlib has already read into its queue, which is
        // why the queue is emptied before sleeping.
        pollfd p = {ConnectionNumber(c.display), POLLIN, 0};
        poll(&p, 1, (int)left);
    }
}

// Another program's text, as UTF-8 or else Latin-1 bytes. A text sent in
// parts is not taken.
bool GetText(std::string *text) {
    X11Clipboard &c = Clip();
    if (!c.display) return false;
    for (Atom target : {c.atoms[AtomUtf8], (Atom)XA_STRING}) {
        // A leftover from an earlier reply must not be read as the answer to this request.
        XDeleteProperty(c.display, c.window, c.atoms[AtomReply]);
        XConvertSelection(c.display, c.atoms[AtomClipboard], target, c.atoms[AtomReply], c.window,
                          CurrentTime);
        XFlush(c.display);
        XSelectionEvent reply;
        if (!AwaitSelectionNotify(c, &reply)) return false;
        // None means the owner refuses this target, so the next one is tried.
        if (reply.property == None) continue;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *bytes = nullptr;
        // The length counts 4-byte units, so 1 << 22 reads up to 16 MiB. True deletes the property
        // once it has been read to its end.
        int status = XGetWindowProperty(c.display, c.window, c.atoms[AtomReply], 0, 1 << 22, True,
                                        AnyPropertyType, &type, &format, &count, &after, &bytes);
        bool ok = status == Success && bytes && format == 8 && type != c.atoms[AtomIncr];
        if (ok) text->assign(reinterpret_cast<char *>(bytes), count);
        if (bytes) XFree(bytes);
        if (ok) return true;
    }
    return false;
}

}  // namespace

bool SdlClipboardStart() {
    X11Clipboard &c = Clip();
    if (c.display) return true;
    c.display = XOpenDisplay(nullptr);
    if (!c.display) return false;
    c.previousHandler = XSetErrorHandler(OnXError);
    // This window is never mapped. It exists to own the selection and to receive the replies to
    // our requests.
    c.window = XCreateWindow(c.display, DefaultRootWindow(c.display), 0, 0, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, 0, nullptr);
    XInternAtoms(c.display, const_cast<char **>(kAtomNames), AtomCount, False, c.atoms);
    // Requests are counted in 4-byte units; room is left for the
    // request's own fields.
    long units = XExtendedMaxRequestSize(c.display);
    // The extended size is 0 when the server lacks large requests. With an ordinary limit of 65535
    // units, maxChunk becomes 65535 * 4 - 1024 = 261116 bytes.
    if (units <= 0) units = XMaxRequestSize(c.display);
    c.maxChunk = (size_t)units * 4 - 1024;
    if (c.maxChunk > (1u << 20)) c.maxChunk = 1u << 20;
    ClipboardSystemHooks hooks = {};
    hooks.putText = PutText;
    hooks.putDib = PutDib;
    hooks.getText = GetText;
    hooks.replacedElsewhere = ReplacedElsewhere;
    ClipboardSetSystemHooks(hooks);
    return true;
}

void SdlClipboardStop() {
    X11Clipboard &c = Clip();
    if (!c.display) return;
    // The hooks go first, so that no put or get is sent to a closed connection.
    ClipboardSetSystemHooks(ClipboardSystemHooks{});
    XDestroyWindow(c.display, c.window);
    XCloseDisplay(c.display);
    // Put back after the close, so that errors still arriving during it meet OnXError, which drops
    // them while c.display is set.
    XSetErrorHandler(c.previousHandler);
    // With display null again, SdlClipboardService does nothing and SdlClipboardStart can connect
    // afresh.
    c = X11Clipboard();
}

void SdlClipboardService() {
    X11Clipboard &c = Clip();
    if (c.display) DrainEvents(c);
}

bool SdlClipboardBusy() {
    const X11Clipboard &c = Clip();
    return c.display && (c.owned || !c.transfers.empty());
}
