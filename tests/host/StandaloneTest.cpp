// The standalone application as a user starts it: on the display, with no audio device, its window appears, and
// a close request from the window system ends it cleanly.

#include "X11Screen.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// The top-level window that process `pid` shows with the title `title`, or 0.
Window findWindow (Display* display, pid_t pid, const char* title)
{
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;

        // JUCE sets the title as UTF-8, which XFetchName does not return.
        bool titled = false;
        if (XGetWindowProperty (display, children[i], XInternAtom (display, "WM_NAME", False), 0, 256, False,
                                AnyPropertyType, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr)
        {
            titled = format == 8 && juce::String::fromUTF8 ((const char*) data, (int) items) == title;
            XFree (data);
            data = nullptr;
        }
        if (! titled)
            continue;

        if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                &items, &after, &data)
                == Success
            && data != nullptr)
        {
            if (items == 1 && *reinterpret_cast<unsigned long*> (data) == (unsigned long) pid)
                found = children[i];
            XFree (data);
        }
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

// Waits up to `seconds` for the child to end; its wait status, or nothing.
std::optional<int> waitFor (pid_t pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return std::nullopt;
}
} // namespace

TEST (Standalone, OpensItsWindowAndQuitsCleanlyOnACloseRequest)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "no display (the tests run under xvfb-run)";

    // JUCE takes part in the close protocol only if the server knows its atoms when the application starts, as
    // it does wherever a window manager runs; on a bare virtual display this test makes them known.
    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSync (display, False);

    // Its own home and settings folders: nothing of the user's is touched. The test machines have no sound card.
    const auto home = juce::File::createTempFile ("vexa-standalone");
    home.createDirectory();
    juce::StringArray environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (! juce::String (*entry).startsWith ("HOME=")
            && ! juce::String (*entry).startsWith ("XDG_CONFIG_HOME=")
            && ! juce::String (*entry).startsWith ("ASAN_OPTIONS="))
            environment.add (*entry);
    environment.add ("HOME=" + home.getFullPathName());
    environment.add ("XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName());
    // Under the sanitizers, the sound and window system libraries keep caches until exit; this test is about the
    // window and a clean exit, which a leak report would mask with its own exit status.
    environment.add ("ASAN_OPTIONS=detect_leaks=0");

    std::vector<std::string> envStrings;
    for (const auto& e : environment)
        envStrings.push_back (e.toStdString());
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    std::string program = VEXA_STANDALONE;
    char* argv[] = { program.data(), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0) << program;

    Window window = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (window == 0 && std::chrono::steady_clock::now() < until && ! waitFor (pid, 0.1))
        window = findWindow (display, pid, "zyl Vexa");

    EXPECT_NE (window, 0u) << "no window titled \"zyl Vexa\" appeared";

    std::optional<int> status;
    if (window != 0)
    {
        // The window gets its title before its size (it is made at 128 x 128 and then sized): the size is
        // waited for, not read at once.
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        while ((attributes.width < 399 || attributes.height < 350)
               && std::chrono::steady_clock::now() < until)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            XGetWindowAttributes (display, window, &attributes);
        }
        EXPECT_GE (attributes.width, 399) << "the window holds the 399 x 350 editor";
        EXPECT_GE (attributes.height, 350);

        test::requestClose (display, window);
        status = waitFor (pid, 20.0);
    }

    if (! status)
    {
        kill (pid, SIGKILL); // never leave it running
        waitpid (pid, nullptr, 0);
    }

    ASSERT_TRUE (status.has_value()) << "it did not end after the close request";
    EXPECT_TRUE (WIFEXITED (*status))
        << "ended by signal " << (WIFSIGNALED (*status) ? WTERMSIG (*status) : 0);
    EXPECT_EQ (WEXITSTATUS (*status), 0);

    XCloseDisplay (display);
    home.deleteRecursively();
}
