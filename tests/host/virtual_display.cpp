/*
 * Runs an Xvfb server as a child process for as long as a VirtualDisplay lives and looks at its
 * windows through Xlib. The constructor forks the server and waits for the display number on a
 * pipe; that number becomes the name the other methods connect to. An empty name means the server
 * did not come up, and windows() then returns an empty list. waitForWindow() repeats windows()
 * until a title fits or time runs out. The destructor ends the child and collects its exit status.
 */
#include "tests/host/virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
constexpr int START_TIMEOUT_MS = 10000;

// Reads the display number Xvfb writes to its -displayfd pipe when it is ready; empty if it never does.
std::string readDisplayNumber(int fd) {
    std::string number;
    // The steady clock keeps the limit right even when the system's time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // The wait is cut into steps of 100 ms so that the deadline is looked at again; a poll
        // interrupted by a signal is simply repeated.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        // A read of 0 bytes means that the write end is closed, as when Xvfb could not be started,
        // so the wait ends early instead of lasting the full 10 seconds.
        if (got <= 0 || c == '\n')
            break;
        number += c;
    }
    return number;
}
} // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit leaves without running the exit handlers or
        // flushing the stream buffers the child has copied from the test process.
        _exit(127);
    }
    // The parent must give up its own write end, or the read would never see the end of the pipe
    // after the child dies.
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return;
    }
    // Kept before the number is read, so the destructor also ends a server that started but never
    // reported a display.
    pid_ = child;
    const std::string number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ < 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting for the child keeps it from staying behind as a zombie; a wait interrupted by a
    // signal is taken up again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

std::vector<ShownWindow> VirtualDisplay::windows() const {
    std::vector<ShownWindow> shown;
    // Each call opens and closes its own connection, so no X state is carried from one look to the
    // next.
    Display* display = running() ? XOpenDisplay(name_.c_str()) : nullptr;
    if (display == nullptr)
        return shown;
    const Window root = DefaultRootWindow(display);
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootOut, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            ShownWindow window;
            // Titles may come as UTF-8 text rather than Latin-1: the bytes are taken as they are.
            XTextProperty title{};
            if (XGetWMName(display, children[i], &title) != 0 && title.value != nullptr) {
                window.title.assign(reinterpret_cast<const char*>(title.value), title.nitems);
                XFree(title.value);
            }
            Window child = 0;
            // Turns the window's own origin into root coordinates, which gives the corner of its
            // content inside any border.
            XTranslateCoordinates(display, children[i], root, 0, 0, &window.x, &window.y, &child);
            window.width = attributes.width;
            window.height = attributes.height;
            shown.push_back(window);
        }
    }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(display);
    return shown;
}

bool VirtualDisplay::waitForWindow(const std::string& title, int timeoutMs, ShownWindow& found) const {
    // With a timeout of 0 or less the loop is not entered and the result is false, even if the
    // window is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const ShownWindow& window : windows()) {
            if (window.title == title) {
                found = window;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
