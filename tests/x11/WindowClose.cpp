// The window manager's close, kept out of the headers: Xlib's macros (None, Bool, Status, ...)
// would clash with the game's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "x11/X11Session.h"

namespace x11test {

bool AskWindowToClose(const std::string& displayName, const std::string& window) {
    ::Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    const ::Window target = std::strtoul(window.c_str(), nullptr, 10);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // A window manager asks only a window that says it takes the request; any other it kills.
    bool takesIt = false;
    Atom* listed = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, target, &listed, &count)) {
        for (int i = 0; i < count; ++i) takesIt = takesIt || listed[i] == deleteWindow;
        XFree(listed);
    }
    bool sent = false;
    if (takesIt) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(display, target, False, NoEventMask, &event) != 0;
        XSync(display, False);
    }
    XCloseDisplay(display);
    return sent;
}

}  // namespace x11test
